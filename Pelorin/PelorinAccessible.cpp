#include "Pelorin/PelorinAccessible.h"

#include "Pelorin/AccessibleFactory.h"
#include "Pelorin/Pelorin.h"

#include <QLocale>
#include <QUrl>

namespace {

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
    static const TAccessibleFactory<TPelorin, TPelorinAccessible> registration;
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
