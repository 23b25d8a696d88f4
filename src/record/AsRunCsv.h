#pragma once

#include "HistoryRows.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The daily as-run files AsRun/YYYY-MM-DD.csv: UTF-8 with a byte-order mark (so that spreadsheet
// programs show Chinese as it is), a header row, RFC 4180 quoting and CR LF line ends. A song goes into
// the file of the day on which it started; times are local, in the UTC offset of the song's start that
// the last column names ("UTC+08:00"), so that the hour repeated when the clocks go back is not
// ambiguous. A cell that a spreadsheet would run as a formula is written as text.
namespace AsRunCsv {
QString fileName(const QDate& day);
// Byte-order mark and header row: what a new file starts with.
QByteArray fileStart();
// One row with its CR LF.
QByteArray line(const AsRunRow& row);
// A song's fields as the files and the record window show them, in the header's order: start, end, plan,
// album, title, artist, file, seconds, ended, utc_offset.
QStringList fields(const AsRunRow& song);
// Any row of fields in the same quoting, with its CR LF (the record window's exports).
QByteArray row(const QStringList& fields);
// A time in the files' form: local, "yyyy-MM-dd HH:mm:ss".
QString localTime(qint64 msecs);
// Appends the rows to the files of their days under folder (created when missing) and takes the
// written ones out of rows. Each file is replaced as a whole, so that a crash leaves it with or without
// the new rows, never half a row. False with a reason when a file cannot be written; rows then keeps
// the rows still to write.
bool append(const QString& folder, QList<AsRunRow>& rows, QString* error);
// At close, for rows that their day's file would still not take (a spreadsheet holds it): the same
// appending to YYYY-MM-DD-pending-HHMMSS.csv beside it, stamp giving HHMMSS. One line per day for
// error.txt, saying where the rows went or that they were lost.
QStringList keepPending(const QString& folder, const QList<AsRunRow>& rows, const QString& stamp);
} // namespace AsRunCsv
