#pragma once
// Lets Qt find the accessible interface of one of the component's widget classes while the
// component is loaded. Not installed.

#include <QAccessible>
#include <QString>

template <class TWidget, class TAccessible> class TAccessibleFactory {
public:
    TAccessibleFactory() { QAccessible::installFactory(&Create); }
    ~TAccessibleFactory() { QAccessible::removeFactory(&Create); }
    TAccessibleFactory(const TAccessibleFactory&) = delete;
    TAccessibleFactory& operator=(const TAccessibleFactory&) = delete;

private:
    static QAccessibleInterface* Create(const QString& className, QObject* object) {
        // By class, not by name: a second copy of the component in the process (a Designer
        // plugin's) has a class of the same name, which its own factory serves.
        auto* widget = qobject_cast<TWidget*>(object);
        if (!widget || className != QLatin1String(TWidget::staticMetaObject.className()))
            return nullptr;
        return new TAccessible(widget);
    }
};
