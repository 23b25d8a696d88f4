/*
 * Forwards the console's start-up and close steps to the library, the player and the page's
 * spectrum panel. Its only own state is the engine last set, kept so the spectrum's FFT connection
 * can be dropped when the engine changes.
 */
#include "MusicControl.h"

#include "AudioEngine.h"
#include "MusicLibrary.h"
#include "MusicPage.h"
#include "PlaybackControl.h"
#include "SongList.h"
#include "SpectrumBackground.h"
#include "SpectrumPanel.h"

MusicControl::MusicControl(MusicLibrary& library, PlaybackControl& player, MusicPage& page)
    : QObject(&page)
    , m_library(library)
    , m_player(player)
    , m_page(page)
{
    // Entry 0, selected; the stored albums follow at the first show.
    m_library.startUp(false);
}

void MusicControl::layoutSongGrid()
{
    // One width per song-list column, indexed by column number.
    const int widths[SongList::kColumnCount] = { 0, 40, 0, 200, 120, 50 };
    for (int column = 0; column < SongList::kColumnCount; ++column)
        m_library.songs().setColumnWidth(column, widths[column]);
}

void MusicControl::setEngine(AudioEngine* engine)
{
    SpectrumPanel* spectrum = m_page.m_spectrum;
    // The old engine's FFT signal is disconnected first, so the panel is fed by one engine at a
    // time.
    if (m_engine)
        disconnect(m_engine, &AudioEngine::OnNewFFTData, spectrum, &SpectrumPanel::DisplayFFTBand);
    m_engine = engine;
    m_library.setEngine(engine);
    m_player.setEngine(engine);
    // With no engine the spectrum's images are freed, and no slider or spectrum setup follows.
    if (!engine) {
        spectrum->freeImages();
        return;
    }
    m_player.initVolumeSlider();
    spectrum->CreateBasicImage(spectrumBackgroundPicture());
    spectrum->ShowBackground();
    connect(engine, &AudioEngine::OnNewFFTData, spectrum, &SpectrumPanel::DisplayFFTBand);
}

void MusicControl::loadAlbums(std::function<QList<PlanAlbumRef>()> plans)
{
    // The plan source is set before startUp, since refreshing the plan albums there draws on it.
    m_library.store().setPlanSource(std::move(plans));
    m_library.startUp(true);
}

void MusicControl::plansChanged()
{
    m_library.store().followPlanChanges();
}

void MusicControl::planDeleted(const QString& name)
{
    m_library.store().removePlanAlbum(name);
}

void MusicControl::holdAdvance()
{
    m_player.setHoldAdvance(true);
}
