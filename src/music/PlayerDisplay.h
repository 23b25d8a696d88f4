#pragma once

#include <QWidget>

class PlaybackControl;
class QLabel;

// The title and time of the player over their artwork (354 × 68).
class PlayerDisplay : public QWidget
{
    Q_OBJECT

public:
    explicit PlayerDisplay(PlaybackControl& player, QWidget* parent = nullptr);

    QLabel* Label_Title = nullptr;
    QLabel* Label_State = nullptr;
};
