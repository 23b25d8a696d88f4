/*
 * Shows the recorded history in a dialog with three tabs: a telemetry chart over a chosen range,
 * the events of one day filtered by kind, and the as-run rows of one day, all read through the
 * HistoryQuery it owns. Each view is rebuilt from the database whenever its range, day or kind
 * control changes, and refresh rebuilds all three. The chart keeps its plotted values as text rows
 * in m_chartRows, while the two tables are read back from their widgets. Export writes whichever
 * tab is current to a CSV file chosen by the user.
 */
#include "RecordWindow.h"

#include "AsRunCsv.h"
#include "Clock.h"
#include "HistoryQuery.h"
#include "LangText.h"
#include "MessageBoxes.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace {
// The point count passed to HistoryQuery::telemetry for every range, from an hour to a year.
constexpr int kChartPoints = 720;
const QColor kTemperatureColor(0x20, 0x9f, 0xdf);
constexpr qint64 kHourMs = 3600 * 1000LL;
// The chart's ranges, in the order of the range box, with the time axis's labels for each.
const struct
{
    qint64 ms;
    const char* axisFormat;
} kRanges[] = { { kHourMs, "HH:mm" }, { 24 * kHourMs, "MM-dd HH:mm" }, { 7 * 24 * kHourMs, "MM-dd HH:mm" },
    { 31 * 24 * kHourMs, "MM-dd HH:mm" }, { 365 * 24 * kHourMs, "yyyy-MM-dd" } };

// Ties a kind string as stored in the events table to its text id and the Chinese text used when
// no translation is found.
struct KindName
{
    const char* kind;
    int textId;
    const char* chinese;
};
const KindName kKinds[] = { { "alarm", 10830, "报警" }, { "link", 10831, "连接" }, { "transmitter", 10832, "发射机" },
    { "settings", 10833, "设置" }, { "plan", 10834, "计划" }, { "song", 10835, "歌曲" }, { "console", 10836, "控制台" },
    { "dead air", 10904, "静音" }, { "output", 10905, "输出设备" } };

// A kind with no entry is shown exactly as stored.
QString kindText(const QString& kind)
{
    for (const KindName& k : kKinds) {
        if (kind == QLatin1String(k.kind))
            return GetLangText(k.textId, QString::fromUtf8(k.chinese));
    }
    return kind;
}

// Cells are read-only and a click selects the whole row, as both tables only display and export.
QTableWidget* makeTable(const QStringList& headers, const QString& name, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// The row count is set before any cell, so each setItem lands inside the table; a row shorter than
// the headers leaves its last cells empty.
void fill(QTableWidget* table, const QList<QStringList>& rows)
{
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }
    table->resizeColumnsToContents();
}

// Header first, then each row with empty text for any cell without an item, so an export has the
// same shape as m_chartRows.
QList<QStringList> tableRows(const QTableWidget* table)
{
    QList<QStringList> rows;
    QStringList header;
    for (int c = 0; c < table->columnCount(); ++c)
        header << table->horizontalHeaderItem(c)->text();
    rows << header;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

// Local midnight; the next day is taken from its own start rather than by adding 24 hours, so days
// of 23 or 25 hours still get their real bounds.
qint64 dayStart(const QDate& day)
{
    return day.startOfDay().toMSecsSinceEpoch();
}

// The axis from low to high, widened to round numbers with round steps between its ticks (0, 10, 20 ...
// rather than 0, 11.3, 22.6 ...): steps of 1, 2 or 5 times a power of ten, about five of them, and a
// little room above the highest value so that it does not run along the frame.
void setRoundRange(QValueAxis* axis, double low, double high)
{
    // Example: low 0, high 47 gives high 49.35, rough 9.87, power 1; none of 1, 2 or 5 reaches
    // 9.87, so the step is 10 and the axis runs 0 to 50 in six ticks. The minimum width of 10
    // keeps rough at 2 or more, so log10 never sees zero and the step is at least 2.
    high = qMax(high + (high - low) * 0.05, low + 10);
    const double rough = (high - low) / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (const double multiple : { 1.0, 2.0, 5.0 }) {
        if (multiple * power >= rough) {
            step = multiple * power;
            break;
        }
    }
    const double bottom = std::floor(low / step) * step;
    const double top = std::ceil(high / step) * step;
    axis->setRange(bottom, top);
    axis->setTickCount(int(std::lround((top - bottom) / step)) + 1);
    // Decimals needed by the step; for a step of 1 or more this is none.
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(qMax(0, -int(std::floor(std::log10(step))))));
}

// Opens on today's date by the Clock, not the system's.
QDateEdit* makeDayEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QDateEdit(Clock::instance().now().date(), parent);
    edit->setObjectName(name);
    edit->setAccessibleName(GetLangText(10819, QStringLiteral("日期")));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}
} // namespace

// The boxes get their items before the connects below, so building them fires no query; refresh
// then fills all three tabs once.
RecordWindow::RecordWindow(const QString& folder, QWidget* parent)
    : QDialog(parent)
    , m_query(new HistoryQuery(folder))
{
    setObjectName(QStringLiteral("RecordWindow"));
    setWindowTitle(GetLangText(10803, QStringLiteral("运行记录")));
    setAccessibleName(windowTitle());
    resize(900, 600);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("RecordTabs"));
    m_tabs->setAccessibleName(windowTitle());

    auto* chartPage = new QWidget(m_tabs);
    m_range = new QComboBox(chartPage);
    m_range->setObjectName(QStringLiteral("RecordRange"));
    m_range->setAccessibleName(GetLangText(10815, QStringLiteral("时间范围")));
    m_range->addItems({ GetLangText(10807, QStringLiteral("最近一小时")),
        GetLangText(10808, QStringLiteral("最近一天")), GetLangText(10809, QStringLiteral("最近一周")),
        GetLangText(10810, QStringLiteral("最近一月")), GetLangText(10850, QStringLiteral("最近一年")) });
    m_chartView = new QChartView(chartPage);
    m_chartView->setObjectName(QStringLiteral("RecordChart"));
    m_chartView->setAccessibleName(GetLangText(10804, QStringLiteral("曲线")));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->addWidget(m_range, 0, Qt::AlignLeft);
    chartLayout->addWidget(m_chartView, 1);
    m_tabs->addTab(chartPage, GetLangText(10804, QStringLiteral("曲线")));

    auto* eventPage = new QWidget(m_tabs);
    m_eventDay = makeDayEdit(QStringLiteral("EventDay"), eventPage);
    m_kind = new QComboBox(eventPage);
    m_kind->setObjectName(QStringLiteral("EventKind"));
    m_kind->setAccessibleName(GetLangText(10817, QStringLiteral("类别")));
    // Each item's data is the stored kind string, which showEvents passes to the query; "All"
    // carries an empty string.
    m_kind->addItem(GetLangText(10816, QStringLiteral("全部")), QString());
    for (const KindName& k : kKinds)
        m_kind->addItem(kindText(QLatin1String(k.kind)), QLatin1String(k.kind));
    m_events = makeTable({ GetLangText(10818, QStringLiteral("时间")), GetLangText(10817, QStringLiteral("类别")),
                             GetLangText(10820, QStringLiteral("内容")) },
        QStringLiteral("EventTable"), eventPage);
    m_events->setAccessibleName(GetLangText(10805, QStringLiteral("事件")));
    auto* eventBar = new QHBoxLayout;
    eventBar->addWidget(m_eventDay);
    eventBar->addWidget(m_kind);
    eventBar->addStretch();
    auto* eventLayout = new QVBoxLayout(eventPage);
    eventLayout->addLayout(eventBar);
    eventLayout->addWidget(m_events, 1);
    m_tabs->addTab(eventPage, GetLangText(10805, QStringLiteral("事件")));

    auto* asRunPage = new QWidget(m_tabs);
    m_asRunDay = makeDayEdit(QStringLiteral("AsRunDay"), asRunPage);
    // These nine text ids follow one another from 10821, one per header in this order, with the
    // offset column added after them.
    static const char* const headers[] = { "开始", "结束", "计划", "专辑", "标题", "歌手", "文件", "秒数", "结束方式" };
    QStringList asRunHeaders;
    for (int i = 0; i < 9; ++i)
        asRunHeaders << GetLangText(10821 + i, QString::fromUtf8(headers[i]));
    asRunHeaders << GetLangText(10851, QStringLiteral("UTC偏移"));
    m_asRun = makeTable(asRunHeaders, QStringLiteral("AsRunTable"), asRunPage);
    m_asRun->setAccessibleName(GetLangText(10806, QStringLiteral("播出记录")));
    auto* asRunLayout = new QVBoxLayout(asRunPage);
    asRunLayout->addWidget(m_asRunDay, 0, Qt::AlignLeft);
    asRunLayout->addWidget(m_asRun, 1);
    m_tabs->addTab(asRunPage, GetLangText(10806, QStringLiteral("播出记录")));

    m_export = new QPushButton(GetLangText(10837, QStringLiteral("导出CSV")), this);
    m_export->setObjectName(QStringLiteral("RecordExport"));
    m_export->setAccessibleName(m_export->text());
    auto* close = new QPushButton(GetLangText(10838, QStringLiteral("关闭")), this);
    close->setObjectName(QStringLiteral("RecordClose"));
    close->setAccessibleName(close->text());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(m_range, &QComboBox::currentIndexChanged, this, &RecordWindow::showChart);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &RecordWindow::showEvents);
    connect(m_eventDay, &QDateEdit::dateChanged, this, &RecordWindow::showEvents);
    connect(m_asRunDay, &QDateEdit::dateChanged, this, &RecordWindow::showAsRun);
    connect(m_export, &QPushButton::clicked, this, &RecordWindow::exportClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

// The HistoryQuery is not a QObject child, so it is deleted by hand.
RecordWindow::~RecordWindow()
{
    delete m_query;
}

void RecordWindow::refresh()
{
    showChart();
    showEvents();
    showAsRun();
}

// Builds a whole new chart each time and hands it to the view, deleting the old one only after the
// view has let it go.
void RecordWindow::showChart()
{
    const qint64 to = Clock::instance().now().toMSecsSinceEpoch();
    // Bounded because currentIndex is -1 when the box has no selection.
    const auto& range = kRanges[qBound(0, m_range->currentIndex(), int(std::size(kRanges)) - 1)];
    const qint64 from = to - range.ms;
    const QList<HistoryQuery::Point> points = m_query->telemetry(from, to, kChartPoints);

    auto* chart = new QChart;
    auto* timeAxis = new QDateTimeAxis(chart);
    timeAxis->setFormat(QString::fromLatin1(range.axisFormat));
    timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    // Watts and degrees on axes of their own: on one, 45 °C squeezed 1 W of reflected power flat.
    auto* powerAxis = new QValueAxis(chart);
    powerAxis->setTitleText(GetLangText(10852, QStringLiteral("功率(W)")));
    auto* temperatureAxis = new QValueAxis(chart);
    temperatureAxis->setTitleText(GetLangText(10811, QStringLiteral("温度(°C)")));
    // In the colour of its line; the grid is the watts' alone, so that two sets of lines do not cross it.
    temperatureAxis->setLabelsColor(kTemperatureColor);
    temperatureAxis->setTitleBrush(kTemperatureColor);
    temperatureAxis->setGridLineVisible(false);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(powerAxis, Qt::AlignLeft);
    chart->addAxis(temperatureAxis, Qt::AlignRight);
    // A series must belong to the chart before it can be attached to the chart's axes, hence this
    // order.
    auto add = [&](QXYSeries* series, QValueAxis* valueAxis) {
        chart->addSeries(series);
        series->attachAxis(timeAxis);
        series->attachAxis(valueAxis);
    };

    // The member pointer picks which field of each point a line plots, so one loop draws all three
    // quantities.
    const struct
    {
        QString name;
        QColor color;
        double HistoryQuery::Point::*value;
        QValueAxis* axis;
    } quantities[] = {
        { GetLangText(10811, QStringLiteral("温度(°C)")), kTemperatureColor, &HistoryQuery::Point::temperature,
            temperatureAxis },
        { GetLangText(10812, QStringLiteral("正向功率(W)")), QColor(0x99, 0xca, 0x53), &HistoryQuery::Point::forward,
            powerAxis },
        { GetLangText(10813, QStringLiteral("反射功率(W)")), QColor(0xf6, 0xa6, 0x25), &HistoryQuery::Point::reflected,
            powerAxis },
    };
    // A line per stretch of data: where the record has none (the console closed, the transmitter not
    // answering) the chart shows a gap, not a line drawn across it. The legend names each quantity once.
    for (const auto& q : quantities) {
        // Only the first line of a quantity keeps its legend marker. Example: points a, b, c
        // (gapBefore), d give one line a-b and a second line c-d whose marker is hidden.
        auto segment = [&](bool first) {
            auto* line = new QLineSeries(chart);
            line->setName(q.name);
            line->setColor(q.color);
            add(line, q.axis);
            if (!first)
                chart->legend()->markers(line).value(0)->setVisible(false);
            return line;
        };
        QLineSeries* line = nullptr;
        for (const HistoryQuery::Point& p : points) {
            if (!line || p.gapBefore)
                line = segment(!line);
            line->append(double(p.time), p.*q.value);
        }
        // With no points, one empty line still puts the quantity in the legend.
        if (!line)
            segment(true);
    }
    auto* alarms = new QScatterSeries(chart);
    alarms->setName(GetLangText(10814, QStringLiteral("报警")));
    alarms->setColor(Qt::red);
    alarms->setMarkerSize(8);
    // The header row for export; one text row per point follows in the loop below.
    m_chartRows = { { GetLangText(10818, QStringLiteral("时间")), quantities[0].name, quantities[1].name,
        quantities[2].name, alarms->name() } };
    // All three start at 0, so both axes always include zero: temperatures of 30 to 45 give a
    // temperature axis of 0 to 50.
    double power = 0;
    double coldest = 0;
    double warmest = 0;
    for (const HistoryQuery::Point& p : points) {
        // Alarms sit on the time axis, at the bottom of the chart.
        if (p.alarm != 0)
            alarms->append(double(p.time), 0);
        power = qMax(power, qMax(p.forward, p.reflected));
        coldest = qMin(coldest, p.temperature);
        warmest = qMax(warmest, p.temperature);
        m_chartRows << QStringList { AsRunCsv::localTime(p.time), QString::number(p.temperature, 'f', 1),
            QString::number(p.forward, 'f', 1), QString::number(p.reflected, 'f', 1), QString::number(p.alarm) };
    }
    // Added after the loop so the scatter series holds every alarm point when it is attached.
    add(alarms, powerAxis);
    // Set after the series are attached, which would fit the axes to them and hide the alarms at 0.
    setRoundRange(powerAxis, 0, power);
    setRoundRange(temperatureAxis, coldest, warmest);
    // The view takes the new chart before the old one is deleted, so it never holds a deleted
    // chart.
    QChart* old = m_chartView->chart();
    m_chartView->setChart(chart);
    delete old;
}

void RecordWindow::showEvents()
{
    // The day's bounds in local time, from its midnight to the next day's.
    const qint64 from = dayStart(m_eventDay->date());
    const qint64 to = dayStart(m_eventDay->date().addDays(1));
    QList<QStringList> rows;
    for (const EventRow& e : m_query->events(from, to, m_kind->currentData().toString()))
        rows << QStringList { AsRunCsv::localTime(e.time), kindText(e.kind), e.text };
    fill(m_events, rows);
}

void RecordWindow::showAsRun()
{
    const qint64 from = dayStart(m_asRunDay->date());
    const qint64 to = dayStart(m_asRunDay->date().addDays(1));
    QList<QStringList> rows;
    for (const AsRunRow& s : m_query->asRun(from, to))
        rows << AsRunCsv::fields(s);
    fill(m_asRun, rows);
}

bool RecordWindow::exportCsv(const QString& path, QString* error) const
{
    // Tab 0 is the chart, 1 the events, anything else the as-run table.
    const QList<QStringList> rows = m_tabs->currentIndex() == 0 ? m_chartRows
        : m_tabs->currentIndex() == 1                           ? tableRows(m_events)
                                                                : tableRows(m_asRun);
    // A UTF-8 byte order mark first, so spreadsheet programs read the Chinese text as UTF-8.
    QByteArray content("\xEF\xBB\xBF");
    for (const QStringList& row : rows)
        content += AsRunCsv::row(row);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file untouched.
    QSaveFile file(path);
    // A short write counts as a failure, as does a failed open or commit.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

void RecordWindow::exportClicked()
{
    const QString path = QFileDialog::getSaveFileName(this, m_export->text(), QString(), QStringLiteral("CSV (*.csv)"));
    // An empty path means the dialog was cancelled: nothing is written and no message shown.
    if (path.isEmpty())
        return;
    if (QString error; !exportCsv(path, &error))
        ShowInfo(GetLangText(10839, QStringLiteral("导出失败：%1")).arg(error));
}
