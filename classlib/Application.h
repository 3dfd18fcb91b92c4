#pragma once
/// @file
/// The application: the owner of the forms, the standard classes that form files name, and the
/// UI event loop.

#include "classlib/Export.h"
#include "classlib/Forms.h"

#include <QPointer>

#include <exception>

namespace classlib {

/// The event of an exception that reached the application: Sender and the exception.
using TExceptionEvent = TEvent<TObject*, const std::exception&>;

/// Owns the forms and runs the UI event loop of the QApplication that main creates. It handles
/// the exceptions that controls report (ReportException) once it exists. All of it runs on the
/// UI thread.
class PELORIN_CLASSLIB_EXPORT TApplication : public TComponent {
public:
    /// An application object, which handles the exceptions that controls report
    /// (SetExceptionHandler). Application() holds the one a program uses.
    TApplication();
    /// Gives the exceptions back to the default handler and destroys the forms it still owns.
    ~TApplication() override;

    /// The class information of TApplication.
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    /// Registers the standard control classes and TForm, so that form files can name them.
    void Initialize();
    /// Constructs a form of class F owned by the application, sets ref, then raises its
    /// OnCreate. The first form created is the main form.
    template <class F> void CreateForm(F*& ref) {
        ref = new F(this);
        FormCreated(*ref);
    }
    /// The first form created; null once it is destroyed.
    TForm* MainForm() const { return FMainForm; }
    /// Shows the main form and runs the event loop until the main form is closed (even while
    /// other windows are open), then destroys every form (while the QApplication still exists).
    /// Raises Exception without a QApplication.
    void Run();

    /// Reports an exception that a handler let escape into the event loop: to OnException when
    /// assigned, else in a message box that does not block.
    void HandleException(const std::exception& e);
    /// Raised by HandleException, on the UI thread, with the application as Sender.
    TExceptionEvent OnException;

private:
    void FormCreated(TForm& form);

    QPointer<TForm> FMainForm;
};

/// The one application object. Forms it still owns when the program ends must be destroyed
/// before the QApplication is (Run does so).
PELORIN_CLASSLIB_EXPORT TApplication& Application();

} // namespace classlib
