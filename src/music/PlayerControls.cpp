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

    // The artwork behind title and time: a dark panel of 354 × 68.
    auto* display = new QWidget(this);
    display->setObjectName(QStringLiteral("PlayerDisplay"));
    display->setFixedSize(354, 68);
    display->setAttribute(Qt::WA_StyledBackground);
    display->setStyleSheet(QStringLiteral("#PlayerDisplay { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                          " stop:0 #24323f, stop:1 #0d1419); border-radius: 4px; }"
                                          " QLabel { color: #9fe0ff; }"));
    Label_Title = new QLabel(display);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAccessibleName(QStringLiteral("歌曲名"));
    QFont titleFont = Label_Title->font();
    titleFont.setPointSize(titleFont.pointSize() + 2);
    Label_Title->setFont(titleFont);
    Label_State = new QLabel(player.stateText(), display);
    Label_State->setObjectName(QStringLiteral("Label_State"));
    Label_State->setAccessibleName(QStringLiteral("播放时间"));
    QFont timeFont = Label_State->font();
    timeFont.setPointSize(timeFont.pointSize() + 8);
    timeFont.setBold(true);
    Label_State->setFont(timeFont);
    auto* displayLayout = new QVBoxLayout(display);
    displayLayout->setContentsMargins(10, 4, 10, 4);
    displayLayout->addWidget(Label_Title);
    displayLayout->addWidget(Label_State, 0, Qt::AlignRight);

    PlayButton = playerButton("PlayButton", QStringLiteral("播放"), QStyle::SP_MediaPlay, this);
    PauseButton = playerButton("PauseButton", QStringLiteral("暂停"), QStyle::SP_MediaPause, this);
    PauseButton->hide();
    PrevButton = playerButton("PrevButton", QStringLiteral("上一首"), QStyle::SP_MediaSkipBackward, this);
    NextButton = playerButton("NextButton", QStringLiteral("下一首"), QStyle::SP_MediaSkipForward, this);

    PosSlider = new PositionSlider(this);
    PosSlider->setObjectName(QStringLiteral("PosSlider"));
    PosSlider->setAccessibleName(QStringLiteral("播放位置"));
    PosSlider->setRange(0, 200);
    Pvolume = new QSlider(Qt::Horizontal, this);
    Pvolume->setObjectName(QStringLiteral("Pvolume"));
    Pvolume->setAccessibleName(QStringLiteral("音量"));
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
    layout->addWidget(display, 0, Qt::AlignHCenter);
    layout->addWidget(PosSlider);
    layout->addLayout(buttons);

    connect(PlayButton, &QPushButton::clicked, &player, &PlaybackControl::PlayButtonClick);
    connect(PauseButton, &QPushButton::clicked, &player, &PlaybackControl::PauseButtonClick);
    connect(PrevButton, &QPushButton::clicked, &player, &PlaybackControl::previousClick);
    connect(NextButton, &QPushButton::clicked, &player, &PlaybackControl::nextClick);
    connect(PosSlider, &QSlider::sliderPressed, &player, &PlaybackControl::PosSliderMouseDown);
    connect(PosSlider, &QSlider::sliderReleased, this, [this] { m_player.PosSliderMouseUp(PosSlider->value()); });
    connect(Pvolume, &QSlider::valueChanged, &player, &PlaybackControl::PvolumeChange);

    connect(&player, &PlaybackControl::titleTextChanged, Label_Title, &QLabel::setText);
    connect(&player, &PlaybackControl::stateTextChanged, Label_State, &QLabel::setText);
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
