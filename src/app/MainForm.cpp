/*
 * Builds the main window: a fixed toolbar, a two-page stack (device operation, music playback) and
 * a status bar, then hands the widgets to the subsystems' controls in FormCreate. The toolbar
 * buttons carry their picture number as an "imageIndex" property, and page switching, locking and
 * captions read that number back as state. The audio engine is made only at the first show,
 * through a zero-delay call, and the main tick starts only when it is ready. Closing asks once,
 * then hides the window and shuts the parts down in a fixed order.
 */
#include "MainForm.h"

#include "Caption.h"
#include "ConsoleComposition.h"
#include "Delay.h"
#include "Globals.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "MusicControl.h"
#include "MusicPage.h"
#include "OutputDeviceBox.h"
#include "PlanTable.h"
#include "PlaybackControl.h"
#include "Settings.h"
#include "SpectrumPanel.h"
#include "StatusField.h"
#include "ToolbarImages.h"
#include "TransmitterSettings.h"
#include "ZoneControl.h"
#include "ZonesPage.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMinWidth = 1024;
constexpr int kMinHeight = 768;

// A sheet of the page stack; the page widget fills it.
QWidget* makeSheet(const char* name, const QString& role, QStackedWidget* stack)
{
    // The sheet's layout has no margins, so the single page widget added to it through areaLayout
    // fills the whole sheet.
    auto* sheet = new QWidget(stack);
    sheet->setObjectName(name);
    sheet->setAccessibleName(role);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(sheet);
    return sheet;
}
} // namespace

MainForm::MainForm(ConsoleComposition& console, QWidget* parent)
    : QMainWindow(parent)
    , m_musicLibrary(&console.musicLibrary())
    , m_player(&console.player())
    , m_planTable(&console.planTable())
    , m_console(console)
{
    setObjectName("MainForm");
    // No close button and no system menu: leaving goes through the exit button and its question.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(kMinWidth, kMinHeight);
    // The height is the page area plus the toolbar's fixed 50 and the status bar's fixed 21: 686 +
    // 50 + 21 = 757.
    resize(1109, 686 + 50 + 21);
    // The widgets must exist before FormCreate, since every setup step there takes toolbar
    // buttons, pages or status labels.
    buildToolbar();
    buildPages();
    buildStatusBar();
    FormCreate();
}

MainForm::~MainForm() = default;

int MainForm::imageIndex(const QToolButton* button)
{
    // A button never given an index reads as 0, since an unset property converts to 0.
    return button->property("imageIndex").toInt();
}

void MainForm::setImageIndex(QToolButton* button, int index)
{
    button->setProperty("imageIndex", index);
    button->setIcon(ToolbarImages::icon(index));
}

void MainForm::setToolbarWidgetVisible(QWidget* widget, bool visible)
{
    // A widget added to a toolbar through addWidget is shown and hidden by its action; calling
    // setVisible on the widget itself has no lasting effect there.
    auto* bar = qobject_cast<QToolBar*>(widget->parentWidget());
    if (!bar) {
        widget->setVisible(visible);
        return;
    }
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == widget)
            action->setVisible(visible);
    }
}

QVBoxLayout* MainForm::areaLayout(QWidget* area)
{
    return qobject_cast<QVBoxLayout*>(area->layout());
}

bool MainForm::isMusicPageShowing() const
{
    // Index 1 is TabSheet2, the music page, which buildPages shows first.
    return iPage->currentIndex() == 1;
}

void MainForm::buildToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName("spSkinToolBar1");
    bar->setAccessibleName("工具栏");
    bar->setMovable(false);
    bar->setFixedHeight(50);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, bar);

    auto button = [bar](const char* name, const QString& caption, int image, int width, bool autoRepeat) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        setCaption(b, caption);
        // The designed width at least; wider where a caption (an English one) needs more.
        b->setMinimumWidth(width);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRepeat(autoRepeat);
        // Auto-repeat fires clicked every 100 ms while a button is held down.
        b->setAutoRepeatInterval(100);
        setImageIndex(b, image);
        bar->addWidget(b);
        return b;
    };
    // ZoneControl later tests whether this button still shows picture 10, the one it starts with.
    BtnConnection = button("BtnConnection", "联接设备", 10, 103, false);
    BtnPlay = button("BtnPlay", "广播设定", 1, 98, true);
    BtnPlay->setEnabled(false);
    BtnCloseSend = button("BtnCloseSend", "关发射机", 3, 102, true);
    BtnLock = button("BtnLock", "锁定", 2, 75, true);
    BtnLanguage = button("BtnLanguage", "English", 13, 75, true);
    bar->addSeparator();
    CboList = new QComboBox(bar);
    CboList->setObjectName("CboList");
    CboList->setAccessibleName("方案");
    CboList->setFixedWidth(120);
    CboList->setEnabled(false);
    bar->addWidget(CboList);
    BtnFA = button("BtnFA", "应用方案", 4, 101, true);
    BtnSave = button("BtnSave", "保存", 7, 80, true);
    BtnEditBM = button("BtnEditBM", "修改识别ID", 5, 98, true);
    // The scheme controls stay disabled until BtnPlayClick switches to the device page on a
    // zone-capable transmitter.
    for (QToolButton* b : {BtnFA, BtnSave, BtnEditBM})
        b->setEnabled(false);
    bar->addSeparator();
    BtnExit = button("BtnExit", "退出", 8, 80, true);

    PanAll = new QWidget(bar);
    PanAll->setObjectName("PanAll");
    PanAll->setAccessibleName("全部分区");
    PanAll->setFixedWidth(89);
    auto* allLayout = new QHBoxLayout(PanAll);
    allLayout->setContentsMargins(2, 0, 2, 0);
    allLayout->setSpacing(1);
    BtnAll = new QToolButton(PanAll);
    BtnAll->setObjectName("BtnAll");
    BtnAll->setAccessibleName("全部分区开关");
    ButAdd = new QToolButton(PanAll);
    ButAdd->setObjectName("ButAdd");
    ButAdd->setText("-");
    ButAdd->setAccessibleName("-");
    LblAll = new QLabel("3", PanAll);
    LblAll->setObjectName("LblAll");
    LblAll->setAccessibleName("全部分区音量");
    LblAll->setAlignment(Qt::AlignCenter);
    ButJia = new QToolButton(PanAll);
    ButJia->setObjectName("ButJia");
    ButJia->setText("+");
    ButJia->setAccessibleName("+");
    for (QWidget* w : {static_cast<QWidget*>(BtnAll), static_cast<QWidget*>(ButAdd), static_cast<QWidget*>(LblAll),
             static_cast<QWidget*>(ButJia)})
        allLayout->addWidget(w);
    bar->addWidget(PanAll);
    // Hidden at start because the music page is the one shown; BtnPlayClick shows it with the
    // device page.
    setToolbarWidgetVisible(PanAll, false);

    connect(BtnPlay, &QToolButton::clicked, this, &MainForm::BtnPlayClick);
    connect(BtnLock, &QToolButton::clicked, this, &MainForm::BtnLockClick);
    connect(BtnLanguage, &QToolButton::clicked, this, &MainForm::BtnLanguageClick);
    connect(BtnExit, &QToolButton::clicked, this, &MainForm::BtnExitClick);
}

void MainForm::buildPages()
{
    iPage = new QStackedWidget(this);
    iPage->setObjectName("iPage");
    iPage->setAccessibleName("页面");
    setCentralWidget(iPage);
    TabSheet1 = makeSheet("TabSheet1", "设备操作", iPage);
    m_zonesPage = new ZonesPage(m_console.zoneModel(), TabSheet1);
    areaLayout(TabSheet1)->addWidget(m_zonesPage);
    TabSheet2 = makeSheet("TabSheet2", "音乐播放", iPage);
    m_musicPage = new MusicPage(*m_musicLibrary, *m_player, m_console.equaliser(), TabSheet2);
    areaLayout(TabSheet2)->addWidget(m_musicPage);
    // The music page is shown first, which is why BtnPlay starts with picture 1 and the scheme
    // controls disabled.
    iPage->setCurrentIndex(1);
}

void MainForm::buildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName("sStat");
    bar->setAccessibleName("状态栏");
    bar->setFixedHeight(21);
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    auto label = [bar](const char* name, const QString& role, int width) {
        auto* l = new QLabel;
        l->setObjectName(name);
        l->setAccessibleName(role);
        l->setTextFormat(Qt::PlainText);
        auto* field = new StatusField(l, bar);
        // The designed width at least; wider where a text (an English one) needs more, taken from Mess.
        if (width > 0)
            field->setMinimumWidth(width);
        else
            // Mess shows whatever the transmitter sent, garbage included: it must neither widen the window
            // nor grow the status bar.
            field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
        // Only Mess gets a stretch factor, so it takes whatever width the fixed fields leave.
        bar->addWidget(field, width > 0 ? 0 : 1);
        return l;
    };
    StTime = label("StTime", "时间", 200);
    PlayMemo = label("PlayMemo", "播放计划", 391);
    Mess = label("Mess", "设备消息", 0);
    // Stays until the first received text replaces it, whatever the language.
    Mess->setText(QStringLiteral("设备信息：发射机工作正常"));
    OutputState = new QLabel(bar);
    OutputState->setObjectName("OutputState");
    OutputState->setAccessibleName("音频输出");
    OutputState->hide();
    bar->addPermanentWidget(OutputState);
}

void MainForm::FormCreate()
{
    setWindowTitle(AppTitleText);
    // setupZones comes before setupMusic: the zone control's settings group goes into the music
    // page's settings slot first, and the output device row is placed under it.
    setupZones();
    setupMusic();
    setupSchedule();
    // ApplyLanguage reaches the zone control, the pages, the schedule, the record and the output
    // device box, so it runs after the setups that make them.
    ApplyLanguage();
    // Set after ApplyLanguage so the button names the other language: "English" while the flag is
    // non-zero, "中文" while it is 0.
    BtnLanguage->setText(languageFlag() != 0 ? QStringLiteral("English") : QStringLiteral("中文"));
    setupLink();
    setupRecord();
    setupDeadAir();
}

void MainForm::setupZones()
{
    const ZoneToolbar toolbar { CboList, BtnSave, BtnFA, BtnEditBM, PanAll, BtnAll, LblAll, ButAdd, ButJia,
        BtnCloseSend };
    m_zoneControl = new ZoneControl(link(), m_console.transmitterPower(), m_console.zoneModel(), *m_zonesPage, toolbar,
        Mess, [this] { return imageIndex(BtnConnection) == 10; });
    connect(m_zoneControl, &ZoneControl::transmitterShown, this, &MainForm::showTransmitterSwitched);
    connect(m_zoneControl, &ZoneControl::schemeIdShown, this, [this] { setToolbarWidgetVisible(BtnEditBM, true); });
    areaLayout(m_musicPage->settingsSlot())->addWidget(m_zoneControl->settingsGroup());
}

void MainForm::showTransmitterSwitched(bool on)
{
    // Picture 3 is the "switch off" state; ApplyLanguage picks the button's caption by checking
    // for 3, so the caption follows this picture.
    setImageIndex(BtnCloseSend, on ? 3 : 12);
}

void MainForm::setupMusic()
{
    m_musicControl = new MusicControl(*m_musicLibrary, *m_player, *m_musicPage);
    placeOutputDevice();
    // A plan on air, or the advance, reports a song it skipped in the status bar, not in a box. The device
    // message field would lose it to the next status reply within a second, so it stands over the bar's
    // fields for ten seconds.
    connect(m_player, &PlaybackControl::failedUnattended, this,
        [this](const QString& text) { statusBar()->showMessage(text, 10'000); });
}

void MainForm::ShowBackground()
{
    m_musicPage->m_spectrum->ShowBackground();
}

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // showEvent runs again whenever the window is shown after being hidden or minimised; only the
    // first one makes the engine.
    if (m_shown)
        return;
    m_shown = true;
    // After the window is on screen, so that boxes shown here have their owner visible.
    QTimer::singleShot(0, this, &MainForm::FormShow);
}

void MainForm::FormShow()
{
    // The grids are laid out even when the audio library is missing; the engine events, plans,
    // albums and main tick are then left out.
    const bool libraryLoaded = m_console.createEngine();
    m_musicControl->layoutSongGrid();
    layoutPlanGrid();
    if (!libraryLoaded)
        return;
    bindEngineEvents();
    // The music page meets the engine here, right after its events are bound.
    m_musicControl->setEngine(engine());
    loadSchedule();
    loadAlbums();
    // The main tick starts only with a ready engine; otherwise Timer_Stat is never started from
    // here.
    if (engineReady())
        m_console.Timer_Stat->start();
}

void MainForm::loadAlbums()
{
    const PlanTable* plans = m_planTable;
    // Connected before the albums load so that plan changes made from here on reach the music
    // control.
    connect(m_planTable, &PlanTable::changed, m_musicControl, &MusicControl::plansChanged);
    connect(m_planTable, &PlanTable::planDeleted, m_musicControl, &MusicControl::planDeleted);
    m_musicControl->loadAlbums([plans] {
        QList<PlanAlbumRef> refs;
        // Row 0 of the plan table is left out; each later row gives its plan name and list name.
        for (int row = 1; row < plans->rowCount(); ++row)
            refs.append({ plans->cell(PlanTable::ColName, row), plans->cell(PlanTable::ColListName, row) });
        return refs;
    });
}

void MainForm::BtnPlayClick()
{
    // BtnPlay toggles between the pages; going to the device page enables the scheme controls only
    // on a zone-capable transmitter, and going back disables them and BtnEditBM.
    const bool capable = zoneCapable();
    if (isMusicPageShowing()) {
        iPage->setCurrentIndex(0);
        setImageIndex(BtnPlay, 9);
        setCaption(BtnPlay, GetLangText(10109, "音乐播放"));
        for (QWidget* w : {static_cast<QWidget*>(CboList), static_cast<QWidget*>(BtnSave),
                 static_cast<QWidget*>(BtnFA)})
            w->setEnabled(capable);
        setToolbarWidgetVisible(PanAll, true);
    } else {
        iPage->setCurrentIndex(1);
        setImageIndex(BtnPlay, 1);
        setCaption(BtnPlay, GetLangText(10110, "广播设定"));
        setToolbarWidgetVisible(PanAll, false);
        for (QWidget* w : {static_cast<QWidget*>(CboList), static_cast<QWidget*>(BtnSave),
                 static_cast<QWidget*>(BtnFA), static_cast<QWidget*>(BtnEditBM)})
            w->setEnabled(false);
    }
}

void MainForm::BtnLockClick()
{
    // Picture 2 means unlocked, so this click locks; the enabled states are toggled, so a second
    // click restores those that were changed.
    const bool locking = imageIndex(BtnLock) == 2;
    auto invert = [](QWidget* w) { w->setEnabled(!w->isEnabled()); };
    for (QWidget* w :
        { static_cast<QWidget*>(m_zonesPage), static_cast<QWidget*>(m_musicPage), static_cast<QWidget*>(BtnLanguage),
            static_cast<QWidget*>(BtnCloseSend), static_cast<QWidget*>(BtnConnection), static_cast<QWidget*>(BtnExit) })
        invert(w);
    const QList<QWidget*> schemeControls {CboList, BtnFA, BtnSave};
    if (isMusicPageShowing()) {
        // On the music page the scheme controls are already disabled; locking keeps them so, and
        // unlocking leaves them disabled for BtnPlayClick to enable.
        if (zoneCapable())
            invert(BtnPlay);
        if (locking)
            for (QWidget* w : schemeControls)
                w->setEnabled(false);
    } else if (zoneCapable()) {
        invert(BtnPlay);
        for (QWidget* w : schemeControls)
            invert(w);
    } else {
        // Without zone capability BtnPlay and the scheme controls stay disabled whether locking or
        // unlocking.
        BtnPlay->setEnabled(false);
        for (QWidget* w : schemeControls)
            w->setEnabled(false);
    }
    if (locking) {
        setImageIndex(BtnLock, 11);
        setCaption(BtnLock, GetLangText(10011, "解锁"));
    } else {
        setImageIndex(BtnLock, 2);
        setCaption(BtnLock, GetLangText(10010, "锁定"));
    }
}

void MainForm::BtnLanguageClick()
{
    // The flag toggles between 1 and 0 and is stored as [Device] Language so the next start uses
    // it.
    if (languageFlag() == 1) {
        setLanguageFlag(0);
        BtnLanguage->setText("中文");
        WriteSetting({}, "Device", "Language", "0");
    } else {
        setLanguageFlag(1);
        BtnLanguage->setText("English");
        WriteSetting({}, "Device", "Language", "1");
    }
    ApplyLanguage();
}

void MainForm::ApplyLanguage()
{
    applyLinkLanguage();
    setCaption(BtnPlay, imageIndex(BtnPlay) == 9 ? GetLangText(10014, "音乐播放") : GetLangText(10015, "广播设置"));
    setCaption(BtnCloseSend,
        imageIndex(BtnCloseSend) == 3 ? GetLangText(10016, "关闭发射") : GetLangText(10017, "打开发射"));
    setCaption(BtnLock, imageIndex(BtnLock) == 2 ? GetLangText(10018, "锁定") : GetLangText(10019, "解锁"));
    setCaption(BtnLanguage, GetLangText(10020, "English"));
    setCaption(BtnFA, GetLangText(10021, "使用方案"));
    setCaption(BtnEditBM, GetLangText(10023, "修改识别ID"));
    setCaption(BtnSave, GetLangText(10024, "保存"));
    setCaption(BtnExit, GetLangText(10025, "退出"));
    m_zoneControl->applyLanguage();
    m_zonesPage->applyLanguage();
    m_musicPage->applyLanguage();
    applyScheduleLanguage();
    applyRecordLanguage();
    OutputDevice->applyLanguage();
    setCaption(OutputDeviceCaption, OutputDevice->accessibleName());
    showOutputState();
    showDeadAirState();
}

void MainForm::BtnExitClick()
{
    close();
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // After the first confirmed close, m_closing makes any further close request be ignored
    // without asking again.
    if (m_closing || !AskConfirm(GetLangText(10111, "确定要退出系统吗？"))) {
        event->ignore();
        return;
    }
    m_closing = true;
    FormClose();
    event->accept();
}

void MainForm::FormClose()
{
    // Hidden first so the operator sees nothing while the shutdown steps run; the advance is held
    // before the engine is faded and freed, and the link and the record are closed after that,
    // with the scheme box saved last.
    hide();
    m_musicControl->holdAdvance();
    requestShutdown();
    fadeOutAndFreeEngine();
    closeLink();
    closeRecord();
    m_zoneControl->saveSchemeBox();
}
