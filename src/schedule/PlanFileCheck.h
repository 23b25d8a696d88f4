#pragma once

#include "PlanTable.h"

#include <QList>
#include <QString>

#include <functional>

// What keeps a plan's song from playing: the song's own file, or the plan's song list as a whole.
enum class PlanFileFault { None, Missing, Unreadable, ListUnreadable, NoSongs };

struct PlanFileIssue
{
    QString plan;
    QString start; // as the table holds it
    QString file; // the song's path; for a fault of the list, the list's file
    PlanFileFault fault = PlanFileFault::None;
};

// Checks the files of plans' song lists as the player will meet them at the plan's start: a local file
// must exist and its format must read, as the player reads it before opening it. Names the player opens
// as internet streams are left alone: whether a station answers now says little about later. Reads the
// disk, which may not answer for a long time: PlanFileChecker runs it apart from the window's thread.
class PlanFileCheck
{
public:
    // None, Missing or Unreadable for one song path.
    using FileTest = std::function<PlanFileFault(const QString& path)>;

    explicit PlanFileCheck(FileTest test = testFile);

    // The file exists and the console's stream info reader finds it valid.
    static PlanFileFault testFile(const QString& path);
    // The prefixes the player takes for a URL (exact, case-sensitive).
    static bool isStream(const QString& name);
    // The fault in the console's language.
    static QString faultText(PlanFileFault fault);

    // The faults of one plan, in song order; empty when all its songs can play.
    QList<PlanFileIssue> checkPlan(const PlanTable::Plan& plan) const;
    // The faults of every plan, in the given order.
    QList<PlanFileIssue> checkAll(const QList<PlanTable::Plan>& plans) const;

private:
    FileTest m_test;
};
