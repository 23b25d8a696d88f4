/*
 * Shows the playing song's title and its time as two labels on a fixed-size panel. Both labels
 * start with the player's current texts, because the player signals only changes, and they are
 * then kept in step by its titleTextChanged and stateTextChanged signals.
 */
#include "PlayerDisplay.h"

#include "PlaybackControl.h"

#include <QLabel>
#include <QVBoxLayout>

PlayerDisplay::PlayerDisplay(PlaybackControl& player, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayerDisplay"));
    setAccessibleName(QStringLiteral("播放信息"));
    setFixedSize(354, 68);
    // Without this attribute a plain QWidget subclass does not paint the stylesheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#PlayerDisplay { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                 " stop:0 #24323f, stop:1 #0d1419); border-radius: 4px; }"
                                 " QLabel { color: #9fe0ff; }"));
    Label_Title = new QLabel(player.titleText(), this);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAccessibleName(QStringLiteral("歌曲名"));
    QFont titleFont = Label_Title->font();
    titleFont.setPointSize(titleFont.pointSize() + 2);
    Label_Title->setFont(titleFont);
    Label_State = new QLabel(player.stateText(), this);
    Label_State->setObjectName(QStringLiteral("Label_State"));
    Label_State->setAccessibleName(QStringLiteral("播放时间"));
    QFont timeFont = Label_State->font();
    // The time is drawn 8 points larger and bold, the title 2 points larger.
    timeFont.setPointSize(timeFont.pointSize() + 8);
    timeFont.setBold(true);
    Label_State->setFont(timeFont);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(Label_Title);
    // The time sits right-aligned under the title.
    layout->addWidget(Label_State, 0, Qt::AlignRight);

    connect(&player, &PlaybackControl::titleTextChanged, Label_Title, &QLabel::setText);
    connect(&player, &PlaybackControl::stateTextChanged, Label_State, &QLabel::setText);
}
