#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AudioEngine;
class MusicLibrary;

// The player of the music page: starts songs of the song list (the play queue) through the engine,
// follows the engine's mode on every tick of the main timer, advances by the play order at the end of a
// song, and keeps what the player controls show. Widgets only forward clicks and show the signals.
//
// While a plan is on air the queue is the plan's own list as it was when the plan started: the song list
// may meanwhile show another album, or the plan's list deleted or edited, and none of it goes on air. The
// operator's double click on a song row takes the song list back as the queue.
class PlaybackControl : public QObject
{
    Q_OBJECT

public:
    enum Mode { psCurrent = 0, psPrevious = 1, psNext = 2, psRow = 3, psAlbum = 4 };
    enum Order { poSequential = 0, poSingleRepeat = 1, poRandom = 2, poReplay = 3 };

    explicit PlaybackControl(MusicLibrary& library, QObject* parent = nullptr);

    // May be null (no audio library): then nothing plays.
    void setEngine(AudioEngine* engine);

    // The one entry point that starts a song. `row` is used by psRow, `album` by psAlbum.
    void PlaySong(int mode, int row = 0, const QString& album = {});
    // Opens and starts one file; false when it cannot be opened (the engine showed why, or, when the
    // operator did not start it, the failure was logged and reported) or, unattended, does not start.
    bool OpenStream(const QString& path);

    // The playback steps of the main tick. The result is whether the engine is playing afterwards
    // (when not, the spectrum shows its background).
    bool playbackStep();
    void advance();

    // Player controls.
    void PlayButtonClick();
    void PauseButtonClick();
    void previousClick();
    void nextClick();
    // A double-click on a song row (grid row).
    void songDoubleClick(int row);
    void PosSliderMouseDown() { m_seeking = true; }
    void PosSliderMouseUp(int value);
    void PvolumeChange(int value);
    // Volume slider := the engine's volume (first show).
    void initVolumeSlider();
    // Delete key in the song list: removes the current song and, when it was the playing one, plays the
    // song that moved into its row.
    void deleteSongByKey();

    int PlayOrder() const { return m_playOrder; }
    void setPlayOrder(int order) { m_playOrder = order; }
    // The order of the plan that the schedule is about to start with psAlbum.
    void setPlanOrder(int order) { m_planOrder = order; }
    // A plan is on air, from its start to its end step: psAlbum keeps the plan's songs as the queue until
    // then. Whether or not a plan is on air, nobody may be at the desk: a song that the schedule or the
    // advance cannot open or play is logged and reported (failedUnattended) instead of shown in a box, and
    // the next row not yet tried is played at once. Opens the operator starts keep their boxes.
    void setOnAir(bool onAir);
    bool onAir() const { return m_onAir; }
    // The queue's current row (grid row of the songs that play; 0 = none).
    int currentRow() const { return queueRow(); }
    // The album the songs that play come from, as the album list names it: a plan's "*" + name while its
    // own list plays, otherwise the album shown.
    QString playingAlbum() const;
    bool HoldAdvance() const { return m_holdAdvance; }
    void setHoldAdvance(bool hold) { m_holdAdvance = hold; }

    QString titleText() const { return m_title; }
    QString stateText() const { return m_state; }
    bool playButtonVisible() const { return m_playVisible; }
    // Shows the play button and hides the pause button (true), or the reverse.
    void setPlayButtonVisible(bool visible);
    int positionSliderValue() const { return m_positionSlider; }
    int volumeSliderValue() const { return m_volumeSlider; }

    // PosSlider (0 … 200) for a position: 64-bit product, integer division; 0 for a length of 0.
    static int sliderValue(quint32 positionMs, quint32 lengthMs);
    // Seek target for a slider value: 64-bit product, floating division, truncated.
    static quint32 seekTarget(int value, quint32 lengthMs);
    // The random order's pick: 1 … songs + 1, from the second within the hour and the shared generator.
    static int randomPick(int songs);

signals:
    void titleTextChanged(const QString& text);
    void stateTextChanged(const QString& text);
    void playButtonVisibleChanged(bool playVisible);
    void positionSliderChanged(int value);
    void volumeSliderChanged(int value);
    // For the operations record: a file was opened and started, or would not open. stoppedCurrent: the
    // song that played before is gone (a file that fails to read leaves it playing on).
    void songStarted(const QString& path);
    void songFailed(const QString& path, bool stoppedCurrent);
    // Unattended (a plan, or the advance): a song could not be opened or played; the text names it, for
    // the status bar.
    void failedUnattended(const QString& text);

private:
    void setTitle(const QString& text);
    void setState(const QString& text);
    bool openRow(int row);
    // psAlbum: the album by name, its first song, the plan's order.
    void playAlbum(const QString& album);
    // The operator starts playback: rows that failed to open may be tried once more, and a failure shows
    // its box.
    void playByOperator(int mode);
    void reportFailureUnattended(const QString& path, const QStringList& boxTexts);
    void moveOnAfterFailureUnattended();
    int queueRow() const;
    int queueCount() const;
    QString queuePath(int row) const;
    void setQueueRow(int row);
    bool openFailedBefore(int row) const;
    void advanceByOrder();
    void advanceRandom();

    MusicLibrary& m_library;
    AudioEngine* m_engine = nullptr;
    int m_playOrder = poSequential;
    int m_planOrder = poSequential;
    bool m_holdAdvance = false;
    bool m_onAir = false;
    bool m_byOperator = false;
    // Unattended: the last open failed, so the advance moves on at once.
    bool m_failedUnattended = false;
    // The songs of the plan on air, as its list was when it started, and the one that plays.
    struct PlanSongs
    {
        QString album;
        QStringList paths;
        int current = 0;
    };
    std::optional<PlanSongs> m_planSongs;
    bool m_radio = false;
    bool m_seeking = false;
    QString m_title;
    QString m_state = QStringLiteral("00:00");
    bool m_playVisible = true;
    int m_positionSlider = 0;
    int m_volumeSlider = 255;
    // Files that exist but would not open; the automatic advance does not retry them until the operator
    // starts playback, so a broken file cannot raise one error box per tick.
    QSet<QString> m_failedPaths;
};
