#include "Pelorin/PictureViewAccessible.h"

#include "Pelorin/PictureView.h"

#include <QLocale>

namespace {

QAccessibleInterface* CreateInterface(const QString& className, QObject* object) {
    // By class, not by name: a second copy of the component in the process has a class of the
    // same name, which its own factory serves.
    auto* view = qobject_cast<TPictureView*>(object);
    if (!view || className != QLatin1String(TPictureView::staticMetaObject.className()))
        return nullptr;
    return new TPictureViewAccessible(view);
}

// Installed while the component is loaded.
struct TFactoryRegistration {
    TFactoryRegistration() { QAccessible::installFactory(&CreateInterface); }
    ~TFactoryRegistration() { QAccessible::removeFactory(&CreateInterface); }
    TFactoryRegistration(const TFactoryRegistration&) = delete;
    TFactoryRegistration& operator=(const TFactoryRegistration&) = delete;
};

// Whole percents, with one decimal below 10 %, where a whole number says little.
QString Percent(double zoom) {
    const double percent = zoom * 100;
    return QLocale().toString(percent, 'f', percent < 10 ? 1 : 0) + QStringLiteral(" %");
}

} // namespace

TPictureViewAccessible::TPictureViewAccessible(TPictureView* view)
    : QAccessibleWidget(view, QAccessible::Graphic) {}

TPictureView* TPictureViewAccessible::View() const {
    return static_cast<TPictureView*>(widget());
}

QString TPictureViewAccessible::text(QAccessible::Text t) const {
    const TPictureView* view = View();
    if (t != QAccessible::Description)
        return QAccessibleWidget::text(t);
    if (!view->accessibleDescription().isEmpty())
        return view->accessibleDescription();
    const QSize size = view->pictureSize();
    if (size.isEmpty())
        return QStringLiteral("No picture");
    return QStringLiteral("%1 x %2 pixels, zoom %3")
        .arg(size.width())
        .arg(size.height())
        .arg(Percent(view->zoom()));
}

void TPictureViewAccessible::Attach(TPictureView& view) {
    static const TFactoryRegistration registration;
    TPictureView* target = &view;
    const auto tell = [target] {
        QAccessibleEvent change(target, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&change);
    };
    QObject::connect(target, &TPictureView::zoomChanged, target, tell);
    QObject::connect(target, &TPictureView::pictureSizeChanged, target, tell);
}
