#include "MainForm.h"

// Stubs until the music page is wired in.
void MainForm::setupMusicPage() {}
void MainForm::layoutSongGrid() {}
void MainForm::initVolumeSlider() {}
void MainForm::loadAlbums() {}
void MainForm::holdAdvance() {}
void MainForm::playbackSteps() {}
void MainForm::applyMusicLanguage() {}
