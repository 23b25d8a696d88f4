#include "MainForm.h"

// Stubs until the audio engine is wired in.
bool MainForm::createEngine()
{
    return false;
}

void MainForm::bindEngineEvents() {}
void MainForm::fadeOutAndFreeEngine() {}

bool MainForm::engineReady() const
{
    return false;
}
