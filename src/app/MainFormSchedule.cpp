#include "AudioEngine.h"
#include "Globals.h"
#include "PlanGrid.h"
#include "LangText.h"
#include "MainForm.h"
#include "MessageBoxes.h"
#include "MusicLibrary.h"
#include "PlanCheckWindow.h"
#include "PlanTable.h"
#include "PlaybackControl.h"
#include "PreflightCheck.h"
#include "ScheduleRuntime.h"
#include "ScheduleSwitch.h"
#include "TransmitterLink.h"
#include "CountdownDialog.h"
#include "PlanDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// What the schedule runtime reaches of the window: the link, the player and the countdown dialog.
class ScheduleHooks : public QObject, public TransmitterSwitch, public PlanPlayer, public SwitchOffCountdown
{
public:
    ScheduleHooks(MainForm* form, TransmitterLink& link, PlaybackControl& playback)
        : QObject(form)
        , m_form(form)
        , m_link(link)
        , m_playback(playback)
    {
    }

    void sendCommand(const QString& command) override { m_link.SaveComSet(command, TransmitterLink::SendAndRelease); }
    void setCommandBusy(bool busy) override { m_link.setCommandBusy(busy); }

    void setHoldAdvance(bool hold) override { m_playback.setHoldAdvance(hold); }
    void playPlanAlbum(const QString& album, int planOrder) override
    {
        m_playback.setOnAir(true);
        m_playback.setPlanOrder(planOrder);
        m_playback.PlaySong(PlaybackControl::psAlbum, 0, album);
    }
    quint32 volume() const override { return AudioPlayer ? AudioPlayer->Volume() : 0; }
    void setVolume(quint32 volume) override
    {
        if (AudioPlayer)
            AudioPlayer->SetVolume(volume);
    }
    void stopPlayback() override
    {
        if (AudioPlayer)
            AudioPlayer->Stop();
        m_playback.setPlayButtonVisible(true);
        m_playback.setOnAir(false);
    }
    quint32 sliderVolume() const override { return quint32(m_playback.volumeSliderValue()); }

    bool proceed() override
    {
        CountdownDialog countdown(m_form);
        countdown.exec();
        return countdown.proceeded();
    }

private:
    MainForm* m_form;
    TransmitterLink& m_link;
    PlaybackControl& m_playback;
};

std::optional<SongInfo> streamInfo(const QString& path)
{
    TStreamInfo info;
    if (!AudioPlayer || !AudioPlayer->GetStreamInfo(path, info))
        return std::nullopt;
    return SongInfo { info.title, info.artist, info.duration };
}

QPushButton* scheduleButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    return b;
}
// The header row is as wide as the plan grid and full in English: this button takes no more than its
// caption, not the style's minimum button width.
void fitToCaption(QPushButton* b)
{
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 2 * margin);
}
} // namespace

// The main tick. The timer is stopped while a tick runs, since its steps wait in Delay and in modal
// dialogs; it is started again on the way out whatever happened, unless the window is closing.
void MainForm::Timer_StatTimer()
{
    if (StopRequested) {
        Timer_Stat->stop();
        return;
    }
    Timer_Stat->stop();
    struct Restart
    {
        QTimer* timer;
        ~Restart()
        {
            if (!StopRequested)
                timer->start();
        }
    } restart { Timer_Stat };
    statusStep();
    scheduleSteps();
    playbackSteps();
    watchDeadAir();
}

void MainForm::setupSchedule()
{
    ScheduleSwitch::load();

    m_planTable = new PlanTable(this);
    spSkinButton13 = scheduleButton("spSkinButton13", GetLangText(10195, "播放计划"), m_scheduleArea);
    spSkinButton13->setEnabled(false);
    Btn10 = scheduleButton("Btn10", GetLangText(10033, "新计划"), m_scheduleArea);
    Btn13 = scheduleButton("Btn13", QString(), m_scheduleArea);
    BtnCheckPlans = scheduleButton("BtnCheckPlans", GetLangText(10880, "检查计划"), m_scheduleArea);
    BtnCheckPlans->setToolTip(GetLangText(10896, "检查每个计划的文件是否存在、能否读取"));
    fitToCaption(BtnCheckPlans);
    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    header->addWidget(spSkinButton13, 1);
    header->addWidget(Btn10);
    header->addWidget(BtnCheckPlans);
    header->addWidget(Btn13);
    areaLayout(m_scheduleArea)->addLayout(header);

    m_planGrid = new PlanGrid(m_scheduleArea);
    m_planGrid->setTable(m_planTable);
    areaLayout(m_scheduleArea)->addWidget(m_planGrid, 1);

    PlanMenu = new QMenu(m_planGrid);
    PlanMenu->setObjectName("PlanMenu");
    PlanMenu->setAccessibleName(GetLangText(10195, "播放计划"));
    MenuItem3 = PlanMenu->addAction(GetLangText(10053, "新计划"));
    MenuItem3->setObjectName("MenuItem3");
    MenuItem1 = PlanMenu->addAction(GetLangText(10054, "修改计划"));
    MenuItem1->setObjectName("MenuItem1");
    MenuItem2 = PlanMenu->addAction(GetLangText(10055, "删除计划"));
    MenuItem2->setObjectName("MenuItem2");
    MenuCheckPlans = PlanMenu->addAction(GetLangText(10880, "检查计划"));
    MenuCheckPlans->setObjectName("MenuCheckPlans");

    connect(Btn13, &QPushButton::clicked, this, &MainForm::Btn13Click);
    connect(Btn10, &QPushButton::clicked, this, &MainForm::addPlanClick);
    connect(MenuItem3, &QAction::triggered, this, &MainForm::addPlanClick);
    connect(MenuItem1, &QAction::triggered, this, &MainForm::modifyPlanClick);
    connect(MenuItem2, &QAction::triggered, this, &MainForm::deletePlanByMenu);
    connect(BtnCheckPlans, &QPushButton::clicked, this, &MainForm::checkPlansClick);
    connect(MenuCheckPlans, &QAction::triggered, this, &MainForm::checkPlansClick);
    connect(m_planGrid, &PlanGrid::modifyRequested, this, &MainForm::modifyPlanClick);
    connect(m_planGrid, &PlanGrid::deleteKeyPressed, this, &MainForm::deletePlanByKey);
    connect(m_planGrid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PlanMenu->popup(m_planGrid->viewport()->mapToGlobal(at)); });

    auto* hooks = new ScheduleHooks(this, link(), *m_player);
    m_scheduleRuntime = new ScheduleRuntime(*m_planTable, *hooks, *hooks, *hooks, this);
    connect(m_scheduleRuntime, &ScheduleRuntime::planMemo, this, [this](const QString& text) {
        if (PlayMemo->text() != text)
            PlayMemo->setText(text);
    });
    // The warning stays in the device message line until something else is said there: the schedule's
    // own line is rewritten on every tick.
    m_preflight = new PreflightCheck(*m_planTable, PlanFileCheck::testFile, this);
    connect(m_preflight, &PreflightCheck::problemsFound, this,
        [this](const QString& plan, const QDateTime& start, int count) {
            Mess->setText(PreflightCheck::statusText(plan, start, count));
        });
    showScheduleSwitch();
}

// The grid keeps the widths the table carries (0, 30, 200, hidden …, 100), also after loading.
void MainForm::layoutPlanGrid()
{
    m_planGrid->setTable(m_planTable);
}

void MainForm::loadSchedule()
{
    m_planTable->load();
}

void MainForm::scheduleSteps()
{
    m_scheduleRuntime->runSteps();
    m_preflight->step();
}

void MainForm::applyScheduleLanguage()
{
    auto caption = [](QPushButton* b, const QString& text) {
        b->setText(text);
        b->setAccessibleName(text);
    };
    caption(spSkinButton13, GetLangText(10195, "播放计划"));
    caption(Btn10, GetLangText(10033, "新计划"));
    MenuItem3->setText(GetLangText(10053, "新计划"));
    MenuItem1->setText(GetLangText(10054, "修改计划"));
    MenuItem2->setText(GetLangText(10055, "删除计划"));
    caption(BtnCheckPlans, GetLangText(10880, "检查计划"));
    BtnCheckPlans->setToolTip(GetLangText(10896, "检查每个计划的文件是否存在、能否读取"));
    fitToCaption(BtnCheckPlans);
    MenuCheckPlans->setText(GetLangText(10880, "检查计划"));
    // Its texts were made in the language it was opened in.
    if (m_planCheck)
        m_planCheck->close();
    showScheduleSwitch();
}

void MainForm::showScheduleSwitch()
{
    Btn13->setProperty("Tag", ScheduleEnabled ? 1 : 0);
    Btn13->setText(ScheduleSwitch::caption());
    Btn13->setAccessibleName(Btn13->text());
}

void MainForm::Btn13Click()
{
    // Stopping the schedule leaves a playing plan alone: its end step still runs.
    ScheduleSwitch::toggle();
    showScheduleSwitch();
}

void MainForm::addPlanClick()
{
    PlanDialog dialog(*m_planTable, streamInfo, m_musicLibrary->songFileTypes(), this);
    dialog.exec();
    if (!dialog.isSaved())
        return;
    // The table's change rebuilds the plan albums (music page).
    if (QString error; !m_planTable->addPlan(dialog.plan(), &error))
        ShowInfo(error);
}

void MainForm::modifyPlanClick()
{
    const int row = m_planGrid->selectedPlanRow();
    if (row < 1)
        return;
    PlanDialog dialog(*m_planTable, streamInfo, m_musicLibrary->songFileTypes(), this);
    dialog.preload(m_planTable->plan(row));
    dialog.exec();
    if (!dialog.isSaved())
        return;
    if (QString error; !m_planTable->modifyPlan(row, dialog.plan(), &error))
        ShowInfo(error);
}

void MainForm::deletePlanByMenu()
{
    QString error;
    if (!m_planTable->deletePlan(m_planGrid->selectedPlanRow(), PlanTable::DeleteCommand::MenuEntry, &error)
        && !error.isEmpty())
        ShowInfo(error);
}

void MainForm::deletePlanByKey()
{
    QString error;
    if (!m_planTable->deletePlan(m_planGrid->selectedPlanRow(), PlanTable::DeleteCommand::DeleteKey, &error)
        && !error.isEmpty())
        ShowInfo(error);
}

// Not modal: the operator can fix a plan while the list stays open, then check again. One window, made
// anew after it was closed so that it speaks the current language.
void MainForm::checkPlansClick()
{
    if (!m_planCheck) {
        m_planCheck = new PlanCheckWindow(*m_planTable, PlanFileCheck::testFile, this);
        m_planCheck->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_planCheck, &PlanCheckWindow::editRequested, this, &MainForm::editCheckedPlan);
    }
    m_planCheck->refresh();
    m_planCheck->show();
    m_planCheck->raise();
    m_planCheck->activateWindow();
}

// From the plan check window: the plan's editor, as a double click on the plan grid opens it; the list
// is checked again once the editor closes.
void MainForm::editCheckedPlan(const QString& plan)
{
    for (int row = 1; row < m_planTable->rowCount(); ++row) {
        if (m_planTable->cell(PlanTable::ColName, row) == plan) {
            m_planGrid->setCurrentCell(row, PlanTable::ColDisplay);
            modifyPlanClick();
            break;
        }
    }
    if (m_planCheck)
        m_planCheck->refresh();
}
