#pragma once

#include "GridTable.h"

#include <QObject>
#include <QString>

// The schedule table behind PlanGrid: one plan per data row (row 0 is an empty header row),
// ten text columns, written to PlayListDir + "Scheduled_tasks.lst" in the grid file format after every
// change. It is the only store of the plans; the view and the runtime read it.
class PlanTable : public QObject
{
    Q_OBJECT

public:
    // Column order is the file's: never reorder.
    enum Column {
        ColEmpty = 0,
        ColNumber = 1, // 1..n, rewritten by renumber()
        ColDisplay = 2, // name + " " + start + " - " + end
        ColName = 3,
        ColStart = 4, // "hh:nn:ss"
        ColEnd = 5, // "hh:nn:ss"
        ColOrder = 6, // 0 sequential, 1 repeat one, 2 shuffle
        ColWeekdays = 7, // weekday mask in decimal
        ColListName = 8, // base name of the plan's song list, "yyyymmddhhnnss"
        ColWeekdayText = 9,
        ColumnCount = 10
    };

    // The fields of one plan as the editor hands them over.
    struct Plan
    {
        QString name;
        QString start;
        QString end;
        int order = 0;
        int weekdays = 0;
        QString listName;
    };

    enum class DeleteCommand {
        DeleteKey, // asks "确认删除" + name + "计划吗？" and renumbers afterwards
        MenuEntry // asks texts 10107 + name + 10108 and leaves the numbers as they are
    };

    explicit PlanTable(QObject* parent = nullptr);

    static QString filePath();

    const GridTable& grid() const { return m_grid; }
    int rowCount() const { return m_grid.rowCount(); }
    QString cell(int column, int row) const { return m_grid.cell(column, row); }
    bool isPlanRow(int row) const { return row >= 1 && row < m_grid.rowCount(); }

    // The row's fields; order and mask read as 0 when not a number.
    Plan plan(int row) const;
    // Every row's fields, in table order.
    QList<Plan> plans() const;
    // True when no data row holds this name (exact, case-sensitive).
    bool nameIsFree(const QString& name) const;
    // Column 8 of the first row whose name equals the given one; empty when there is none.
    QString listNameOf(const QString& name) const;

    // Replaces the table with the schedule file when it exists, then renumbers. A broken file is
    // ignored (errors while loading are not reported); the table keeps its ten columns whatever the
    // file declares.
    void load();
    // Writes the whole table. On failure, false with the reason in `error`; the old file stays.
    bool save(QString* error = nullptr);
    void renumber();

    // Appends a row for the plan (the new last row), renumbers and saves.
    bool addPlan(const Plan& plan, QString* error = nullptr);
    // Rewrites columns 2 to 9 of a row and saves.
    bool modifyPlan(int row, const Plan& plan, QString* error = nullptr);

    // The two delete commands on the selected row. Without a plan row selected nothing happens and
    // no file is touched. After the operator's OK: the plan's song-list file is deleted, planDeleted
    // is emitted (the album list drops "*" + name), the row is removed and the table saved. False
    // when nothing was deleted.
    bool deletePlan(int row, DeleteCommand command, QString* error = nullptr);
    static QString deleteQuestion(DeleteCommand command, const QString& name);

signals:
    void changed();
    void planDeleted(const QString& name);
    // The row has gone; the rows below it moved up by one.
    void rowRemoved(int row);

private:
    int rowOfName(const QString& name) const;
    void writeRow(int row, const Plan& plan);

    GridTable m_grid;
};
