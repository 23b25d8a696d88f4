#include "MainForm.h"

// Stubs until the zone panel and schemes are wired in.
void MainForm::setupSchemeBox() {}
void MainForm::buildZonePanel() {}
void MainForm::loadCurrentScheme() {}
void MainForm::layoutZonePanel() {}
void MainForm::saveSchemeBox() {}
void MainForm::applyZonesLanguage() {}
