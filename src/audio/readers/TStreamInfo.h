#pragma once

#include <QString>
#include <QtGlobal>

// What the engine knows of an audio item: format values from the file's headers and the tag texts.
// A default-constructed record is the cleared record (texts empty, numbers 0, 16 bits per sample).
struct TStreamInfo
{
    QString fileName; // path or URL
    quint32 fileSize = 0; // bytes
    quint32 sampleRate = 0; // Hz
    quint32 bitRate = 0; // kbit/s
    quint16 bitsPerSample = 16;
    quint32 duration = 0; // ms
    quint16 channels = 0; // 1 mono, 2 stereo
    QString title;
    QString artist;
    QString album;
    QString year;
    QString genre;
    quint8 genreId = 0; // ID3v1 genre index
    quint8 track = 0;
    QString comment;

    bool operator==(const TStreamInfo&) const = default;
};
