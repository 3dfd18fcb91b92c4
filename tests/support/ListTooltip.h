#pragma once
// Asks a list for the tooltip of an entry, as hovering over it does.

#include <QCoreApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QString>
#include <QToolTip>

namespace testsupport {

// The tooltip shown for the entry at `row`; empty when none shows.
inline QString TooltipOf(QListWidget* list, int row) {
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace testsupport
