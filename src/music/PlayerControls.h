#pragma once

#include <QWidget>

class PlaybackControl;
class PositionSlider;
class QPushButton;
class QSlider;

// The player's controls: play/pause (one visible at a time, on the same spot), previous and next, the
// position and the volume track bars.
class PlayerControls : public QWidget
{
    Q_OBJECT

public:
    explicit PlayerControls(PlaybackControl& player, QWidget* parent = nullptr);

    QPushButton* PlayButton = nullptr;
    QPushButton* PauseButton = nullptr;
    QPushButton* PrevButton = nullptr;
    QPushButton* NextButton = nullptr;
    PositionSlider* PosSlider = nullptr;
    QSlider* Pvolume = nullptr;

    // Volume slider := the engine's volume (first show).
    void initVolumeSlider();

private:
    PlaybackControl& m_player;
};
