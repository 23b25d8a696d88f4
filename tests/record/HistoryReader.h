/*
 * Opens History.db on a separate SQLite connection named "reader" and returns query results as
 * lists of column values, with events() formatting rows in insertion order.
 */
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

// Reads History.db through a connection of its own, as a viewer of the record would.
class HistoryReader
{
public:
    explicit HistoryReader(const QString& path)
    {
        m_db = QSqlDatabase::addDatabase("QSQLITE", "reader");
        m_db.setDatabaseName(path);
        m_db.open();
    }
    ~HistoryReader()
    {
        // The handle is released before removeDatabase, since Qt warns when a connection is
        // removed while a QSqlDatabase still refers to it.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase("reader");
    }
    QList<QVariantList> rows(const QString& sql)
    {
        QSqlQuery query(m_db);
        QList<QVariantList> out;
        query.exec(sql);
        while (query.next()) {
            QVariantList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i);
            out << values;
        }
        return out;
    }
    // If the query returns no rows, an empty list comes back.
    QVariantList row(const QString& sql) { return rows(sql).value(0); }
    qint64 count(const QString& table) { return row("SELECT count(*) FROM " + table).value(0).toLongLong(); }
    // "kind: text" of every event in order.
    QStringList events()
    {
        QStringList out;
        for (const QVariantList& r : rows("SELECT kind, text FROM events ORDER BY rowid"))
            out << r[0].toString() + ": " + r[1].toString();
        return out;
    }

private:
    QSqlDatabase m_db;
};
