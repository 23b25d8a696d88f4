#pragma once

#include <QString>

// The fifteen entries of the preset box. Entry 0 is the user's own curve, kept in Setting.ini; the
// others are fixed. Values are slider positions in dB for bands 1 ... 10, as comma-separated text.
namespace EqualiserPresets {

constexpr int Count = 15;
constexpr int Custom = 0;
constexpr int Recommended = 1;

// Caption of an entry in the active language (texts 10056 ... 10070).
QString caption(int index);
// The values of a fixed entry 1 ... 14; empty for any other index.
QString values(int index);

// [SONG] 自定义: the custom curve, "0,0,0,0,0,0,0,0,0,0" when the file or key is missing.
QString readCustomCurve();
// Returns false (the operator has been told) when Setting.ini cannot be written.
bool writeCustomCurve(const QString& curve);

} // namespace EqualiserPresets
