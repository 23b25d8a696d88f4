#pragma once

#include <QString>
#include <QStringList>

// A save killed between writing its temporary file and renaming it over the real one leaves the
// temporary file behind ("Setting.ini.a1B2c3"). Nothing reads them, but months of power cuts would
// pile them up. Removes, in folder, only files named as such a leftover of a file matching one of
// savedFilePatterns (wildcards, e.g. "*.lst"): the saved name, a dot and six letters or digits.
// Returns how many were removed.
int removeStaleSaveFiles(const QString& folder, const QStringList& savedFilePatterns);

// The leftovers beside the settings files, the song lists and the broadcast calendar of the program's folder.
int removeStaleSaveFiles();
