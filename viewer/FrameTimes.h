#pragma once
// The times and the locations of the pictures that a service publishes by time (TFrames in
// Sources.h): ".../%Y%j%H%M_FD.jpg" names the picture of 14:00 UTC on 2026-02-04 as
// ".../20260351400_FD.jpg".

#include "viewer/Sources.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// Nothing when each "%" of the location begins one of the fields %Y %m %d %j %H %M and %%;
// otherwise why not, in words for the user.
std::optional<QString> FramePatternProblem(const QString& location);

// The location with its fields filled in from the time in UTC: %Y the year in four digits, %m
// the month and %d the day in two, %j the day of the year in three, %H the hour and %M the
// minute in two, %% a "%". The location must have no other field (FramePatternProblem).
QString FrameLocation(const QString& location, const QDateTime& time);

// The `Count` times at or before `now` minus `Delay` that are a whole number of `Every` minutes
// after a midnight UTC, newest first, in UTC.
std::vector<QDateTime> FrameTimes(const TFrames& frames, const QDateTime& now);
