#pragma once

#include <QImage>

// The artwork behind the spectrum bars: 326 x 101 pixels with transparency, meant to be drawn over the
// display's light-blue fill. Lanes for the 25 bands, a level scale every ten pixels and a soft glare.
QImage spectrumBackgroundPicture();
