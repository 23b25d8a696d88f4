/*
 * Builds the music page as three columns of fixed-width named areas and puts the player,
 * equaliser, album list and song list widgets into them. Each area is a plain widget with a
 * margin-free vertical layout made by makeArea, and areaLayout gets that layout back when children
 * are added. The upper-left area's height follows the equaliser's stateChanged signal. The
 * schedule, status and settings areas stay empty here and are handed out through the slot
 * accessors. The song list's request for a new album goes straight to the album list.
 */
#include "MusicPage.h"

#include "AlbumListWidget.h"
#include "Equaliser.h"
#include "EqualiserPanel.h"
#include "PlayerControls.h"
#include "PlayerDisplay.h"
#include "SongListWidget.h"
#include "SpectrumPanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Heights of the upper left part: with the equaliser off the band panel is cut off.
constexpr int kUpperHeightOff = 370;
constexpr int kUpperHeightOn = 520;
// Shared fixed width of every area in the left and middle columns; only the song area on the right
// has a free width.
constexpr int kColumnWidth = 362;

// The object name lets stylesheets and lookups find the area; margins are zero and spacing is 2 so
// nested areas add no padding.
QWidget* makeArea(const QString& name, QWidget* parent)
{
    auto* area = new QWidget(parent);
    area->setObjectName(name);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return area;
}

// Gives null for a layout of another type; every area made by makeArea has a QVBoxLayout, so the
// calls here get one.
QVBoxLayout* areaLayout(QWidget* area)
{
    return qobject_cast<QVBoxLayout*>(area->layout());
}
} // namespace

MusicPage::MusicPage(MusicLibrary& library, PlaybackControl& player, Equaliser& equaliser, QWidget* parent)
    : QWidget(parent)
{
    setObjectName("PanMain");
    setAccessibleName("音乐播放");
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(6);

    auto* left = new QVBoxLayout;
    m_upperArea = makeArea("UpperArea", this);
    m_upperArea->setFixedWidth(kColumnWidth);
    // Starts at the off height; after this the height changes only when the equaliser emits
    // stateChanged.
    m_upperArea->setFixedHeight(kUpperHeightOff);
    // Both areas are children of the upper area, so its fixed height clips them.
    QWidget* playerArea = makeArea("PlayerArea", m_upperArea);
    QWidget* eqArea = makeArea("EqArea", m_upperArea);
    areaLayout(m_upperArea)->addWidget(playerArea);
    areaLayout(m_upperArea)->addWidget(eqArea);
    // The stretch keeps the player and equaliser at the top when the upper area is taller than its
    // content.
    areaLayout(m_upperArea)->addStretch();
    m_scheduleArea = makeArea("ScheduleArea", this);
    m_scheduleArea->setFixedWidth(kColumnWidth);
    left->addWidget(m_upperArea);
    // Stretch 1 gives the schedule area all the left column's height below the fixed upper area.
    left->addWidget(m_scheduleArea, 1);

    auto* middle = new QVBoxLayout;
    m_statusArea = makeArea("StatusArea", this);
    m_settingsArea = makeArea("SettingsArea", this);
    QWidget* albumArea = makeArea("AlbumArea", this);
    for (QWidget* w : { m_statusArea, m_settingsArea, albumArea })
        w->setFixedWidth(kColumnWidth);
    middle->addWidget(m_statusArea);
    middle->addWidget(m_settingsArea);
    middle->addWidget(albumArea, 1);

    QWidget* songArea = makeArea("SongArea", this);
    columns->addLayout(left);
    columns->addLayout(middle);
    // Stretch 1 gives the song area all the width the two fixed 362 px columns leave.
    columns->addWidget(songArea, 1);

    // The spectrum stands between the title and the position slider.
    m_playerDisplay = new PlayerDisplay(player, playerArea);
    m_spectrum = new SpectrumPanel(playerArea);
    m_playerControls = new PlayerControls(player, playerArea);
    // Centring keeps the fixed-size display (354 px wide) in the middle of the 362 px column.
    areaLayout(playerArea)->addWidget(m_playerDisplay, 0, Qt::AlignHCenter);
    areaLayout(playerArea)->addWidget(m_spectrum, 0, Qt::AlignHCenter);
    areaLayout(playerArea)->addWidget(m_playerControls);

    m_equaliserPanel = new EqualiserPanel(equaliser, eqArea);
    areaLayout(eqArea)->addWidget(m_equaliserPanel);
    // With this as the context object, the connection ends when the page is destroyed.
    connect(&equaliser, &Equaliser::stateChanged, this,
        [this](bool on) { m_upperArea->setFixedHeight(on ? kUpperHeightOn : kUpperHeightOff); });

    m_albumList = new AlbumListWidget(library, albumArea);
    areaLayout(albumArea)->addWidget(m_albumList);
    m_songList = new SongListWidget(library, player, songArea);
    areaLayout(songArea)->addWidget(m_songList);
    connect(m_songList, &SongListWidget::newAlbumRequested, m_albumList, &AlbumListWidget::newAlbum);
}

void MusicPage::applyLanguage()
{
    m_albumList->applyLanguage();
    m_songList->applyLanguage();
    m_equaliserPanel->applyLanguage();
}
