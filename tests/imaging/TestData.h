#pragma once
// The small image files of tests/data, read whole.

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> ReadData(const std::string& name) {
    QFile file(QString::fromStdString(std::string(PELORIN_TEST_DATA) + "/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}
