#pragma once
// The picture window's time bar: plays and pauses a loop of frames, steps through them, goes to
// the oldest and the newest, sets the speed, and shows where the loop stands on a slider. Its
// buttons take no focus: the window's keys (Space, "," ".", Home End, "[" "]") do the same.

#include "viewer/LoopClock.h"

#include <QWidget>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

class TLoopBar : public QWidget {
    Q_OBJECT

public:
    explicit TLoopBar(QWidget* parent = nullptr);

    // A loop of that many frames, paused on the newest (the loop never plays by itself).
    void SetCount(int count);
    const TLoopClock& Clock() const { return FClock; }

    void TogglePlaying();
    void Step(int frames);
    void First();
    void Last();
    void Slower();
    void Faster();

Q_SIGNALS:
    // The frame to show, from 0 (the oldest).
    void frameChosen(int index);

private:
    void Show();
    void Tick();
    void Update();

    TLoopClock FClock;
    QTimer* FTimer;
    QToolButton* FPlay;
    QSlider* FSlider;
    QLabel* FSpeed;
};
