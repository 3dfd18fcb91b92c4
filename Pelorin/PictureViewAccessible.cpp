#include "Pelorin/PictureViewAccessible.h"

#include "Pelorin/AccessibleFactory.h"
#include "Pelorin/PictureView.h"

#include <QLocale>

namespace {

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
    static const TAccessibleFactory<TPictureView, TPictureViewAccessible> registration;
    TPictureView* target = &view;
    const auto tell = [target] {
        QAccessibleEvent change(target, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&change);
    };
    QObject::connect(target, &TPictureView::zoomChanged, target, tell);
    QObject::connect(target, &TPictureView::pictureSizeChanged, target, tell);
}
