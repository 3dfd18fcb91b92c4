#pragma once
// The picture window's status line: what is shown, how large, at what zoom, when it was taken and
// how old it is, and how the download of the next one goes. Pure functions of what they are given.

#include <QDateTime>
#include <QLocale>
#include <QSize>
#include <QString>

#include <chrono>

// What the status line tells, as the window gathers it.
struct TPictureStatus {
    // The entry whose picture is shown; empty when it is no entry's.
    QString Name;
    // The picture's size in pixels; empty when there is no picture.
    QSize Pixels;
    // Device pixels per image pixel.
    double Zoom = 1;
    // When the picture was taken (its Last-Modified); invalid when the server did not say.
    QDateTime Taken;
    // The viewer's refresh interval; 0 when it does not refresh.
    std::chrono::milliseconds RefreshInterval{0};
    // Whether a download runs, and its bytes so far and announced total.
    bool Downloading = false;
    qint64 Received = 0;
    qint64 Total = 0;
    // Of a progressive picture shown while it arrives: the complete scans shown; 0 otherwise.
    int Scans = 0;
    // Why the last download failed (message and reason); empty when it did not.
    QString Failure;
    // The frame of a loop shown in place of the picture, from 0, and how many there are; -1 for
    // none (Taken is then the frame's time).
    int Frame = -1;
    int Frames = 0;
    // The frames kept and wanted of a service that publishes its pictures by time, while they
    // are fetched; 0 wanted otherwise.
    int FramesKept = 0;
    int FramesWanted = 0;
};

// The line, and whether the picture is older than it should be (then the text says "stale").
struct TStatusLine {
    QString Text;
    bool Stale = false;
};

// "Europe · 5424 x 5424 pixels · 25 % · 02:00 UTC, 03:00 local, 14 min ago", followed by
// "Downloading NN %" while a download runs (with "coarse" after it while a progressive picture
// shows its first scan, "sharpening" while it shows later ones) or, after one failed, why; "No
// picture yet" in place of the picture's part while there is none. A frame of a loop adds
// "Frame 3 of 12" before its time, and frames being fetched "Frames 7 of 12" at the end.
TStatusLine StatusLine(const TPictureStatus& status, const QDateTime& now, const QLocale& locale);

// "Downloading NN %" with NN = min(100, 100 x received / total); "Downloading" and the bytes
// received when the total is not a positive number.
QString DownloadText(qint64 received, qint64 total, const QLocale& locale);

// The zoom in percent: whole numbers from 10 %, one decimal below.
QString ZoomText(double zoom, const QLocale& locale);

// "14 min ago", "3 h 5 min ago", "2 days ago"; "just now" under a minute or for a time ahead.
QString AgeText(std::chrono::seconds age);

// Older than twice the refresh interval, or than three hours when the viewer does not refresh.
bool IsStale(std::chrono::seconds age, std::chrono::milliseconds refreshInterval);
