#pragma once

#include <QString>

// Name of an ID3v1 genre index (0..147, the Winamp list); empty for 148 and above.
QString id3GenreName(int index);
