#pragma once

#include <QDialog>

class HistoryQuery;
class QChartView;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The operations record on screen, opened from the toolbar: charts of temperature and forward and
// reflected power over the last hour, day, week, month or year with alarms marked, the events of a day
// filtered by kind, the as-run log of a day, and the tab's rows exported as CSV. Reads History.db
// through its own read-only connection; never writes it.
class RecordWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RecordWindow(const QString& folder, QWidget* parent = nullptr);
    ~RecordWindow() override;

    // Shows the record again: the chart up to now, the chosen days' events and songs.
    void refresh();
    // Writes the rows of the tab in front as CSV (UTF-8 with a byte-order mark, RFC 4180): the chart's
    // points, or the events or songs shown. False with a reason when the file cannot be written.
    bool exportCsv(const QString& path, QString* error) const;

    QTabWidget* tabs() const { return m_tabs; }
    QTableWidget* eventTable() const { return m_events; }
    QTableWidget* asRunTable() const { return m_asRun; }
    QComboBox* rangeBox() const { return m_range; }
    QComboBox* kindBox() const { return m_kind; }
    QDateEdit* eventDay() const { return m_eventDay; }
    QDateEdit* asRunDay() const { return m_asRunDay; }
    QChartView* chartView() const { return m_chartView; }

private:
    void showChart();
    void showEvents();
    void showAsRun();
    void exportClicked();

    HistoryQuery* m_query;
    QTabWidget* m_tabs;
    QComboBox* m_range;
    QChartView* m_chartView;
    QComboBox* m_kind;
    QDateEdit* m_eventDay;
    QTableWidget* m_events;
    QDateEdit* m_asRunDay;
    QTableWidget* m_asRun;
    QPushButton* m_export;
    QList<QStringList> m_chartRows; // what the chart shows, for the export
};
