#include "Pelorin/PelorinAccessible.h"

#include "Pelorin/Pelorin.h"

#include <QLocale>
#include <QUrl>

namespace {

QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
    // By class, not by name: a second copy of the component in the process (a Designer plugin's)
    // has a class of the same name, which its own factory serves.
    auto* control = qobject_cast<TPelorin*>(object);
    if (!control || className != QLatin1String(TPelorin::staticMetaObject.className()))
        return nullptr;
    return new TPelorinAccessible(control);
}

// Installed while the component is loaded.
struct TFactoryRegistration {
    TFactoryRegistration() { QAccessible::installFactory(&CreateInterface); }
    ~TFactoryRegistration() { QAccessible::removeFactory(&CreateInterface); }
    TFactoryRegistration(const TFactoryRegistration&) = delete;
    TFactoryRegistration& operator=(const TFactoryRegistration&) = delete;
};

// The last part of the location's path: "europe.jpg" of "http://host/satellite/europe.jpg",
// the name of "RES://name".
QString FileName(const QString& location) {
    const QUrl url(location);
    const bool web =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return (web ? url.path() : location).section('/', -1);
}

// "465 x 369 pixels, last modified 14:15", or "No picture".
QString PictureDescription(const TPelorin& control) {
    const QSize size = control.pictureSize();
    if (size.isEmpty())
        return QStringLiteral("No picture");
    QString description = QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height());
    if (control.lastModified().isValid())
        description += ", last modified " + QLocale().toString(control.lastModified().toLocalTime(),
                                                               QLocale::ShortFormat);
    return description;
}

void Tell(TPelorin* control, QAccessible::Event event) {
    QAccessibleEvent change(control, event);
    QAccessible::updateAccessibility(&change);
}

} // namespace

TPelorinAccessible::TPelorinAccessible(TPelorin* control)
    : QAccessibleWidget(control, QAccessible::Graphic) {}

TPelorin* TPelorinAccessible::Control() const {
    return static_cast<TPelorin*>(widget());
}

QString TPelorinAccessible::text(QAccessible::Text t) const {
    const TPelorin* control = Control();
    switch (t) {
    case QAccessible::Name:
        return control->accessibleName().isEmpty() ? FileName(control->location())
                                                   : control->accessibleName();
    case QAccessible::Description: {
        // The picture's own, then what the application says of the control (how to use it).
        QString description = PictureDescription(*control);
        if (!control->accessibleDescription().isEmpty())
            description += ". " + control->accessibleDescription();
        return description;
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State TPelorinAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.busy = Control()->downloading();
    return state;
}

void TPelorinAccessible::Attach(TPelorin& control) {
    static const TFactoryRegistration registration;
    TPelorin* target = &control;
    QObject::connect(target, &TPelorin::pictureChanged, target,
                     [target] { Tell(target, QAccessible::DescriptionChanged); });
    QObject::connect(target, &TPelorin::pictureSizeChanged, target,
                     [target] { Tell(target, QAccessible::DescriptionChanged); });
    QObject::connect(target, &TPelorin::lastModifiedChanged, target,
                     [target] { Tell(target, QAccessible::DescriptionChanged); });
    QObject::connect(target, &TPelorin::locationChanged, target, [target] {
        if (target->accessibleName().isEmpty())
            Tell(target, QAccessible::NameChanged);
    });
    QObject::connect(target, &TPelorin::downloadingChanged, target, [target] {
        QAccessible::State changed;
        changed.busy = true;
        QAccessibleStateChangeEvent event(target, changed);
        QAccessible::updateAccessibility(&event);
    });
}
