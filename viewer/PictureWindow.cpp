/*
 * Shows a TPelorin's picture in a zoomable view above a status line, and can loop an entry's kept
 * pictures in its place. Signals from the control, the view and the frame fetcher lead to Update,
 * which builds the status anew, so the handlers store only the numbers that signals carry. Loops
 * need KeepLoop: after it, FollowEntry notices another entry, LoadFrames starts a load,
 * FramesLoaded sets the bar, and the bar's choices go to ShowFrame. FFrame is the frame shown, -1
 * for none; FWhole is the one last asked for whole.
 */
#include "viewer/PictureWindow.h"

#include "viewer/LoopBar.h"
#include "viewer/LoopFrames.h"
#include "viewer/PictureStatus.h"
#include "viewer/ViewerHistory.h"

#include "Pelorin/Pelorin.h"
#include "Pelorin/PictureFrame.h"
#include "Pelorin/PictureView.h"

#include "classlib/ScreenCentring.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr auto kTitle = "Pelorin picture";
// The smallest window it opens at, unless the screen is smaller still.
constexpr QSize kSmallest{640, 480};

// The window's keys beside those the view takes itself (the arrows and the mouse).
QList<QKeySequence> Keys(std::initializer_list<QKeySequence> keys,
                         QKeySequence::StandardKey standard = QKeySequence::UnknownKey) {
    QList<QKeySequence> all(keys);
    // The standard bindings depend on the platform and may repeat a key listed by hand, which is
    // then kept once. UnknownKey adds none.
    for (const QKeySequence& key : QKeySequence::keyBindings(standard))
        if (!all.contains(key))
            all << key;
    return all;
}

} // namespace

TPictureWindow::TPictureWindow(TPelorin& control, std::function<QString()> entryName)
    : FControl(&control), FEntryName(std::move(entryName)), FView(new TPictureView),
      FPages(new QStackedWidget), FStaleIcon(new QLabel), FStatus(new QLabel),
      FClock(new QTimer(this)), FLoopBar(new TLoopBar) {
    // Closing deletes the window, so it must be made with new, and plain pointers to it dangle
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* empty = new QLabel("No picture yet: choose an entry in the main window and press Show.");
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    // The order matters: Update picks page 0, this text, or page 1, the view, by number.
    FPages->addWidget(empty);
    FPages->addWidget(FView);
    // Focus given to the window goes to the view, which handles the arrow keys.
    setFocusProxy(FView);

    const int iconSize = fontMetrics().height();
    FStaleIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize));
    FStaleIcon->setAccessibleName("Warning");
    FStaleIcon->hide();
    // Names in the user's list are shown as written, never as markup.
    FStatus->setTextFormat(Qt::PlainText);
    // A long line is cut at the window's edge rather than widening the window.
    FStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* statusLine = new QHBoxLayout;
    statusLine->setContentsMargins(6, 3, 6, 3);
    statusLine->addWidget(FStaleIcon);
    statusLine->addWidget(FStatus, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPages, 1);
    layout->addWidget(FLoopBar);
    layout->addLayout(statusLine);
    FLoopBar->hide();
    connect(FLoopBar, &TLoopBar::frameChosen, this, &TPictureWindow::ShowFrame);

    // Key_Equal lets the plus key work without Shift on keyboards where the two share a key.
    AddKeys(Keys({Qt::Key_Plus, Qt::Key_Equal}, QKeySequence::ZoomIn), [this] { FView->zoomIn(); });
    AddKeys(Keys({Qt::Key_Minus}, QKeySequence::ZoomOut), [this] { FView->zoomOut(); });
    AddKeys({Qt::Key_0}, [this] { FView->fit(); });
    AddKeys({Qt::Key_1}, [this] { FView->actualSize(); });
    AddKeys(Keys({Qt::Key_F11}, QKeySequence::FullScreen), [this] { ToggleFullScreen(); });
    AddKeys({Qt::Key_Escape}, [this] { LeaveFullScreenOrClose(); });
    // The loop's keys, while there is one.
    const auto loopKey = [this](Qt::Key key, std::function<void(TLoopBar&)> action) {
        AddKeys({key}, [this, action] {
            // The shortcuts exist from the start; while the bar is hidden they do nothing.
            if (FLoopBar->isVisible())
                action(*FLoopBar);
        });
    };
    loopKey(Qt::Key_Space, &TLoopBar::TogglePlaying);
    loopKey(Qt::Key_Comma, [](TLoopBar& bar) { bar.Step(-1); });
    loopKey(Qt::Key_Period, [](TLoopBar& bar) { bar.Step(1); });
    loopKey(Qt::Key_Home, &TLoopBar::First);
    loopKey(Qt::Key_End, &TLoopBar::Last);
    loopKey(Qt::Key_BracketLeft, &TLoopBar::Slower);
    loopKey(Qt::Key_BracketRight, &TLoopBar::Faster);

    // The age in the status line grows without any signal, so it is refreshed each second.
    FClock->setInterval(std::chrono::seconds(1));
    connect(FClock, &QTimer::timeout, this, &TPictureWindow::Update);
    connect(FView, &TPictureView::zoomChanged, this, &TPictureWindow::Update);
    connect(FView, &TPictureView::pictureSizeChanged, this, &TPictureWindow::Update);
    connect(FView, &TPictureView::pictureChanged, this, &TPictureWindow::Update);
    // The counts are cleared when a download starts, so that it does not open with the numbers of
    // the last one.
    connect(&control, &TPelorin::downloadingChanged, this, [this](bool downloading) {
        if (downloading)
            FReceived = FTotal = FScans = 0;
        Update();
    });
    connect(&control, &TPelorin::downloadProgress, this, [this](qint64 received, qint64 total) {
        FReceived = received;
        FTotal = total;
        Update();
    });
    connect(FView, &TPictureView::pictureArriving, this, [this](int, int scans) {
        FScans = scans;
        Update();
    });
    connect(&control, &TPelorin::lastModifiedChanged, this, &TPictureWindow::Update);
    connect(&control, &TPelorin::downloadFailed, this, &TPictureWindow::Update);
    // Set after the connections are made, so that signals this may raise are heard. The Update
    // that follows fills the line in any case.
    FView->setControl(&control);
    Update();
}

// Defined here because unique_ptr needs the complete type, TLoopFrames for one, to delete it.
TPictureWindow::~TPictureWindow() = default;

// The history is held by address and used again at each change of entry, so it must outlive that
// use.
void TPictureWindow::KeepLoop(TViewerHistory& history, std::function<TLoopEntry()> entry) {
    FHistory = &history;
    FLoopEntry = std::move(entry);
    FFrames = std::make_unique<TLoopFrames>(history.Store());
    connect(FFrames.get(), &TLoopFrames::loaded, this, &TPictureWindow::FramesLoaded);
    // Other entries' versions change too; only those of the entry followed call for a load.
    connect(&history, &TViewerHistory::versionsChanged, this, [this](const QString& changed) {
        if (changed.toStdString() == FEntry)
            LoadFrames();
    });
    connect(FView, &TPictureView::pictureChanged, this, &TPictureWindow::FollowEntry);
    connect(FView, &TPictureView::zoomChanged, this, &TPictureWindow::ShowWholeFrame);
    FollowEntry();
}

void TPictureWindow::FollowEntry() {
    TLoopEntry entry = FLoopEntry();
    // A new picture of the same entry ends here, so the loop goes on undisturbed.
    if (entry.Location == FEntry)
        return;
    // Set before the view is touched: should setFrame raise pictureChanged, the nested call finds
    // the entry unchanged and returns. FFrame is likewise cleared before setFrame, so that an
    // Update in between reports no frame.
    FEntry = entry.Location;
    FFetcher.reset();
    FFrame = -1;
    FView->setFrame({});
    FLoopBar->SetCount(0);
    FLoopBar->hide();
    if (FEntry.empty())
        return;
    LoadFrames();
    if (!entry.Frames.empty()) {
        FFetcher = std::make_unique<TFrameFetcher>(*FHistory, FEntry, std::move(entry.Frames));
        connect(FFetcher.get(), &TFrameFetcher::progressed, this, &TPictureWindow::Update);
    }
    Update();
}

// Device pixels: a window of 800 x 600 at a ratio of 1.5 asks for 1200 x 900.
void TPictureWindow::LoadFrames() {
    // Held at the size the view draws them fitted: at most the window's.
    FFrames->Load(FEntry, (QSizeF(size()) * devicePixelRatioF()).toSize());
}

void TPictureWindow::FramesLoaded() {
    const int count = static_cast<int>(FFrames->Frames().size());
    // A single frame makes no loop, so the bar needs two.
    FLoopBar->setVisible(count > 1);
    // Read before SetCount, in case that leads to ShowFrame and changes FFrame.
    const bool shown = FFrame >= 0;
    FLoopBar->SetCount(count);
    // The list has been replaced, so the old index may mean another picture; the bar's clock gives
    // the index for the new list. With no frame shown, the current picture stays.
    if (shown && count > 0)
        ShowFrame(FLoopBar->Clock().Index());
    Update();
}

void TPictureWindow::ShowFrame(int index) {
    const auto& frames = FFrames->Frames();
    if (index < 0 || index >= static_cast<int>(frames.size()))
        return;
    FFrame = index;
    // setFrame below puts back the frame as held, so a whole one must be asked for again, even for
    // the same index.
    FWhole = -1;
    // A frame of another size is shown at the same place relative to the picture.
    const QSize before = FView->pictureSize();
    const bool fitted = FView->fitted();
    const double zoom = FView->zoom();
    const QPointF centre = FView->imageCentre();
    const TPictureFrame& frame = frames[static_cast<std::size_t>(index)].Picture;
    FView->setFrame(frame);
    if (!fitted && !before.isEmpty() && frame.Size() != before) {
        // From a width of 5424 to 1356 the scale is 0.25: zoom 0.5 becomes 2 and a centre at 2000
        // moves to 500, so the same part fills the view at the same size.
        const double scale = double(frame.Size().width()) / before.width();
        FView->setZoom(zoom / scale);
        FView->setImageCentre(centre * scale);
    }
    ShowWholeFrame();
    Update();
}

void TPictureWindow::ShowWholeFrame() {
    // Frames are held at the size they are drawn fitted: one looked at closer, while the loop
    // stands still, is decoded whole.
    if (FFrame < 0 || FWhole == FFrame || FView->fitted() || FLoopBar->Clock().Playing())
        return;
    // Noted before the request, so that further zoom steps on this frame do not ask again.
    FWhole = FFrame;
    // The answer comes later, so the frame's number is captured by value and compared: if another
    // frame is shown or the loop plays by then, the whole picture is dropped.
    FFrames->LoadWhole(FEntry, FFrame, [this, frame = FFrame](const TPictureFrame& whole) {
        if (FFrame == frame && FWhole == frame && !FLoopBar->Clock().Playing())
            FView->setFrame(whole);
    });
}

void TPictureWindow::Open(QScreen& screen) {
    setScreen(&screen);
    const QSize largest = screen.availableGeometry().size() * 0.8;
    // The view's hint leaves out the status line, whose height is its text's plus 6 for the two
    // margins of 3.
    const QSize wanted = FView->pictureSize().isEmpty()
                             ? kSmallest
                             : FView->sizeHint() + QSize(0, FStatus->sizeHint().height() + 6);
    // boundedTo comes last, so the screen wins over kSmallest: with 700 x 500 available, the
    // window opens at 560 x 400.
    resize(wanted.expandedTo(kSmallest).boundedTo(largest));
    classlib::CentreOnScreen(*this);
    show();
}

QString TPictureWindow::StatusText() const {
    return FStatus->text();
}

bool TPictureWindow::StaleShown() const {
    // isHidden() tells whether the icon itself was hidden; isVisible() would also be false while
    // the window is not shown.
    return !FStaleIcon->isHidden();
}

void TPictureWindow::showEvent(QShowEvent* event) {
    // The clock runs only while the window is shown, so the text may be old by now; Update renews
    // it at once.
    FClock->start();
    Update();
    QWidget::showEvent(event);
}

void TPictureWindow::hideEvent(QHideEvent* event) {
    FClock->stop();
    QWidget::hideEvent(event);
}

void TPictureWindow::AddKeys(const QList<QKeySequence>& keys, const std::function<void()>& action) {
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    connect(shortcut, &QShortcut::activated, this, action);
}

void TPictureWindow::ToggleFullScreen() {
    // Flips only the full-screen bit, so a maximized window is maximized again afterwards.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TPictureWindow::LeaveFullScreenOrClose() {
    if (isFullScreen())
        ToggleFullScreen();
    else
        close();
}

void TPictureWindow::Update() {
    TPictureStatus status;
    status.Name = FEntryName();
    status.Pixels = FView->pictureSize();
    status.Zoom = FView->zoom();
    // Without a control, the time, the interval and the download keep their defaults.
    if (FControl) {
        status.Taken = FControl->lastModified();
        status.RefreshInterval = std::chrono::milliseconds(FControl->refreshInterval());
        status.Downloading = FControl->downloading();
        status.Failure = FControl->errorString();
    }
    status.Received = FReceived;
    status.Total = FTotal;
    status.Scans = FScans;
    // After a load the list can be shorter than FFrame, hence the check of the range. The frame's
    // own time replaces the control's.
    if (FFrames && FFrame >= 0 && FFrame < static_cast<int>(FFrames->Frames().size())) {
        status.Frame = FFrame;
        status.Frames = static_cast<int>(FFrames->Frames().size());
        status.Taken = FFrames->Frames()[static_cast<std::size_t>(FFrame)].Time;
    }
    if (FFetcher && !FFetcher->Done()) {
        status.FramesKept = FFetcher->Kept();
        status.FramesWanted = FFetcher->Wanted();
    }
    const TStatusLine line = StatusLine(status, QDateTime::currentDateTime(), QLocale());
    FStatus->setText(line.Text);
    FStaleIcon->setVisible(line.Stale);

    setWindowTitle(status.Name.isEmpty() ? kTitle : status.Name + " \u2014 " + kTitle);
    const int page = status.Pixels.isEmpty() ? 0 : 1;
    // Only a change of page moves the focus; otherwise the Update of each second would keep taking
    // it back.
    if (page != FPages->currentIndex()) {
        FPages->setCurrentIndex(page);
        // The arrow keys pan as soon as there is a picture.
        if (page == 1)
            FView->setFocus();
    }
}
