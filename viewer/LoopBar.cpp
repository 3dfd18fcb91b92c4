#include "viewer/LoopBar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

QToolButton* Button(QWidget* parent, const QString& name, const QString& key,
                    std::function<void()> action) {
    auto* button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(name);
    button->setToolTip(name + " (" + key + ")");
    QObject::connect(button, &QToolButton::clicked, parent, std::move(action));
    return button;
}

} // namespace

TLoopBar::TLoopBar(QWidget* parent)
    : QWidget(parent), FTimer(new QTimer(this)), FSlider(new QSlider(Qt::Horizontal, this)),
      FSpeed(new QLabel(this)) {
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);
    connect(FTimer, &QTimer::timeout, this, &TLoopBar::Tick);

    auto* first = Button(this, "Oldest", "Home", [this] { First(); });
    auto* back = Button(this, "One frame back", ",", [this] { Step(-1); });
    FPlay = Button(this, "Play", "Space", [this] { TogglePlaying(); });
    auto* forward = Button(this, "One frame on", ".", [this] { Step(1); });
    auto* last = Button(this, "Newest", "End", [this] { Last(); });
    auto* slower = Button(this, "Slower", "[", [this] { Slower(); });
    auto* faster = Button(this, "Faster", "]", [this] { Faster(); });
    first->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    back->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    forward->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    last->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    slower->setText("\u2212");
    faster->setText("+");
    FSlider->setFocusPolicy(Qt::NoFocus);
    FSlider->setAccessibleName("Frame");
    connect(FSlider, &QSlider::valueChanged, this, [this](int index) {
        FClock.SetIndex(index);
        Show();
    });
    FSpeed->setAccessibleName("Speed");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    for (QWidget* widget : std::initializer_list<QWidget*>{first, back, FPlay, forward, last})
        layout->addWidget(widget);
    layout->addWidget(FSlider, 1);
    for (QWidget* widget : std::initializer_list<QWidget*>{slower, FSpeed, faster})
        layout->addWidget(widget);
    Update();
}

void TLoopBar::SetCount(int count) {
    FClock.SetCount(count);
    Update();
    if (!FClock.Playing())
        FTimer->stop();
}

void TLoopBar::TogglePlaying() {
    FClock.SetPlaying(!FClock.Playing());
    if (FClock.Playing())
        FTimer->start(FClock.Delay());
    else
        FTimer->stop();
    Update();
}

void TLoopBar::Step(int frames) {
    FClock.Step(frames);
    Show();
}

void TLoopBar::First() {
    FClock.SetIndex(0);
    Show();
}

void TLoopBar::Last() {
    FClock.SetIndex(FClock.Count() - 1);
    Show();
}

void TLoopBar::Slower() {
    FClock.Slower();
    Update();
}

void TLoopBar::Faster() {
    FClock.Faster();
    Update();
}

void TLoopBar::Show() {
    Update();
    if (FClock.Count() > 0)
        emit frameChosen(FClock.Index());
    // While playing, the frame chosen stays its time from now.
    if (FClock.Playing())
        FTimer->start(FClock.Delay());
}

void TLoopBar::Tick() {
    FClock.Step(1);
    Show();
}

void TLoopBar::Update() {
    const bool playing = FClock.Playing();
    FPlay->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    FPlay->setAccessibleName(playing ? "Pause" : "Play");
    const QSignalBlocker quiet(FSlider);
    FSlider->setRange(0, std::max(0, FClock.Count() - 1));
    FSlider->setValue(FClock.Index());
    FSpeed->setText(QString::number(FClock.Speed()) + " fps");
}
