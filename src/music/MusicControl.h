#pragma once

#include "PlaylistStore.h"

#include <QObject>

#include <functional>

class AudioEngine;
class MusicLibrary;
class MusicPage;
class PlaybackControl;

// The music page's part of the console's start and close beyond its widgets: the default album at
// creation, the song grid's widths, the engine coming and going (the library, the player with its volume
// slider, the spectrum's frames), the stored albums with the schedule's plans among them, and no advance
// to the next song once the window closes.
class MusicControl : public QObject
{
    Q_OBJECT

public:
    MusicControl(MusicLibrary& library, PlaybackControl& player, MusicPage& page);

    // First show: Grid0's column widths.
    void layoutSongGrid();
    // First show, once the audio library is loaded: the volume slider from the engine and the spectrum
    // prepared. nullptr at close, before the engine is freed: the spectrum's pictures go too.
    void setEngine(AudioEngine* engine);
    // First show: the album names, the plans (each a plan album, in the plan table's order) and the
    // default album's songs.
    void loadAlbums(std::function<QList<PlanAlbumRef>()> plans);
    // From the plan table: the plan albums follow its changes and deletions.
    void plansChanged();
    void planDeleted(const QString& name);
    // Close: the song on air plays no further than its end.
    void holdAdvance();

private:
    MusicLibrary& m_library;
    PlaybackControl& m_player;
    MusicPage& m_page;
    AudioEngine* m_engine = nullptr;
};
