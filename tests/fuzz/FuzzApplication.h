#pragma once
// The headless QApplication that widgets and image readers need, created once per fuzzer run.

#include <QApplication>

#include <cstdlib>

namespace fuzzsupport {

inline void StartApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzzer";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace fuzzsupport
