#include "MainForm.h"

// Stubs until the equaliser and the spectrum are wired in.
void MainForm::setupEqualiser() {}
void MainForm::prepareSpectrum() {}
void MainForm::freeSpectrum() {}
void MainForm::applyEqualiserLanguage() {}
