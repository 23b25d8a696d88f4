#pragma once

#include <QWidget>

class AlbumListWidget;
class Equaliser;
class EqualiserPanel;
class MusicLibrary;
class PlaybackControl;
class PlayerControls;
class PlayerDisplay;
class SongListWidget;
class SpectrumPanel;

// The music page, in three columns. Left: the upper area with the player (title and time, spectrum,
// controls) over the equaliser, 370 px high, 520 with the equaliser on; below it the schedule's slot.
// Middle: the slots of the transmitter status panel and of the transmitter settings, then the album
// list. Right: the song list. The slots belong to other subsystems; the window fills them, each has an
// empty QVBoxLayout.
class MusicPage : public QWidget
{
    Q_OBJECT

public:
    MusicPage(MusicLibrary& library, PlaybackControl& player, Equaliser& equaliser, QWidget* parent = nullptr);

    PlayerDisplay* m_playerDisplay = nullptr; // Label_Title, Label_State
    SpectrumPanel* m_spectrum = nullptr; // holds GaugePaintBox
    PlayerControls* m_playerControls = nullptr; // PlayButton, PauseButton, PosSlider, Pvolume
    EqualiserPanel* m_equaliserPanel = nullptr; // Btnkq, Cbo1, Btn3 and the band sliders EQ1 ... EQ10
    AlbumListWidget* m_albumList = nullptr;
    SongListWidget* m_songList = nullptr;

    QWidget* scheduleSlot() const { return m_scheduleArea; }
    QWidget* statusSlot() const { return m_statusArea; }
    QWidget* settingsSlot() const { return m_settingsArea; }

    void applyLanguage();

private:
    QWidget* m_upperArea = nullptr;
    QWidget* m_scheduleArea = nullptr;
    QWidget* m_statusArea = nullptr;
    QWidget* m_settingsArea = nullptr;
};
