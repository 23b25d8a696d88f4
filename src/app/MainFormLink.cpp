#include "MainForm.h"

// Stubs until the serial link is wired in.
bool MainForm::zoneCapable() const
{
    return false;
}

void MainForm::setupLink() {}
void MainForm::statusStep() {}
void MainForm::closeLink() {}
void MainForm::applyLinkLanguage() {}
