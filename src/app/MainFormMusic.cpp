#include "AlbumListWidget.h"
#include "AudioEngine.h"
#include "MainForm.h"
#include "MusicLibrary.h"
#include "OutputDeviceBox.h"
#include "PlanTable.h"
#include "PlaybackControl.h"
#include "PlayerControls.h"
#include "PlayerDisplay.h"
#include "SongList.h"
#include "SongListWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

void MainForm::setupMusicPage()
{
    // Entry 0, selected; the stored albums follow at the first show.
    m_musicLibrary->startUp(false);

    m_playerDisplay = new PlayerDisplay(*m_player, m_playerArea);
    m_playerControls = new PlayerControls(*m_player, m_playerArea);
    areaLayout(m_playerArea)->addWidget(m_playerDisplay, 0, Qt::AlignHCenter);
    areaLayout(m_playerArea)->addWidget(m_playerControls);

    m_albumList = new AlbumListWidget(*m_musicLibrary, m_albumArea);
    areaLayout(m_albumArea)->addWidget(m_albumList);
    m_songList = new SongListWidget(*m_musicLibrary, *m_player, m_songArea);
    areaLayout(m_songArea)->addWidget(m_songList);
    // Under the transmitter settings: the output chosen is the one wired to the transmitter.
    auto* outputRow = new QHBoxLayout;
    outputRow->setContentsMargins(4, 0, 4, 2);
    OutputDeviceCaption = new QLabel(m_settingsArea);
    OutputDeviceCaption->setObjectName("OutputDeviceCaption");
    OutputDevice = new OutputDeviceBox(m_settingsArea);
    OutputDeviceCaption->setBuddy(OutputDevice);
    outputRow->addWidget(OutputDeviceCaption);
    outputRow->addWidget(OutputDevice, 1);
    areaLayout(m_settingsArea)->addLayout(outputRow);
    connect(m_songList, &SongListWidget::newAlbumRequested, m_albumList, &AlbumListWidget::newAlbum);
    // A plan on air reports a song it skipped in the status bar, not in a box. The device message field would
    // lose it to the next status reply within a second, so it stands over the bar's fields for ten seconds.
    connect(m_player, &PlaybackControl::failedOnAir, this,
        [this](const QString& text) { statusBar()->showMessage(text, 10'000); });
}

void MainForm::layoutSongGrid()
{
    const int widths[SongList::kColumnCount] = { 0, 40, 0, 200, 120, 50 };
    for (int column = 0; column < SongList::kColumnCount; ++column)
        m_musicLibrary->songs().setColumnWidth(column, widths[column]);
}

void MainForm::initVolumeSlider()
{
    // The music page meets the engine here, right after its events are bound.
    m_musicLibrary->setEngine(engine());
    m_player->setEngine(engine());
    m_player->initVolumeSlider();
}

void MainForm::loadAlbums()
{
    if (m_planTable) {
        const PlanTable* plans = m_planTable;
        m_musicLibrary->store().setPlanSource([plans] {
            QList<PlanAlbumRef> refs;
            for (int row = 1; row < plans->rowCount(); ++row)
                refs.append({ plans->cell(PlanTable::ColName, row), plans->cell(PlanTable::ColListName, row) });
            return refs;
        });
        PlaylistStore& store = m_musicLibrary->store();
        connect(m_planTable, &PlanTable::changed, this, [&store] { store.followPlanChanges(); });
        connect(
            m_planTable, &PlanTable::planDeleted, this, [&store](const QString& name) { store.removePlanAlbum(name); });
    }
    m_musicLibrary->startUp(true);
}

void MainForm::holdAdvance()
{
    m_player->setHoldAdvance(true);
}

void MainForm::applyMusicLanguage()
{
    m_albumList->applyLanguage();
    m_songList->applyLanguage();
}
