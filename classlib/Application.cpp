#include "classlib/Application.h"

#include "classlib/ExceptionHandler.h"
#include "classlib/StandardClasses.h"

#include <QApplication>
#include <QEvent>

namespace classlib {

namespace {

// Closing the main form ends the event loop, whatever other windows are open.
class TQuitOnClose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            QCoreApplication::quit();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TApplication::TApplication() : TComponent(nullptr) {
    SetExceptionHandler([this](const std::exception& e) { HandleException(e); });
}

TApplication::~TApplication() {
    SetExceptionHandler({});
}

const TClassInfo& TApplication::StaticClass() {
    static const TClassInfo info{"TApplication", &TComponent::StaticClass(), {}, {}};
    return info;
}

void TApplication::Initialize() {
    RegisterStandardClasses();
}

void TApplication::Run() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Exception("Application.Run needs a QApplication");
    if (FMainForm) {
        FMainForm->Show();
        QApplication::exec();
    }
    DestroyComponents();
}

void TApplication::HandleException(const std::exception& e) {
    if (OnException.Assigned())
        OnException(this, e);
    else
        ShowException(e);
}

void TApplication::FormCreated(TForm& form) {
    if (!FMainForm) {
        FMainForm = &form;
        // A child of the form: it goes with the form.
        form.installEventFilter(new TQuitOnClose(&form));
    }
    form.AfterConstruction();
}

TApplication& Application() {
    static TApplication application;
    return application;
}

} // namespace classlib
