#include "classlib/FittingItemDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace classlib {

QSize TFittingItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // No width of its own: a list view widens each entry to its visible area, and no further.
    return {0, QStyledItemDelegate::sizeHint(option, index).height()};
}

bool TFittingItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    // The room the style leaves for the text, less the margins it draws the text within.
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).width();
    if (item.fontMetrics.horizontalAdvance(item.text) <= room - margins)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), item.text, view->viewport(), view->visualRect(index));
    return true;
}

} // namespace classlib
