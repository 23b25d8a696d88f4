#pragma once

#include "DeadAirDetector.h"

#include <QDateTime>
#include <QObject>

class ConsoleComposition;

// The watch for dead air: at every tick the output's level against what should be on air, after
// [Audio] DeadAirSeconds (15 when not set or below 1). No output device while sound is expected is dead
// air too. With [Audio] DeadAirSkip=1 a silence that goes on skips to the next song (not while there is
// no device: the next song would not be heard either). Says what it saw for the record and when its
// state changed.
class DeadAirWatch : public QObject
{
    Q_OBJECT
public:
    explicit DeadAirWatch(ConsoleComposition& console);

    void step();
    bool active() const { return m_detector.active(); }
    // When the silence began.
    QDateTime since() const { return m_since; }

signals:
    // A line for the record's dead-air events.
    void noted(const QString& text);
    // Dead air began or cleared.
    void stateChanged();

private:
    ConsoleComposition& m_console;
    DeadAirDetector m_detector;
    bool m_skip;
    QDateTime m_since;
};
