#pragma once

#include <QString>

// The texts of a tag block that the audio library hands over once an internet file stream has finished
// downloading (MpegAudioReader::readTagBlock).
struct TMpegTagInfo
{
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    int track = 0;
    QString genre;
};
