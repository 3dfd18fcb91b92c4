#pragma once
// Keeps a list's entries within its width: an entry too long for it is cut short with an ellipsis
// and shows in full as its tooltip, and the list never scrolls sideways.

#include <QStyledItemDelegate>

namespace classlib {

class TFittingItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace classlib
