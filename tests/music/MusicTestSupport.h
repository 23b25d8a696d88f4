/*
 * Shared helpers for the music tests: a fixture points the program folder at a temporary
 * directory, records the text of every message box while answering each with true, and starts a
 * MusicLibrary on a fake audio engine. Its helpers create empty song files that the engine already
 * holds tags for, read and write files, and list the library's titles and numbers from row 1 on.
 * The PrintTo overloads let gtest print Qt strings and lists in failure messages.
 */
#pragma once

#include "FakeAudioEngine.h"
#include "Gbk.h"
#include "Globals.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "TStreamInfo.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable values in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
// A list prints as its items joined by "|" inside brackets, so { "a", "b" } shows as [a|b].
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral("|")).toStdString() << ']';
}

// A program folder of the test's own, the boxes it showed, a fake engine and a library on top.
struct MusicFixture
{
    // Members are constructed in declaration order, so the folder exists before the library
    // starts, and the engine outlives the library that holds a pointer to it.
    QTemporaryDir dir;
    QStringList messages;
    FakeAudioEngine engine;
    MusicLibrary library;

    MusicFixture()
    {
        setExeDir(dir.path());
        setMessageBoxHandler([this](MessageKind, const QString& text) {
            messages << text;
            return true;
        });
        library.setEngine(&engine);
        library.startUp(true);
    }
    // Clears the handler because the lambda captures this; a box shown after the fixture is gone
    // would otherwise write into a destroyed list.
    ~MusicFixture() { setMessageBoxHandler({}); }

    QString playList(const QString& name) const { return SystemInfomation.PlayListDir + name; }

    // A song on disk (empty: the fake engine reads its tags) that the engine knows.
    QString song(
        const QString& relative, const QString& title = {}, const QString& artist = {}, quint32 durationMs = 205000)
    {
        // The file is created empty under music/, and the engine is given the native-separator
        // path, the same string that is returned, so later lookups by that path find the tags.
        const QString path = dir.filePath(QStringLiteral("music/") + relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        TStreamInfo info;
        info.title = title;
        info.artist = artist;
        info.duration = durationMs;
        engine.addFile(QDir::toNativeSeparators(path), info);
        return QDir::toNativeSeparators(path);
    }

    QByteArray fileBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    QStringList titles() const
    {
        QStringList out;
        // songs() is called through a const_cast so these const helpers can use it; rows run from
        // 1 to songCount inclusive.
        const SongList& songs = const_cast<MusicLibrary&>(library).songs();
        for (int row = 1; row <= songs.songCount(); ++row)
            out << songs.title(row);
        return out;
    }

    QStringList numbers() const
    {
        QStringList out;
        const SongList& songs = const_cast<MusicLibrary&>(library).songs();
        for (int row = 1; row <= songs.songCount(); ++row)
            out << songs.cell(SongList::ColNumber, row);
        return out;
    }
};

// '\n' → CR LF, then GBK: a file as an existing installation has it.
inline QByteArray gbkCrlf(const QString& text)
{
    // Each "\n" becomes "\r\n" before GBK encoding, so "a\nb" is written as a CR LF b; a "\r\n"
    // already in the text would become "\r\r\n".
    QString t = text;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return gbk::encode(t);
}
