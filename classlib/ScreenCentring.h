#pragma once
// Centring a top-level window on its screen with its frame, whose size the window system reports
// only once the window is on the screen.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace classlib {

// The top-left corner of the frame that centres a window of client size `client`, framed by
// `frame`, in `area`. With no frame, the client area itself is centred.
QPoint CentredFramePosition(const QRect& area, const QSize& client, const QMargins& frame);

// Centres `window`, a top-level widget about to be shown, on its screen's available area, and
// once more with its frame when the window system frames it: the frame's size is unknown before.
// UI thread.
void CentreOnScreen(QWidget& window);

} // namespace classlib
