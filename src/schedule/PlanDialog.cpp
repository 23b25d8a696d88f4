/*
 * Builds the modal plan dialog and keeps its widgets in step with a PlanEditor. Each widget signal
 * writes its value into m_editor. The show* methods copy the editor's state back into the widgets
 * with their signals blocked, so a refresh never comes back as an edit. The song buttons, the
 * Delete key and row drags call editor methods, then showSongs() refills the grid and the total.
 * Save runs the editor's checks against the schedule, moves focus to the failing field, and
 * accepts only after the song list is written.
 */
#include "PlanDialog.h"

#include "Clock.h"
#include "DateSpanEdit.h"
#include "DialogButton.h"
#include "GridTableView.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "SongRowDrag.h"
#include "TimeText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <utility>

namespace {
// Matches the "hh:nn:ss" texts the editor stores, so a time edit and the editor's text round-trip
// unchanged.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// The song grid, whose Delete key removes the selected song.
class SongGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    std::function<void()> onDeleteKey;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Only Delete is taken, and only when a handler is set; every other key, and Delete
        // without a handler, keeps the table's normal handling.
        if (event->key() == Qt::Key_Delete && onDeleteKey) {
            onDeleteKey();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

QTimeEdit* timeEdit(const QString& name, const QString& role, QWidget* parent)
{
    auto* edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(role);
    edit->setDisplayFormat(kTimeFormat);
    // Midnight is the "unset" value: Save refuses a start or end still at "00:00:00".
    edit->setTime(QTime(0, 0));
    return edit;
}

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAccessibleName(text);
    l->setBuddy(buddy);
    // Right-aligned so the captions line up against the column of edits beside them.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

PlanDialog::PlanDialog(const PlanTable& schedule, StreamInfoFn info, QString extensions, QWidget* parent)
    : QDialog(parent)
    , m_schedule(schedule)
    , m_info(std::move(info))
    , m_extensions(std::move(extensions))
{
    setObjectName(QStringLiteral("PlanDialog"));
    setWindowTitle(GetLangText(10210, QStringLiteral("添加播放计划")));
    setAccessibleName(windowTitle());
    setModal(true);
    buildControls();
    // The choosers are made after the widgets exist because they use this dialog as parent; the
    // setters can replace them before any button is clicked.
    m_chooseFiles = [this] { return QFileDialog::getOpenFileNames(this, QString(), QString(), fileFilter()); };
    m_chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, GetLangText(10095, QStringLiteral("选择本地歌曲的目录")));
    };
    // These calls copy the new-plan defaults into the widgets: times at midnight, all seven
    // weekdays, the first order and an invalid season (all year).
    showTimes();
    showWeekdaysAndOrder();
    showSeason();
    showSongs();
}

void PlanDialog::buildControls()
{
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    // The edit enforces the editor's name limit; preload() relies on it to shorten a longer stored
    // name.
    EditName->setMaxLength(PlanEditor::kMaxNameLength);
    TimeStart = timeEdit(QStringLiteral("TimeStart"), GetLangText(10212, QStringLiteral("开始播放时间：")), this);
    TimeEnd = timeEdit(QStringLiteral("TimeEnd"), GetLangText(10213, QStringLiteral("结束播放时间：")), this);
    ChkAutoEnd = new QCheckBox(GetLangText(10601, QStringLiteral("自动计算结束时间")), this);
    ChkAutoEnd->setObjectName(QStringLiteral("ChkAutoEnd"));
    ChkAutoEnd->setAccessibleName(ChkAutoEnd->text());
    ChkAutoEnd->setChecked(true);
    TimeTotal = timeEdit(QStringLiteral("TimeTotal"), GetLangText(10214, QStringLiteral("列表歌曲时长：")), this);
    // Read-only and without arrows: it only shows the editor's total and never feeds a value back.
    TimeTotal->setReadOnly(true);
    TimeTotal->setButtonSymbols(QAbstractSpinBox::NoButtons);

    // Both texts name this label; the later one is the one shown.
    const QString nameCaption = GetLangText(10216, GetLangText(10211, QStringLiteral("播放计划名称：")));
    EditName->setAccessibleName(nameCaption);
    auto* fields = new QGridLayout;
    fields->addWidget(label(nameCaption, EditName, this), 0, 0);
    fields->addWidget(EditName, 0, 1);
    fields->addWidget(label(TimeStart->accessibleName(), TimeStart, this), 1, 0);
    fields->addWidget(TimeStart, 1, 1);
    fields->addWidget(label(TimeEnd->accessibleName(), TimeEnd, this), 2, 0);
    fields->addWidget(TimeEnd, 2, 1);
    fields->addWidget(ChkAutoEnd, 3, 1);
    fields->addWidget(label(TimeTotal->accessibleName(), TimeTotal, this), 4, 0);
    fields->addWidget(TimeTotal, 4, 1);

    GrpWeek = new QGroupBox(GetLangText(10223, QStringLiteral("执行这个任务")), this);
    GrpWeek->setObjectName(QStringLiteral("GrpWeek"));
    GrpWeek->setAccessibleName(GrpWeek->title());
    auto* weekLayout = new QGridLayout(GrpWeek);
    static const std::pair<int, const char16_t*> kDays[7] = { { 10602, u"星期一" }, { 10603, u"星期二" },
        { 10604, u"星期三" }, { 10605, u"星期四" }, { 10606, u"星期五" }, { 10607, u"星期六" }, { 10608, u"星期日" } };
    for (int day = 0; day < 7; ++day) {
        ChkWeek[day] = new QCheckBox(GetLangText(kDays[day].first, QString::fromUtf16(kDays[day].second)), GrpWeek);
        ChkWeek[day]->setObjectName(QStringLiteral("ChkWeek%1").arg(day));
        ChkWeek[day]->setAccessibleName(ChkWeek[day]->text());
        // Four boxes per row: days 0..3 fill row 0 and days 4..6 fill row 1, so day 5 goes to row
        // 1, column 1.
        weekLayout->addWidget(ChkWeek[day], day / 4, day % 4);
        // Each toggle rebuilds the whole mask from all seven boxes instead of flipping one bit, so
        // the editor always matches what is shown.
        connect(ChkWeek[day], &QCheckBox::toggled, this, [this] { m_editor.setWeekdays(checkedWeekdays()); });
    }

    GrpSeason = makeSeasonGroup();

    GrpOrder = new QGroupBox(GetLangText(10224, QStringLiteral("播放顺序")), this);
    GrpOrder->setObjectName(QStringLiteral("GrpOrder"));
    GrpOrder->setAccessibleName(GrpOrder->title());
    auto* orderLayout = new QHBoxLayout(GrpOrder);
    m_orderGroup = new QButtonGroup(this);
    static const std::pair<int, const char16_t*> kOrders[3]
        = { { 10609, u"顺序循环" }, { 10610, u"单曲循环" }, { 10611, u"乱序播放" } };
    for (int order = 0; order < 3; ++order) {
        RdoOrder[order] = new QRadioButton(GetLangText(kOrders[order].first, QString::fromUtf16(kOrders[order].second)), GrpOrder);
        RdoOrder[order]->setObjectName(QStringLiteral("RdoOrder%1").arg(order));
        RdoOrder[order]->setAccessibleName(RdoOrder[order]->text());
        // The button's id is its order value 0..2, which checkedId() then returns directly.
        m_orderGroup->addButton(RdoOrder[order], order);
        orderLayout->addWidget(RdoOrder[order]);
    }
    // The slot reads checkedId() rather than the signal's arguments, so however many toggles one
    // switch emits, the editor ends with the group's current choice.
    connect(m_orderGroup, &QButtonGroup::idToggled, this, [this] { m_editor.setOrder(checkedOrder()); });

    BtnAddSong = dialogButton(QStringLiteral("BtnAddSong"), GetLangText(10040, QStringLiteral("添加歌曲")), this);
    BtnAddDir = dialogButton(QStringLiteral("BtnAddDir"), GetLangText(10041, QStringLiteral("添加歌曲目录")), this);
    BtnClear = dialogButton(QStringLiteral("BtnClear"), GetLangText(10221, QStringLiteral("清空列表")), this);
    BtnDelete = dialogButton(QStringLiteral("BtnDelete"), GetLangText(10042, QStringLiteral("删除")), this);
    auto* songButtons = new QHBoxLayout;
    for (QPushButton* b : { BtnAddSong, BtnAddDir, BtnClear, BtnDelete })
        songButtons->addWidget(b);
    songButtons->addStretch();

    auto* grid = new SongGrid(this);
    // The Delete key and the Delete button share one handler and so the same guards.
    grid->onDeleteKey = [this] { BtnDeleteClick(); };
    // Row 0 is the hidden header row, so song rows and grid rows are the same numbers.
    auto* rowDrag = new SongRowDrag(grid, 1, SongRowDrag::Accept::AnyDrag);
    // A drop reports only the target row; the handler takes the moved song from the current row.
    connect(rowDrag, &SongRowDrag::dropped, this, &PlanDialog::GrdSongDragDrop);
    GrdSong = grid;
    GrdSong->setObjectName(QStringLiteral("GrdSong"));
    GrdSong->setAccessibleName(QStringLiteral("歌曲列表"));
    GrdSong->setColumnCount(PlanEditor::SongColumnCount);
    GrdSong->horizontalHeader()->hide();
    GrdSong->verticalHeader()->hide();
    GrdSong->verticalHeader()->setDefaultSectionSize(22);
    GrdSong->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdSong->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; every change goes through the editor and a refill.
    GrdSong->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdSong->setMinimumWidth(380);

    LblNote = new QLabel(GetLangText(10215, QStringLiteral("注：开始播放时间不能与其它计划相同")), this);
    LblNote->setObjectName(QStringLiteral("LblNote"));
    LblNote->setAccessibleName(LblNote->text());
    BtnSave = dialogButton(QStringLiteral("BtnSave"), GetLangText(10217, QStringLiteral("保存")), this);
    BtnCancel = dialogButton(QStringLiteral("BtnCancel"), GetLangText(10218, QStringLiteral("取消")), this);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(GrpWeek);
    left->addWidget(GrpSeason);
    left->addWidget(GrpOrder);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(songButtons);
    right->addWidget(GrdSong, 1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LblNote, 1);
    bottom->addWidget(BtnSave);
    bottom->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);

    // Typing writes straight into the editor; the length limit is already applied by the edit.
    connect(EditName, &QLineEdit::textChanged, this, [this](const QString& text) { m_editor.setName(text); });
    // A new start can move the end when the automatic end is on, so showTimes() follows to show
    // the recomputed end.
    connect(TimeStart, &QTimeEdit::timeChanged, this, [this] {
        m_editor.setStartText(TimeStart->time().toString(kTimeFormat));
        showTimes();
    });
    connect(
        TimeEnd, &QTimeEdit::timeChanged, this, [this] { m_editor.setEndText(TimeEnd->time().toString(kTimeFormat)); });
    // clicked, not toggled, so only a user click reaches the editor; setChecked from code does
    // not.
    connect(ChkAutoEnd, &QCheckBox::clicked, this, [this](bool checked) {
        m_editor.setAutoEnd(checked);
        showTimes();
    });
    connect(BtnAddSong, &QPushButton::clicked, this, &PlanDialog::BtnAddSongClick);
    connect(BtnAddDir, &QPushButton::clicked, this, &PlanDialog::BtnAddDirClick);
    connect(BtnClear, &QPushButton::clicked, this, &PlanDialog::BtnClearClick);
    connect(BtnDelete, &QPushButton::clicked, this, &PlanDialog::BtnDeleteClick);
    connect(BtnSave, &QPushButton::clicked, this, &PlanDialog::BtnSaveClick);
    // Cancel closes without saving, so isSaved() stays false.
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QGroupBox* PlanDialog::makeSeasonGroup()
{
    auto* group = new QGroupBox(GetLangText(11001, QStringLiteral("播放日期")), this);
    group->setObjectName(QStringLiteral("GrpSeason"));
    group->setAccessibleName(group->title());
    // Each radio is parented to the group box, so the three are mutually exclusive among
    // themselves.
    auto radio = [group](const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, group);
        r->setObjectName(name);
        r->setAccessibleName(caption);
        return r;
    };
    RdoAllYear = radio("RdoAllYear", GetLangText(11002, QStringLiteral("全年")));
    RdoSeason = radio("RdoSeason", GetLangText(11003, QStringLiteral("季节：")));
    RdoOneDay = radio("RdoOneDay", GetLangText(11004, QStringLiteral("仅一天：")));
    SeasonDays = new DateSpanEdit(RdoSeason->text(), GetLangText(10978, QStringLiteral("结束日期")), group);
    DateOneDay = new QDateEdit(group);
    DateOneDay->setObjectName(QStringLiteral("DateOneDay"));
    DateOneDay->setAccessibleName(RdoOneDay->text());
    DateOneDay->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    DateOneDay->setCalendarPopup(true);
    auto* layout = new QGridLayout(group);
    layout->addWidget(RdoAllYear, 0, 0);
    layout->addWidget(RdoSeason, 1, 0);
    layout->addWidget(SeasonDays, 1, 1);
    layout->addWidget(RdoOneDay, 2, 0);
    layout->addWidget(DateOneDay, 2, 1, Qt::AlignLeft);
    // Switching ways emits toggled on both radios; takeSeason() reads the current state each time,
    // so the last call leaves the right season.
    for (QRadioButton* r : { RdoAllYear, RdoSeason, RdoOneDay })
        connect(r, &QRadioButton::toggled, this, &PlanDialog::takeSeason);
    // A date changed under an unchosen way still calls takeSeason(), but enteredSeason() ignores
    // that date, so the season does not change.
    for (QDateEdit* edit : { SeasonDays->DateFrom, SeasonDays->DateTo, DateOneDay })
        connect(edit, &QDateEdit::dateChanged, this, &PlanDialog::takeSeason);
    connect(SeasonDays->ChkEveryYear, &QCheckBox::toggled, this, &PlanDialog::takeSeason);
    return group;
}

// The fields of the way not chosen keep their dates, so that switching back finds them again.
void PlanDialog::showSeason()
{
    const DateSpan season = m_editor.season();
    const QDate today = Clock::instance().now().date();
    // Without these blockers, each setter below would call takeSeason() part-way through and write
    // a half-updated season back into the editor.
    const QSignalBlocker blockAllYear(RdoAllYear);
    const QSignalBlocker blockSeason(RdoSeason);
    const QSignalBlocker blockOneDay(RdoOneDay);
    const QSignalBlocker blockDay(DateOneDay);
    const QSignalBlocker blockFrom(SeasonDays->DateFrom);
    const QSignalBlocker blockTo(SeasonDays->DateTo);
    const QSignalBlocker blockEveryYear(SeasonDays->ChkEveryYear);
    const bool oneDay = season.isOneDay();
    // Invalid checks All year, a valid span of one day checks One day, and any other valid span
    // checks Season.
    RdoAllYear->setChecked(!season.isValid());
    RdoSeason->setChecked(season.isValid() && !oneDay);
    RdoOneDay->setChecked(oneDay);
    SeasonDays->setSpan(oneDay ? DateSpan() : season, today);
    // With no one-day season, today's date is shown, so choosing One day later starts from today.
    DateOneDay->setDate(oneDay ? season.from() : today);
    SeasonDays->setEnabled(RdoSeason->isChecked());
    DateOneDay->setEnabled(oneDay);
    // Weekdays are disabled for a one-day plan because check() does not require them then.
    GrpWeek->setEnabled(!oneDay);
}

DateSpan PlanDialog::enteredSeason() const
{
    // The radios decide which fields count: the date edits of an unchosen way are never read.
    if (RdoOneDay->isChecked())
        return DateSpan::oneDay(DateOneDay->date());
    if (RdoSeason->isChecked())
        return SeasonDays->span();
    // An empty DateSpan is invalid, which the editor reads as all year.
    return {};
}

void PlanDialog::takeSeason()
{
    // The editor is updated first; the enabling below only follows the radios.
    m_editor.setSeason(enteredSeason());
    SeasonDays->setEnabled(RdoSeason->isChecked());
    DateOneDay->setEnabled(RdoOneDay->isChecked());
    // One day runs whatever its weekday: the weekdays do not count for it.
    GrpWeek->setEnabled(!RdoOneDay->isChecked());
}

void PlanDialog::preload(const PlanTable::Plan& plan, const DateSpan& season)
{
    // preload() sets the editor's fields but not its season, so the season is set separately
    // before anything is shown.
    m_editor.preload(plan);
    m_editor.setSeason(season);
    showSeason();
    // The edit keeps at most 28 characters of a longer (hand-edited) name.
    EditName->setText(m_editor.name());
    m_editor.setName(EditName->text());
    // The times, weekdays, order and songs are shown only after the whole plan is loaded, so no
    // widget shows a mix of old and new values.
    showTimes();
    showWeekdaysAndOrder();
    showSongs();
}

void PlanDialog::showTimes()
{
    // Blocking stops the start edit's slot from writing the shown text back and recomputing the
    // end.
    const QSignalBlocker blockStart(TimeStart);
    const QSignalBlocker blockEnd(TimeEnd);
    TimeStart->setTime(TimeText::parse(m_editor.startText()));
    TimeEnd->setTime(TimeText::parse(m_editor.endText()));
    // The total is refreshed here too, because setting a start or toggling the automatic end can
    // follow a change to the song list.
    TimeTotal->setTime(TimeText::parse(m_editor.totalText()));
}

void PlanDialog::showWeekdaysAndOrder()
{
    for (int day = 0; day < 7; ++day) {
        const QSignalBlocker block(ChkWeek[day]);
        // Bit n drives box n: a mask of 5 (bits 0 and 2) checks the first and third boxes.
        ChkWeek[day]->setChecked(m_editor.weekdays() & (1 << day));
    }
    // An order outside 0..2 leaves every button unchecked, which Save reports.
    m_orderGroup->setExclusive(false);
    for (int order = 0; order < 3; ++order) {
        // Blocked so setting the buttons does not fire idToggled and write the order back.
        const QSignalBlocker block(RdoOrder[order]);
        RdoOrder[order]->setChecked(order == m_editor.order());
    }
    m_orderGroup->setExclusive(true);
}

void PlanDialog::showSongs()
{
    const GridTable& songs = m_editor.songs();
    // The current row is read before the refill so the same song row can be selected again
    // afterwards.
    const int keep = GrdSong->currentRow();
    GridTableView::fill(*GrdSong, songs);
    // The row is reselected only if it still holds a song. With five songs, deleting song 5 leaves
    // rows 0..4, so keep = 5 fails `keep < 5` and nothing is selected.
    if (keep >= 1 && keep < songs.rowCount())
        GrdSong->setCurrentCell(keep, PlanEditor::SongTitle);
    // The total is reshown because adding or deleting songs recomputes it in the editor.
    TimeTotal->setTime(TimeText::parse(m_editor.totalText()));
}

int PlanDialog::checkedWeekdays() const
{
    // For example, checking only the first and last boxes gives 1 | 64 = 65.
    int mask = 0;
    for (int day = 0; day < 7; ++day) {
        if (ChkWeek[day]->isChecked())
            mask |= 1 << day;
    }
    return mask;
}

int PlanDialog::checkedOrder() const
{
    // Gives -1 when no button is checked, which check() reports as no order chosen.
    return m_orderGroup->checkedId();
}

QString PlanDialog::fileFilter() const
{
    QString patterns = m_extensions;
    patterns.replace(u';', u' ');
    patterns = patterns.simplified();
    // For example "*.wav;*.mp3;" becomes "*.wav *.mp3 ", then "*.wav *.mp3", and the filter reads
    // "All playable files (*.wav *.mp3);;Native files (*.wav *.mp3)".
    return QStringLiteral("All playable files (%1);;Native files (%1)").arg(patterns);
}

void PlanDialog::BtnAddSongClick()
{
    const QStringList files = m_chooseFiles();
    // An empty list means the chooser was cancelled, so the grid is not refilled.
    if (files.isEmpty())
        return;
    m_editor.addSongFiles(files, m_info);
    showSongs();
}

void PlanDialog::BtnAddDirClick()
{
    const QString folder = m_chooseFolder();
    // An empty path means the folder chooser was cancelled.
    if (folder.isEmpty())
        return;
    m_editor.addFolder(folder, m_extensions, m_info);
    showSongs();
}

void PlanDialog::BtnClearClick()
{
    // Only the song rows go; the shown total stays as it was, because the editor does not
    // recompute it on clearing.
    m_editor.clearSongs();
    showSongs();
}

void PlanDialog::BtnDeleteClick()
{
    const int row = GrdSong->currentRow();
    // Row 0 is the header row and -1 means no current row; a current row with no selection is also
    // ignored.
    if (row < 1 || GrdSong->selectedItems().isEmpty())
        return;
    m_editor.deleteSong(row);
    showSongs();
}

void PlanDialog::GrdSongDragDrop(int targetRow)
{
    const int from = GrdSong->currentRow();
    // The same guards as delete, applied to both the source and the target row.
    if (from < 1 || targetRow < 1 || GrdSong->selectedItems().isEmpty())
        return;
    m_editor.moveSong(from, targetRow);
    showSongs();
    // The moved song now sits at targetRow, so selecting that row keeps it selected after the
    // refill.
    GrdSong->setCurrentCell(targetRow, PlanEditor::SongTitle);
}

QWidget* PlanDialog::focusTarget(PlanEditor::Focus focus) const
{
    switch (focus) {
    case PlanEditor::Focus::Name:
        return EditName;
    case PlanEditor::Focus::Start:
        return TimeStart;
    case PlanEditor::Focus::End:
        return TimeEnd;
    case PlanEditor::Focus::AddSongs:
        return BtnAddSong;
    case PlanEditor::Focus::Order:
        // The first order button takes the focus, since none of the buttons is checked.
        return RdoOrder[0];
    case PlanEditor::Focus::Season:
        // The end date takes the focus, because the failure is an end date earlier than the start
        // date.
        return SeasonDays->DateTo;
    case PlanEditor::Focus::Unchanged:
        break;
    }
    // Unchanged gives null, so the focus stays where it is.
    return nullptr;
}

void PlanDialog::BtnSaveClick()
{
    // The checks run before anything is written, so a failing check leaves no song-list file
    // behind.
    if (const auto failure = m_editor.check(m_schedule)) {
        ShowInfo(failure->message);
        if (QWidget* target = focusTarget(failure->focus))
            target->setFocus();
        return;
    }
    QString error;
    if (!m_editor.save(&error)) {
        ShowInfo(error);
        return;
    }
    // Accepts only after the song list is written, so the caller can write the schedule row
    // whenever the dialog is accepted.
    accept();
}
