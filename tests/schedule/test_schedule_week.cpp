// A whole week of a school's timetable through the schedule runtime and the real playback control, on a
// set clock that moves in whole seconds near every plan boundary and by up to five minutes between them (song
// ends included), over an engine without sound. The ten-second countdown before "$OFF" moves the clock on
// by its ten seconds, as the modal dialog would. The timeline of the week (switching, plan starts and
// ends, songs played and songs skipped, the operator's edits, the clock set forward and back) is compared
// with the table below. A spring-forward day runs the same way in a time zone that has one.
#include "BroadcastCalendar.h"
#include "Delay.h"
#include "FakeAudioEngine.h"
#include "Globals.h"
#include "GridFile.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "NextPlan.h"
#include "PlanListFile.h"
#include "PlanTable.h"
#include "PlaybackControl.h"
#include "ScheduleRuntime.h"
#include "TestClock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {
// 2024-01-01 is a Monday.
const QDate kMonday(2024, 1, 1);
const QStringList kDays { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };

// Song lengths in seconds; "missing" files are not on disk, "broken" ones no decoder plays.
const QList<std::pair<const char*, int>> kSongs { { "bell", 30 }, { "m1", 300 }, { "m2", 300 }, { "news", 295 },
    { "l1", 600 }, { "anthem", 600 }, { "notice", 275 }, { "ex", 600 }, { "n1", 600 }, { "n2", 600 }, { "c1", 300 },
    { "c2", 300 }, { "k1", 300 }, { "k2", 300 }, { "hymn", 600 }, { "chime", 55 }, { "w1", 300 }, { "e", 120 },
    { "broken", 300 }, { "d1", 300 }, { "d2", 300 } };

struct PlanRow
{
    const char* name;
    const char* start;
    const char* end;
    int weekdays; // Mon 1, Tue 2, Wed 4, Thu 8, Fri 16, Sat 32, Sun 64
    QStringList songs;
};

// The timetable: 44 plans, 61 occurrences in the week.
const QList<PlanRow> kTimetable {
    { "Bell 1", "08:00:00", "08:00:30", 31, { "bell" } },
    { "Bell 2", "08:50:00", "08:50:30", 31, { "bell" } },
    { "Bell 3", "09:30:00", "09:30:30", 31, { "bell" } },
    { "Morning music", "07:30:00", "07:40:00", 1, { "m1", "m2" } },
    { "News", "07:40:05", "07:45:00", 1, { "news" } }, // 5 s after Morning music
    { "Lunch music", "12:00:00", "12:10:00", 2, { "l1" } },
    { "Lunch news", "12:10:15", "12:15:00", 2, { "news" } }, // 15 s after Lunch music
    { "Exercise", "10:00:00", "10:10:00", 4, { "missing", "ex" } },
    { "Choir", "15:00:00", "15:10:00", 4, { "c1", "c2" } }, // edited on air: songs turned round, start moved
    { "Night music", "23:50:00", "00:10:00", 4, { "n1", "n2" } }, // into Thursday
    { "Drill", "11:00:00", "11:05:00", 8, { "gone", "broken" } }, // nothing plays
    { "Club", "16:00:00", "16:10:00", 24, { "k1", "k2" } }, // deleted on air on Thursday
    { "Assembly", "08:30:00", "08:40:00", 16, { "anthem" } },
    { "Notices", "08:40:25", "08:45:00", 16, { "notice" } }, // 25 s after Assembly: switched off between
    { "Weekend music", "10:00:00", "10:05:00", 96, { "w1" } },
    { "Sunday service", "09:00:00", "09:10:00", 64, { "hymn" } },
    { "Chime", "00:00:05", "00:01:00", 64, { "chime" } }, // switched on on Saturday night
    { "Evening Mon", "19:00:00", "19:02:00", 1, { "e" } },
    { "Evening Tue", "19:00:00", "19:02:00", 2, { "e" } },
    { "Evening Wed", "19:00:00", "19:02:00", 4, { "e" } },
    { "Evening Thu", "19:00:00", "19:02:00", 8, { "e" } },
    { "Evening Fri", "19:00:00", "19:02:00", 16, { "e" } },
    { "Evening Sat", "19:00:00", "19:02:00", 32, { "e" } },
    { "Evening Sun", "19:00:00", "19:02:00", 64, { "e" } },
    { "Late", "21:00:00", "21:01:00", 31, {} }, // an empty list: silent, switched all the same
    // Each weekday's own afternoon.
    { "Afternoon Mon 1", "13:30:00", "13:30:30", 1, { "bell" } },
    { "Afternoon Mon 2", "14:20:00", "14:20:30", 1, { "bell" } },
    { "Afternoon Mon 3", "15:30:00", "15:30:30", 1, { "bell" } },
    { "Afternoon Tue 1", "13:30:00", "13:30:30", 2, { "bell" } },
    { "Afternoon Tue 2", "14:20:00", "14:20:30", 2, { "bell" } },
    { "Afternoon Tue 3", "15:30:00", "15:30:30", 2, { "bell" } },
    { "Afternoon Wed 1", "13:30:00", "13:30:30", 4, { "bell" } },
    { "Afternoon Wed 2", "14:20:00", "14:20:30", 4, { "bell" } },
    { "Afternoon Wed 3", "15:30:00", "15:30:30", 4, { "bell" } },
    { "Afternoon Thu 1", "13:30:00", "13:30:30", 8, { "bell" } },
    { "Afternoon Thu 2", "14:20:00", "14:20:30", 8, { "bell" } },
    { "Afternoon Thu 3", "15:30:00", "15:30:30", 8, { "bell" } },
    { "Afternoon Fri 1", "13:30:00", "13:30:30", 16, { "bell" } },
    { "Afternoon Fri 2", "14:20:00", "14:20:30", 16, { "bell" } },
    { "Afternoon Fri 3", "15:30:00", "15:30:30", 16, { "bell" } },
    // Saturday's plans follow each other 30 s, 59 s and 61 s after an end; an hour later the clock is set back.
    { "Follow A", "11:00:00", "11:01:00", 32, { "e" } },
    { "Follow B", "11:01:30", "11:02:00", 32, { "e" } },
    { "Follow C", "11:02:59", "11:03:30", 32, { "e" } },
    { "Follow D", "11:04:31", "11:05:00", 32, { "e" } },
};

// What the operator does during the week, and the console's clock jumping 3 s forward and an hour back.
const int kChoirIndex = 8;
const char* const kChoirEdited = "Wed 15:02:00";
const char* const kChoirMovedStart = "Wed 15:03:00";
const char* const kClubDeleted = "Thu 16:02:00";
const QStringList kClockJumps { "Tue 07:59:59", "Tue 11:59:49" };
const char* const kClockSetBack = "Sat 11:59:30";

// The expected timeline. "$ON"/"$OFF" stand for the command sent twice; "-" marks a song skipped.
const char* const kExpected = R"(
Mon 07:29:50 $ON
Mon 07:30:00 start Morning music
Mon 07:30:00 song m1
Mon 07:35:00 song m2
Mon 07:39:55 $ON
Mon 07:40:00 end Morning music
Mon 07:40:05 start News
Mon 07:40:05 song news
Mon 07:45:00 end News
Mon 07:45:10 $OFF
Mon 07:59:50 $ON
Mon 08:00:00 start Bell 1
Mon 08:00:00 song bell
Mon 08:00:30 end Bell 1
Mon 08:00:40 $OFF
Mon 08:49:50 $ON
Mon 08:50:00 start Bell 2
Mon 08:50:00 song bell
Mon 08:50:30 end Bell 2
Mon 08:50:40 $OFF
Mon 09:29:50 $ON
Mon 09:30:00 start Bell 3
Mon 09:30:00 song bell
Mon 09:30:30 end Bell 3
Mon 09:30:40 $OFF
Mon 13:29:50 $ON
Mon 13:30:00 start Afternoon Mon 1
Mon 13:30:00 song bell
Mon 13:30:30 end Afternoon Mon 1
Mon 13:30:40 $OFF
Mon 14:19:50 $ON
Mon 14:20:00 start Afternoon Mon 2
Mon 14:20:00 song bell
Mon 14:20:30 end Afternoon Mon 2
Mon 14:20:40 $OFF
Mon 15:29:50 $ON
Mon 15:30:00 start Afternoon Mon 3
Mon 15:30:00 song bell
Mon 15:30:30 end Afternoon Mon 3
Mon 15:30:40 $OFF
Mon 18:59:50 $ON
Mon 19:00:00 start Evening Mon
Mon 19:00:00 song e
Mon 19:02:00 end Evening Mon
Mon 19:02:10 $OFF
Mon 20:59:50 $ON
Mon 21:00:00 start Late
Mon 21:01:00 end Late
Mon 21:01:10 $OFF

Tue 07:59:50 $ON
Tue 08:00:02 start Bell 1
Tue 08:00:02 song bell
Tue 08:00:30 end Bell 1
Tue 08:00:40 $OFF
Tue 08:49:50 $ON
Tue 08:50:00 start Bell 2
Tue 08:50:00 song bell
Tue 08:50:30 end Bell 2
Tue 08:50:40 $OFF
Tue 09:29:50 $ON
Tue 09:30:00 start Bell 3
Tue 09:30:00 song bell
Tue 09:30:30 end Bell 3
Tue 09:30:40 $OFF
Tue 11:59:52 $ON
Tue 12:00:00 start Lunch music
Tue 12:00:00 song l1
Tue 12:10:00 end Lunch music
Tue 12:10:05 $ON
Tue 12:10:15 start Lunch news
Tue 12:10:15 song news
Tue 12:15:00 end Lunch news
Tue 12:15:10 $OFF
Tue 13:29:50 $ON
Tue 13:30:00 start Afternoon Tue 1
Tue 13:30:00 song bell
Tue 13:30:30 end Afternoon Tue 1
Tue 13:30:40 $OFF
Tue 14:19:50 $ON
Tue 14:20:00 start Afternoon Tue 2
Tue 14:20:00 song bell
Tue 14:20:30 end Afternoon Tue 2
Tue 14:20:40 $OFF
Tue 15:29:50 $ON
Tue 15:30:00 start Afternoon Tue 3
Tue 15:30:00 song bell
Tue 15:30:30 end Afternoon Tue 3
Tue 15:30:40 $OFF
Tue 18:59:50 $ON
Tue 19:00:00 start Evening Tue
Tue 19:00:00 song e
Tue 19:02:00 end Evening Tue
Tue 19:02:10 $OFF
Tue 20:59:50 $ON
Tue 21:00:00 start Late
Tue 21:01:00 end Late
Tue 21:01:10 $OFF

Wed 07:59:50 $ON
Wed 08:00:00 start Bell 1
Wed 08:00:00 song bell
Wed 08:00:30 end Bell 1
Wed 08:00:40 $OFF
Wed 08:49:50 $ON
Wed 08:50:00 start Bell 2
Wed 08:50:00 song bell
Wed 08:50:30 end Bell 2
Wed 08:50:40 $OFF
Wed 09:29:50 $ON
Wed 09:30:00 start Bell 3
Wed 09:30:00 song bell
Wed 09:30:30 end Bell 3
Wed 09:30:40 $OFF
Wed 09:59:50 $ON
Wed 10:00:00 start Exercise
Wed 10:00:00 -missing
Wed 10:00:00 song ex
Wed 10:10:00 end Exercise
Wed 10:10:10 $OFF
Wed 13:29:50 $ON
Wed 13:30:00 start Afternoon Wed 1
Wed 13:30:00 song bell
Wed 13:30:30 end Afternoon Wed 1
Wed 13:30:40 $OFF
Wed 14:19:50 $ON
Wed 14:20:00 start Afternoon Wed 2
Wed 14:20:00 song bell
Wed 14:20:30 end Afternoon Wed 2
Wed 14:20:40 $OFF
Wed 14:59:50 $ON
Wed 15:00:00 start Choir
Wed 15:00:00 song c1
Wed 15:02:00 edit Choir
Wed 15:05:00 song c2
Wed 15:10:00 end Choir
Wed 15:10:10 $OFF
Wed 15:29:50 $ON
Wed 15:30:00 start Afternoon Wed 3
Wed 15:30:00 song bell
Wed 15:30:30 end Afternoon Wed 3
Wed 15:30:40 $OFF
Wed 18:59:50 $ON
Wed 19:00:00 start Evening Wed
Wed 19:00:00 song e
Wed 19:02:00 end Evening Wed
Wed 19:02:10 $OFF
Wed 20:59:50 $ON
Wed 21:00:00 start Late
Wed 21:01:00 end Late
Wed 21:01:10 $OFF
Wed 23:49:50 $ON
Wed 23:50:00 start Night music
Wed 23:50:00 song n1

Thu 00:00:00 song n2
Thu 00:10:00 end Night music
Thu 00:10:10 $OFF
Thu 07:59:50 $ON
Thu 08:00:00 start Bell 1
Thu 08:00:00 song bell
Thu 08:00:30 end Bell 1
Thu 08:00:40 $OFF
Thu 08:49:50 $ON
Thu 08:50:00 start Bell 2
Thu 08:50:00 song bell
Thu 08:50:30 end Bell 2
Thu 08:50:40 $OFF
Thu 09:29:50 $ON
Thu 09:30:00 start Bell 3
Thu 09:30:00 song bell
Thu 09:30:30 end Bell 3
Thu 09:30:40 $OFF
Thu 10:59:50 $ON
Thu 11:00:00 start Drill
Thu 11:00:00 -gone
Thu 11:00:00 -broken
Thu 11:05:00 end Drill
Thu 11:05:10 $OFF
Thu 13:29:50 $ON
Thu 13:30:00 start Afternoon Thu 1
Thu 13:30:00 song bell
Thu 13:30:30 end Afternoon Thu 1
Thu 13:30:40 $OFF
Thu 14:19:50 $ON
Thu 14:20:00 start Afternoon Thu 2
Thu 14:20:00 song bell
Thu 14:20:30 end Afternoon Thu 2
Thu 14:20:40 $OFF
Thu 15:29:50 $ON
Thu 15:30:00 start Afternoon Thu 3
Thu 15:30:00 song bell
Thu 15:30:30 end Afternoon Thu 3
Thu 15:30:40 $OFF
Thu 15:59:50 $ON
Thu 16:00:00 start Club
Thu 16:00:00 song k1
Thu 16:02:00 delete Club
Thu 16:05:00 song k2
Thu 16:10:00 end Club
Thu 16:10:10 $OFF
Thu 18:59:50 $ON
Thu 19:00:00 start Evening Thu
Thu 19:00:00 song e
Thu 19:02:00 end Evening Thu
Thu 19:02:10 $OFF
Thu 20:59:50 $ON
Thu 21:00:00 start Late
Thu 21:01:00 end Late
Thu 21:01:10 $OFF

Fri 07:59:50 $ON
Fri 08:00:00 start Bell 1
Fri 08:00:00 song bell
Fri 08:00:30 end Bell 1
Fri 08:00:40 $OFF
Fri 08:29:50 $ON
Fri 08:30:00 start Assembly
Fri 08:30:00 song anthem
Fri 08:40:00 end Assembly
Fri 08:40:15 $ON
Fri 08:40:25 start Notices
Fri 08:40:25 song notice
Fri 08:45:00 end Notices
Fri 08:45:10 $OFF
Fri 08:49:50 $ON
Fri 08:50:00 start Bell 2
Fri 08:50:00 song bell
Fri 08:50:30 end Bell 2
Fri 08:50:40 $OFF
Fri 09:29:50 $ON
Fri 09:30:00 start Bell 3
Fri 09:30:00 song bell
Fri 09:30:30 end Bell 3
Fri 09:30:40 $OFF
Fri 13:29:50 $ON
Fri 13:30:00 start Afternoon Fri 1
Fri 13:30:00 song bell
Fri 13:30:30 end Afternoon Fri 1
Fri 13:30:40 $OFF
Fri 14:19:50 $ON
Fri 14:20:00 start Afternoon Fri 2
Fri 14:20:00 song bell
Fri 14:20:30 end Afternoon Fri 2
Fri 14:20:40 $OFF
Fri 15:29:50 $ON
Fri 15:30:00 start Afternoon Fri 3
Fri 15:30:00 song bell
Fri 15:30:30 end Afternoon Fri 3
Fri 15:30:40 $OFF
Fri 18:59:50 $ON
Fri 19:00:00 start Evening Fri
Fri 19:00:00 song e
Fri 19:02:00 end Evening Fri
Fri 19:02:10 $OFF
Fri 20:59:50 $ON
Fri 21:00:00 start Late
Fri 21:01:00 end Late
Fri 21:01:10 $OFF

Sat 09:59:50 $ON
Sat 10:00:00 start Weekend music
Sat 10:00:00 song w1
Sat 10:05:00 end Weekend music
Sat 10:05:10 $OFF
Sat 10:59:50 $ON
Sat 11:00:00 start Follow A
Sat 11:00:00 song e
Sat 11:01:00 end Follow A
Sat 11:01:20 $ON
Sat 11:01:30 start Follow B
Sat 11:01:30 song e
Sat 11:02:00 end Follow B
Sat 11:02:49 $ON
Sat 11:02:59 start Follow C
Sat 11:02:59 song e
Sat 11:03:30 end Follow C
Sat 11:03:40 $OFF
Sat 11:04:21 $ON
Sat 11:04:31 start Follow D
Sat 11:04:31 song e
Sat 11:05:00 end Follow D
Sat 11:05:10 $OFF
Sat 11:59:30 clock set back an hour
Sat 18:59:50 $ON
Sat 19:00:00 start Evening Sat
Sat 19:00:00 song e
Sat 19:02:00 end Evening Sat
Sat 19:02:10 $OFF
Sat 23:59:55 $ON

Sun 00:00:05 start Chime
Sun 00:00:05 song chime
Sun 00:01:00 end Chime
Sun 00:01:10 $OFF
Sun 08:59:50 $ON
Sun 09:00:00 start Sunday service
Sun 09:00:00 song hymn
Sun 09:10:00 end Sunday service
Sun 09:10:10 $OFF
Sun 09:59:50 $ON
Sun 10:00:00 start Weekend music
Sun 10:00:00 song w1
Sun 10:05:00 end Weekend music
Sun 10:05:10 $OFF
Sun 18:59:50 $ON
Sun 19:00:00 start Evening Sun
Sun 19:00:00 song e
Sun 19:02:00 end Evening Sun
Sun 19:02:10 $OFF
)";

// A year of a school's broadcast calendar, in three stretches of it: the winter bell, a Sunday that runs as
// Monday before the Spring Festival week without broadcast and one after it, the summer bell taking over
// on 05-01, the winter bell back on 10-01. A Friday night plan is followed on by Saturday's early plan,
// and runs into the festival's first day with its end and "$OFF"; the Monday chime at 00:00:05 is
// switched on the evening before only when that Monday has broadcast.
const QList<PlanRow> kYearTimetable {
    { "Bell summer", "07:30:00", "07:30:30", 31, { "bell" } }, // 05-01..09-30, every year
    { "Bell winter", "08:00:00", "08:00:30", 31, { "bell" } }, // 10-01..04-30, every year
    { "Sunday service", "09:00:00", "09:10:00", 64, { "hymn" } },
    { "Night", "23:50:00", "00:10:00", 16, { "n1", "n2" } },
    { "Chime", "00:00:05", "00:01:00", 1, { "chime" } },
    // 30 s after Night's end: on a Saturday with broadcast it keeps the transmitter on, on the festival's
    // first day it does not run and Night switches off.
    { "Early", "00:10:30", "00:11:00", 32, { "e" } },
};
const QList<std::pair<const char*, const char*>> kYearStretches { { "2024-02-02 12:00:00", "2024-02-19 12:00:00" },
    { "2024-04-30 00:00:00", "2024-05-02 00:00:00" }, { "2024-09-29 00:00:00", "2024-10-02 00:00:00" } };

const char* const kYearExpected = R"(
2024-02-02 23:49:50 $ON
2024-02-02 23:50:00 start Night
2024-02-02 23:50:00 song n1
2024-02-03 00:00:00 song n2
2024-02-03 00:10:00 end Night
2024-02-03 00:10:20 $ON
2024-02-03 00:10:30 start Early
2024-02-03 00:10:30 song e
2024-02-03 00:11:00 end Early
2024-02-03 00:11:10 $OFF
2024-02-03 23:59:55 $ON
2024-02-04 00:00:05 start Chime
2024-02-04 00:00:05 song chime
2024-02-04 00:01:00 end Chime
2024-02-04 00:01:10 $OFF
2024-02-04 07:59:50 $ON
2024-02-04 08:00:00 start Bell winter
2024-02-04 08:00:00 song bell
2024-02-04 08:00:30 end Bell winter
2024-02-04 08:00:40 $OFF
2024-02-04 23:59:55 $ON
2024-02-05 00:00:05 start Chime
2024-02-05 00:00:05 song chime
2024-02-05 00:01:00 end Chime
2024-02-05 00:01:10 $OFF
2024-02-05 07:59:50 $ON
2024-02-05 08:00:00 start Bell winter
2024-02-05 08:00:00 song bell
2024-02-05 08:00:30 end Bell winter
2024-02-05 08:00:40 $OFF
2024-02-06 07:59:50 $ON
2024-02-06 08:00:00 start Bell winter
2024-02-06 08:00:00 song bell
2024-02-06 08:00:30 end Bell winter
2024-02-06 08:00:40 $OFF
2024-02-07 07:59:50 $ON
2024-02-07 08:00:00 start Bell winter
2024-02-07 08:00:00 song bell
2024-02-07 08:00:30 end Bell winter
2024-02-07 08:00:40 $OFF
2024-02-08 07:59:50 $ON
2024-02-08 08:00:00 start Bell winter
2024-02-08 08:00:00 song bell
2024-02-08 08:00:30 end Bell winter
2024-02-08 08:00:40 $OFF
2024-02-09 07:59:50 $ON
2024-02-09 08:00:00 start Bell winter
2024-02-09 08:00:00 song bell
2024-02-09 08:00:30 end Bell winter
2024-02-09 08:00:40 $OFF
2024-02-09 23:49:50 $ON
2024-02-09 23:50:00 start Night
2024-02-09 23:50:00 song n1
2024-02-10 00:00:00 song n2
2024-02-10 00:10:00 end Night
2024-02-10 00:10:10 $OFF
2024-02-17 23:59:55 $ON
2024-02-18 00:00:05 start Chime
2024-02-18 00:00:05 song chime
2024-02-18 00:01:00 end Chime
2024-02-18 00:01:10 $OFF
2024-02-18 07:59:50 $ON
2024-02-18 08:00:00 start Bell winter
2024-02-18 08:00:00 song bell
2024-02-18 08:00:30 end Bell winter
2024-02-18 08:00:40 $OFF
2024-02-18 23:59:55 $ON
2024-02-19 00:00:05 start Chime
2024-02-19 00:00:05 song chime
2024-02-19 00:01:00 end Chime
2024-02-19 00:01:10 $OFF
2024-02-19 07:59:50 $ON
2024-02-19 08:00:00 start Bell winter
2024-02-19 08:00:00 song bell
2024-02-19 08:00:30 end Bell winter
2024-02-19 08:00:40 $OFF

2024-04-30 07:59:50 $ON
2024-04-30 08:00:00 start Bell winter
2024-04-30 08:00:00 song bell
2024-04-30 08:00:30 end Bell winter
2024-04-30 08:00:40 $OFF
2024-05-01 07:29:50 $ON
2024-05-01 07:30:00 start Bell summer
2024-05-01 07:30:00 song bell
2024-05-01 07:30:30 end Bell summer
2024-05-01 07:30:40 $OFF

2024-09-29 08:59:50 $ON
2024-09-29 09:00:00 start Sunday service
2024-09-29 09:00:00 song hymn
2024-09-29 09:10:00 end Sunday service
2024-09-29 09:10:10 $OFF
2024-09-29 23:59:55 $ON
2024-09-30 00:00:05 start Chime
2024-09-30 00:00:05 song chime
2024-09-30 00:01:00 end Chime
2024-09-30 00:01:10 $OFF
2024-09-30 07:29:50 $ON
2024-09-30 07:30:00 start Bell summer
2024-09-30 07:30:00 song bell
2024-09-30 07:30:30 end Bell summer
2024-09-30 07:30:40 $OFF
2024-10-01 07:59:50 $ON
2024-10-01 08:00:00 start Bell winter
2024-10-01 08:00:00 song bell
2024-10-01 08:00:30 end Bell winter
2024-10-01 08:00:40 $OFF
)";

// "Mon 07:29:50" in the week, "2024-03-31 01:59:50" outside it.
QDateTime moment(const QString& dayAndTime)
{
    const qsizetype space = dayAndTime.indexOf(u' ');
    const QString day = dayAndTime.left(space);
    const QDate date = kDays.contains(day) ? kMonday.addDays(kDays.indexOf(day)) : QDate::fromString(day, Qt::ISODate);
    return QDateTime(date, QTime::fromString(dayAndTime.mid(space + 1), "HH:mm:ss"));
}

QString label(const QDateTime& at)
{
    const qint64 day = kMonday.daysTo(at.date());
    return (day >= 0 && day < 7 ? kDays.at(day) : at.date().toString(Qt::ISODate)) + u' ' + at.toString("HH:mm:ss");
}

QStringList lines(const char* text)
{
    QStringList result;
    for (const QString& line : QString(text).split('\n')) {
        if (!line.isEmpty())
            result << line;
    }
    return result;
}

QString listName(int index)
{
    return QString("202401010000%1").arg(index, 2, 10, QChar('0'));
}

// The console's side of the schedule, recording the timeline.
class Console : public TransmitterSwitch, public PlanPlayer, public SwitchOffCountdown
{
public:
    Console(TestClock& clock, FakeAudioEngine& engine, PlaybackControl& player)
        : m_clock(clock)
        , m_engine(engine)
        , m_player(player)
    {
    }

    void record(const QString& event)
    {
        const QString line = label(m_clock.now()) + u' ' + event;
        if (timeline.isEmpty() || timeline.last() != line)
            timeline << line;
    }

    void switchTransmitter(bool on, Written written) override
    {
        commandsSent += 2;
        record(on ? "$ON" : "$OFF");
        if (written)
            written(true);
    }
    void setHoldAdvance(bool hold) override { m_player.setHoldAdvance(hold); }
    void playPlanAlbum(const QString& album, int planOrder) override
    {
        m_plan = album.mid(1);
        record("start " + m_plan);
        m_player.setOnAir(true);
        m_player.setPlanOrder(planOrder);
        m_player.PlaySong(PlaybackControl::psAlbum, 0, album);
    }
    quint32 volume() const override { return m_engine.Volume(); }
    void setVolume(quint32 volume) override { m_engine.SetVolume(volume); }
    void stopPlayback() override
    {
        record("end " + m_plan);
        m_engine.Stop();
        m_player.setPlayButtonVisible(true);
        m_player.setOnAir(false);
    }
    quint32 sliderVolume() const override { return 200; }
    // The modal countdown: ten seconds pass without a tick.
    bool proceed() override
    {
        m_clock.set(m_clock.now().addSecs(10));
        return true;
    }

    QStringList timeline;
    int commandsSent = 0;

private:
    TestClock& m_clock;
    FakeAudioEngine& m_engine;
    PlaybackControl& m_player;
    QString m_plan;
};
} // namespace

class TestScheduleWeek : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    TestClock m_clock;
    std::unique_ptr<FakeAudioEngine> m_engine;
    std::unique_ptr<MusicLibrary> m_library;
    std::unique_ptr<PlaybackControl> m_player;
    std::unique_ptr<PlanTable> m_table;
    std::unique_ptr<BroadcastCalendar> m_calendar;
    std::unique_ptr<Console> m_console;
    std::unique_ptr<ScheduleRuntime> m_runtime;

    int rowOf(const QString& name) const
    {
        for (int row = 1; row < m_table->rowCount(); ++row) {
            if (m_table->cell(PlanTable::ColName, row) == name)
                return row;
        }
        return 0;
    }

    QString songPath(const QString& name) const { return m_dir->filePath("music/" + name + ".mp3"); }

    void writeList(const QString& path, const QStringList& songs)
    {
        GridTable list(6, int(songs.size()) + 1);
        for (int row = 1; row <= songs.size(); ++row) {
            list.setCell(1, row, QString::number(row));
            list.setCell(2, row, songPath(songs.at(row - 1)));
            list.setCell(3, row, songs.at(row - 1));
        }
        QVERIFY(GridFile::save(path, list));
    }

    // The songs, the plans with their lists, the default album (which must never go on air during a
    // plan), the music page's plan albums following the table as in the main window, and the schedule.
    void setUpConsole(const QList<PlanRow>& plans)
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_engine = std::make_unique<FakeAudioEngine>();
        setExeDir(m_dir->path());
        setLanguageFlag(1);
        clearShutdownRequest();
        setMessageBoxHandler([](MessageKind, const QString&) { return true; }); // the operator's OKs
        QVERIFY(QDir().mkpath(m_dir->filePath("music")));
        for (const auto& [name, seconds] : kSongs) {
            QFile file(songPath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            TStreamInfo info;
            info.title = name;
            info.duration = quint32(seconds) * 1000;
            if (QString(name) == "broken")
                m_engine->addUnplayableFile(songPath(name), info);
            else
                m_engine->addFile(songPath(name), info);
        }

        m_library = std::make_unique<MusicLibrary>();
        m_library->setEngine(m_engine.get());
        m_player = std::make_unique<PlaybackControl>(*m_library);
        m_player->setEngine(m_engine.get());
        m_table = std::make_unique<PlanTable>();
        m_table->load();
        m_calendar = std::make_unique<BroadcastCalendar>();
        QVERIFY(m_calendar->load()); // no file: every day runs as itself
        for (int i = 0; i < plans.size(); ++i) {
            const PlanRow& p = plans.at(i);
            writeList(PlanListFile::path(listName(i)), p.songs);
            QVERIFY(
                m_table->addPlan({ p.name, p.start, p.end, PlaybackControl::poSequential, p.weekdays, listName(i) }));
        }
        writeList(PlaylistStore::folder() + "0000.lst", { "d1", "d2" });
        PlaylistStore& store = m_library->store();
        const PlanTable* table = m_table.get();
        store.setPlanSource([table] {
            QList<PlanAlbumRef> refs;
            for (int row = 1; row < table->rowCount(); ++row)
                refs.append({ table->cell(PlanTable::ColName, row), table->cell(PlanTable::ColListName, row) });
            return refs;
        });
        connect(m_table.get(), &PlanTable::changed, this, [&store] { store.followPlanChanges(); });
        connect(m_table.get(), &PlanTable::planDeleted, this,
            [&store](const QString& name) { store.removePlanAlbum(name); });
        m_library->startUp(true);

        m_console = std::make_unique<Console>(m_clock, *m_engine, *m_player);
        connect(m_player.get(), &PlaybackControl::failedUnattended, this,
            [this](const QString& text) { m_console->record("-" + QFileInfo(text).baseName()); });
        m_runtime = std::make_unique<ScheduleRuntime>(*m_table, *m_calendar, *m_console, *m_console, *m_console);
        m_runtime->scheduleSwitch().setOn(true);
        m_runtime->setFadePause([](quint32) {});
    }

    // The main tick from `from` to `to`: whole-second ticks from 25 s before to 25 s after every start,
    // end, operator action and clock jump, and up to five minutes apart between them (song ends
    // included). An action runs at its moment, before that tick; a jump moves the clock after it.
    void runTimeline(const QDateTime& from, const QDateTime& to, const QHash<QString, std::function<void()>>& actions,
        QHash<QString, int> jumps, const QStringList& moreBoundaries = {})
    {
        QList<QDateTime> boundaries;
        for (const QString& at : actions.keys() + jumps.keys() + moreBoundaries)
            boundaries << moment(at);
        for (QDate day = from.date().addDays(-1); day <= to.date(); day = day.addDays(1)) {
            for (const NextPlan& plan : NextPlan::onDay(m_table->grid(), *m_calendar, day))
                boundaries << plan.start << plan.end;
        }
        std::sort(boundaries.begin(), boundaries.end());
        QDateTime songEnds;
        QString opened;
        for (QDateTime t = from; t < to;) {
            m_clock.set(t);
            if (const auto action = actions.constFind(label(t)); action != actions.cend())
                (*action)();
            // A song that reached its end stops first, then the schedule and playback steps.
            if (m_engine->Mode() == pmPlaying && songEnds.isValid() && t >= songEnds)
                m_engine->finishItem();
            m_runtime->runSteps();
            m_player->playbackStep();
            for (const QString& call : m_engine->calls()) {
                if (call.startsWith("Open("))
                    opened = call.mid(5).chopped(1);
                if (call == "Play") {
                    m_console->record("song " + QFileInfo(opened).baseName());
                    songEnds = m_clock.now().addMSecs(m_engine->PlayLength());
                }
            }
            m_engine->clearCalls();

            const QDateTime now = m_clock.now(); // after a countdown, ten seconds on
            // Each jump once: a clock set back passes its moment again.
            const int jump = jumps.take(label(now));
            QDateTime next = now.addSecs(jump + 1);
            if (jump < 0) {
                m_console->record("clock set back an hour");
                next = now.addSecs(jump);
            }
            const auto near = std::lower_bound(boundaries.begin(), boundaries.end(), now.addSecs(-25));
            if (near == boundaries.end() || *near > now.addSecs(25)) {
                next = now.addSecs(300);
                if (near != boundaries.end())
                    next = std::min(next, near->addSecs(-25));
                if (m_engine->Mode() == pmPlaying && songEnds > now)
                    next = std::min(next, songEnds);
            }
            t = next;
        }
    }

    void compareTimeline(const QStringList& expected)
    {
        const QStringList& timeline = m_console->timeline;
        for (qsizetype i = 0; i < std::max(expected.size(), timeline.size()); ++i) {
            const QString want = expected.value(i, "(nothing)");
            const QString got = timeline.value(i, "(nothing)");
            QVERIFY2(
                want == got, qPrintable(QString("line %1: expected \"%2\", got \"%3\"").arg(i + 1).arg(want, got)));
        }
    }

private slots:
    void cleanup()
    {
        setMessageBoxHandler({});
        m_runtime.reset();
        m_console.reset();
        m_player.reset();
        m_calendar.reset();
        m_table.reset();
        m_library.reset();
        m_engine.reset();
        m_dir.reset();
    }

    void aWeekOnAir()
    {
        setUpConsole(kTimetable);
        const QHash<QString, std::function<void()>> actions {
            { kChoirEdited,
                [this] {
                    // Songs turned round and the start moved into the span: nothing of it changes the plan on air.
                    m_console->record("edit Choir");
                    const int row = rowOf("Choir");
                    writeList(PlanListFile::path(listName(kChoirIndex)), { "c2", "c1" });
                    PlanTable::Plan plan = m_table->plan(row);
                    plan.start = "15:03:00";
                    QVERIFY(m_table->modifyPlan(row, plan));
                } },
            { kClubDeleted,
                [this] {
                    m_console->record("delete Club");
                    QVERIFY(m_table->deletePlan(rowOf("Club"), PlanTable::DeleteCommand::MenuEntry));
                } },
        };
        QHash<QString, int> jumps { { kClockSetBack, -3600 } };
        for (const QString& at : kClockJumps)
            jumps.insert(at, 2);
        runTimeline(QDateTime(kMonday, QTime(0, 0)), QDateTime(kMonday.addDays(7), QTime(0, 0)), actions, jumps,
            { kChoirMovedStart });
        const QStringList expected = lines(kExpected);
        compareTimeline(expected);
        // Every command went out twice.
        QCOMPARE(m_console->commandsSent, int(expected.filter(QRegularExpression(" \\$(ON|OFF)$")).size()) * 2);

        // Read off the timeline alone: every end is followed by "$OFF" before the next start, unless that start
        // is less than a minute after the end, and then there is no "$OFF" in between.
        QDateTime lastEnd;
        bool offSinceEnd = false;
        for (const QString& line : m_console->timeline) {
            const QDateTime at = moment(line.left(12));
            const QString event = line.mid(13);
            if (event.startsWith("end ")) {
                lastEnd = at;
                offSinceEnd = false;
            } else if (event == "$OFF") {
                offSinceEnd = true;
            } else if (event.startsWith("start ") && lastEnd.isValid()) {
                QVERIFY2(offSinceEnd == (lastEnd.secsTo(at) >= ScheduleRuntime::kFollowOnSeconds), qPrintable(line));
                lastEnd = QDateTime();
            }
        }
    }

    // The calendar through the runtime: rules, seasons, the midnight rules and the follow-on rule as the
    // timeline shows them (days without broadcast leave no line).
    void aYearOfTheCalendar()
    {
        setUpConsole(kYearTimetable);
        QVERIFY(m_calendar->setSeason(listName(0), DateSpan(QDate(2000, 5, 1), QDate(2000, 9, 30), true)));
        QVERIFY(m_calendar->setSeason(listName(1), DateSpan(QDate(2000, 10, 1), QDate(2000, 4, 30), true)));
        QVERIFY(m_calendar->setRules({ { "春节", DateSpan(QDate(2024, 2, 10), QDate(2024, 2, 17), false), 0 },
            { "调休上班", DateSpan::oneDay(QDate(2024, 2, 4)), 1 },
            { "调休上班", DateSpan::oneDay(QDate(2024, 2, 18)), 1 } }));
        for (const auto& [from, to] : kYearStretches)
            runTimeline(moment(from), moment(to), {}, {});
        compareTimeline(lines(kYearExpected));
    }

    // Europe's clocks go from 02:00 to 03:00 on 2024-03-31, a Sunday. A plan starting in the skipped hour
    // starts at 03:00 (switched on ten seconds before, at 01:59:50); one wholly inside it has no time on air.
    void aSpringForwardDay()
    {
#ifdef Q_OS_UNIX
        if (!QFile::exists("/usr/share/zoneinfo/Europe/Berlin"))
            QSKIP("no Europe/Berlin time zone here");
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const QList<PlanRow> plans { { "Spring", "02:30:00", "03:30:00", 64, { "e" } },
            { "Gone", "02:10:00", "02:40:00", 64, { "e" } } };
        setUpConsole(plans);
        runTimeline(moment("2024-03-31 00:00:00"), moment("2024-03-31 06:00:00"), {}, {});
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        compareTimeline({ "2024-03-31 01:59:50 $ON", "2024-03-31 03:00:00 start Spring", "2024-03-31 03:00:00 song e",
            "2024-03-31 03:30:00 end Spring", "2024-03-31 03:30:10 $OFF" });
#else
        QSKIP("the time zone is set through TZ");
#endif
    }
};

QTEST_GUILESS_MAIN(TestScheduleWeek)
#include "test_schedule_week.moc"
