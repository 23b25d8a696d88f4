/*
 * Checks that IcsImport::read turns the all-day events of an iCalendar byte array into day rules
 * without broadcast, counts the events it leaves out, and reports an error instead of rules when
 * the bytes are not a calendar or hold no all-day date. Each case wraps its events in calendar()
 * and compares the Result's rules, leftOut and error.
 */
#include "IcsImport.h"
#include "LangText.h"

#include <gtest/gtest.h>

namespace {
// Puts the given event text between the calendar's opening lines and its END line, with CRLF line
// ends.
QByteArray calendar(const char* events)
{
    return QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//holidays//CN\r\n") + events
        + "END:VCALENDAR\r\n";
}

// A span tied to its years, not repeated every year.
DateSpan dated(QDate from, QDate to)
{
    return DateSpan(from, to, false);
}
} // namespace

TEST(IcsImport, AllDayEventsBecomeDaysWithoutBroadcast)
{
    setLanguageFlag(1);
    // Worked cases: an exclusive DTEND of 20261008 gives Sept 30 to Oct 7, and DURATION P5D from
    // May 1 gives May 1 to May 5. The folded line "  假期" loses its CRLF and one leading space,
    // which leaves "国庆节 假期".
    const IcsImport::Result result = IcsImport::read(calendar(
        // one day, the end being the day after
        "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20260101\r\nDTEND;VALUE=DATE:20260102\r\n"
        "SUMMARY:元旦\r\nEND:VEVENT\r\n"
        // several days, folded summary, across a month's end
        "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20260930\r\nDTEND;VALUE=DATE:20261008\r\n"
        "SUMMARY:国庆节\r\n  假期\r\nEND:VEVENT\r\n"
        // a timed event is no day
        "BEGIN:VEVENT\r\nUID:3\r\nDTSTART:20260301T080000Z\r\nDTEND:20260301T090000Z\r\n"
        "SUMMARY:Staff meeting\r\nEND:VEVENT\r\n"
        // without an end: its one day; a duration gives the days
        "BEGIN:VEVENT\r\nUID:4\r\nDTSTART;VALUE=DATE:20260405\r\nSUMMARY:清明节\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:5\r\nDTSTART;VALUE=DATE:20260501\r\nDURATION:P5D\r\nSUMMARY:劳动节\r\nEND:VEVENT\r\n"
        // every year; every week is left out
        "BEGIN:VEVENT\r\nUID:6\r\nDTSTART;VALUE=DATE:20261225\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Christmas\r\n"
        "END:VEVENT\r\n"
        "BEGIN:VEVENT\r\nUID:7\r\nDTSTART;VALUE=DATE:20260302\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Mondays\r\n"
        "END:VEVENT\r\n"));
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    // The two left out are the timed meeting and the weekly event.
    EXPECT_EQ(result.leftOut, 2);
    const QList<DayRule> expected = {
        { "元旦", DateSpan::oneDay(QDate(2026, 1, 1)), 0 },
        { "国庆节 假期", dated(QDate(2026, 9, 30), QDate(2026, 10, 7)), 0 },
        { "清明节", DateSpan::oneDay(QDate(2026, 4, 5)), 0 },
        { "劳动节", dated(QDate(2026, 5, 1), QDate(2026, 5, 5)), 0 },
        { "Christmas", DateSpan(QDate(2026, 12, 25), QDate(2026, 12, 25), true), 0 },
    };
    EXPECT_EQ(result.rules, expected);
}

TEST(IcsImport, ReadsAFileThatStartsWithAByteOrderMark)
{
    // The three bytes before the calendar are the UTF-8 byte order mark.
    const IcsImport::Result result = IcsImport::read("\xEF\xBB\xBF"
        + calendar("BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20260101\r\nSUMMARY:元旦\r\nEND:VEVENT\r\n"));
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.rules, QList<DayRule>({ { "元旦", DateSpan::oneDay(QDate(2026, 1, 1)), 0 } }));
}

TEST(IcsImport, RefusesWhatIsNoCalendarOrHoldsNoDay)
{
    setLanguageFlag(1);
    const struct
    {
        QByteArray bytes;
        const char* error;
    } cases[] = {
        { "", "这不是iCalendar日历文件，没有导入任何日期。" },
        { "[Days]\r\n10-01,10-07,off,国庆节\r\n", "这不是iCalendar日历文件，没有导入任何日期。" },
        { "BEGIN:VCARD\r\nFN:Someone\r\nEND:VCARD\r\n", "这不是iCalendar日历文件，没有导入任何日期。" },
        { QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), "这不是iCalendar日历文件，没有导入任何日期。" },
        { calendar(""), "日历文件中没有全天的日期，没有导入任何日期。" },
        { calendar("BEGIN:VEVENT\r\nUID:3\r\nDTSTART:20260301T080000\r\nDTEND:20260301T090000\r\n"
                   "SUMMARY:Meeting\r\nEND:VEVENT\r\n"),
            "日历文件中没有全天的日期，没有导入任何日期。" },
    };
    // Each case must give its own message and no rules. The PNG case passes its length, since
    // QByteArray built from a plain char pointer stops at the first NUL.
    for (const auto& c : cases) {
        const IcsImport::Result result = IcsImport::read(c.bytes);
        EXPECT_EQ(result.error, QString::fromUtf8(c.error)) << c.bytes.toStdString();
        EXPECT_TRUE(result.rules.isEmpty());
    }
}
