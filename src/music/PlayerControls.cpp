/*
 * Builds the player's button row, position slider and volume slider, and wires them both ways to a
 * PlaybackControl. Clicks and slider moves go to the player's handlers. The player's signals set
 * the slider values and choose which of play or pause shows. The widget keeps no playback state of
 * its own beyond what the sliders and buttons display.
 */
#include "PlayerControls.h"

#include "PlaybackControl.h"
#include "PositionSlider.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Uses the parent's style for the icon, so parent must not be null; NoFocus means a click leaves
// keyboard focus where it was.
QPushButton* playerButton(const char* name, const QString& role, QStyle::StandardPixmap icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(role);
    button->setToolTip(role);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(44, 36);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

PlayerControls::PlayerControls(PlaybackControl& player, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
{
    setObjectName(QStringLiteral("PlayerControls"));

    PlayButton = playerButton("PlayButton", QStringLiteral("播放"), QStyle::SP_MediaPlay, this);
    PauseButton = playerButton("PauseButton", QStringLiteral("暂停"), QStyle::SP_MediaPause, this);
    // Starts hidden; afterwards the player's playButtonVisibleChanged decides which button shows.
    PauseButton->hide();
    PrevButton = playerButton("PrevButton", QStringLiteral("上一首"), QStyle::SP_MediaSkipBackward, this);
    NextButton = playerButton("NextButton", QStringLiteral("下一首"), QStyle::SP_MediaSkipForward, this);

    PosSlider = new PositionSlider(this);
    PosSlider->setObjectName(QStringLiteral("PosSlider"));
    PosSlider->setAccessibleName(QStringLiteral("播放位置"));
    // 0 … 200 is the scale of sliderValue and seekTarget.
    PosSlider->setRange(0, 200);
    Pvolume = new QSlider(Qt::Horizontal, this);
    Pvolume->setObjectName(QStringLiteral("Pvolume"));
    Pvolume->setAccessibleName(QStringLiteral("音量"));
    // 0 … 255 is the range PvolumeChange clamps to.
    Pvolume->setRange(0, 255);
    Pvolume->setValue(player.volumeSliderValue());
    Pvolume->setFixedWidth(100);

    // Play and pause share one spot; exactly one of them is visible.
    auto* playSpot = new QGridLayout;
    playSpot->setContentsMargins(0, 0, 0, 0);
    playSpot->addWidget(PlayButton, 0, 0);
    playSpot->addWidget(PauseButton, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(PrevButton);
    buttons->addLayout(playSpot);
    buttons->addWidget(NextButton);
    buttons->addStretch();
    auto* volumeIcon = new QLabel(this);
    volumeIcon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16));
    volumeIcon->setAccessibleName(QStringLiteral("音量"));
    buttons->addWidget(volumeIcon);
    buttons->addWidget(Pvolume);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(PosSlider);
    layout->addLayout(buttons);

    connect(PlayButton, &QPushButton::clicked, &player, &PlaybackControl::PlayButtonClick);
    connect(PauseButton, &QPushButton::clicked, &player, &PlaybackControl::PauseButtonClick);
    connect(PrevButton, &QPushButton::clicked, &player, &PlaybackControl::previousClick);
    connect(NextButton, &QPushButton::clicked, &player, &PlaybackControl::nextClick);
    // Pressing sets the player's seeking flag, which stops the tick from moving the slider under
    // the mouse; the release sends the final value.
    connect(PosSlider, &QSlider::sliderPressed, &player, &PlaybackControl::PosSliderMouseDown);
    connect(PosSlider, &QSlider::sliderReleased, this, [this] { m_player.PosSliderMouseUp(PosSlider->value()); });
    // valueChanged fires for programmatic setValue calls too, so initVolumeSlider's signal writes
    // the same volume back to the engine; PvolumeChange emits nothing, so this does not loop.
    connect(Pvolume, &QSlider::valueChanged, &player, &PlaybackControl::PvolumeChange);

    connect(&player, &PlaybackControl::positionSliderChanged, PosSlider, &QSlider::setValue);
    connect(&player, &PlaybackControl::volumeSliderChanged, Pvolume, &QSlider::setValue);
    connect(&player, &PlaybackControl::playButtonVisibleChanged, this, [this](bool playVisible) {
        PlayButton->setVisible(playVisible);
        PauseButton->setVisible(!playVisible);
    });
}

void PlayerControls::initVolumeSlider()
{
    m_player.initVolumeSlider();
}
