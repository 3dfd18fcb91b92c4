#include "classlib/ExceptionHandler.h"

#include <QApplication>
#include <QMessageBox>

#include <mutex>

namespace classlib {

namespace {

std::mutex gHandlerMutex;
TExceptionHandler gHandler;

} // namespace

void SetExceptionHandler(TExceptionHandler handler) {
    std::lock_guard lock(gHandlerMutex);
    gHandler = std::move(handler);
}

void ReportException(const std::exception& e) {
    TExceptionHandler handler;
    {
        std::lock_guard lock(gHandlerMutex);
        handler = gHandler;
    }
    if (handler)
        handler(e);
    else
        ShowException(e);
}

void ShowException(const std::exception& e) {
    auto* box =
        new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(),
                        QString::fromUtf8(e.what()), QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace classlib
