#include "MainForm.h"

#include "Caption.h"
#include "ConsoleComposition.h"
#include "Delay.h"
#include "Globals.h"
#include "LangText.h"
#include "MessageBoxes.h"
#include "OutputDeviceBox.h"
#include "Settings.h"
#include "StatusBar.h"
#include "ToolbarImages.h"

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

QWidget* makeArea(const QString& name, QWidget* parent)
{
    auto* area = new QWidget(parent);
    area->setObjectName(name);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return area;
}
} // namespace

MainForm::MainForm(ConsoleComposition& console, QWidget* parent)
    : QMainWindow(parent)
    , m_console(console)
    , m_musicLibrary(&console.musicLibrary())
    , m_player(&console.player())
    , m_planTable(&console.planTable())
{
    setObjectName("MainForm");
    // No close button and no system menu: leaving goes through the exit button and its question.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(1109, 686 + 50 + 21);
    buildToolbar();
    buildPages();
    buildStatusBar();
    FormCreate();
}

MainForm::~MainForm() = default;

int MainForm::imageIndex(const QToolButton* button)
{
    return button->property("imageIndex").toInt();
}

void MainForm::setImageIndex(QToolButton* button, int index)
{
    button->setProperty("imageIndex", index);
    button->setIcon(ToolbarImages::icon(index));
}

void MainForm::setToolbarWidgetVisible(QWidget* widget, bool visible)
{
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

void MainForm::setUpperAreaHeight(int pixels)
{
    m_upperArea->setFixedHeight(pixels);
}

bool MainForm::isMusicPageShowing() const
{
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
        b->setAutoRepeatInterval(100);
        setImageIndex(b, image);
        bar->addWidget(b);
        return b;
    };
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

    TabSheet1 = new QWidget(iPage);
    TabSheet1->setObjectName("TabSheet1");
    TabSheet1->setAccessibleName("设备操作");
    auto* deviceLayout = new QVBoxLayout(TabSheet1);
    deviceLayout->setContentsMargins(0, 0, 0, 0);
    m_zoneArea = makeArea("ZoneArea", TabSheet1);
    deviceLayout->addWidget(m_zoneArea);

    TabSheet2 = new QWidget(iPage);
    TabSheet2->setObjectName("TabSheet2");
    TabSheet2->setAccessibleName("音乐播放");
    auto* musicLayout = new QVBoxLayout(TabSheet2);
    musicLayout->setContentsMargins(0, 0, 0, 0);
    PanMain = new QWidget(TabSheet2);
    PanMain->setObjectName("PanMain");
    PanMain->setAccessibleName("音乐播放");
    musicLayout->addWidget(PanMain);

    auto* columns = new QHBoxLayout(PanMain);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->setSpacing(6);

    auto* left = new QVBoxLayout;
    m_upperArea = makeArea("UpperArea", PanMain);
    m_upperArea->setFixedWidth(362);
    m_upperArea->setFixedHeight(370);
    m_playerArea = makeArea("PlayerArea", m_upperArea);
    m_eqArea = makeArea("EqArea", m_upperArea);
    areaLayout(m_upperArea)->addWidget(m_playerArea);
    areaLayout(m_upperArea)->addWidget(m_eqArea);
    areaLayout(m_upperArea)->addStretch();
    m_scheduleArea = makeArea("ScheduleArea", PanMain);
    m_scheduleArea->setFixedWidth(362);
    left->addWidget(m_upperArea);
    left->addWidget(m_scheduleArea, 1);

    auto* middle = new QVBoxLayout;
    m_statusArea = makeArea("StatusArea", PanMain);
    m_settingsArea = makeArea("SettingsArea", PanMain);
    m_albumArea = makeArea("AlbumArea", PanMain);
    for (QWidget* w : {m_statusArea, m_settingsArea, m_albumArea})
        w->setFixedWidth(362);
    middle->addWidget(m_statusArea);
    middle->addWidget(m_settingsArea);
    middle->addWidget(m_albumArea, 1);

    m_songArea = makeArea("SongArea", PanMain);
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addWidget(m_songArea, 1);

    iPage->addWidget(TabSheet1);
    iPage->addWidget(TabSheet2);
    iPage->setCurrentIndex(1);
}

void MainForm::buildStatusBar()
{
    auto* bar = new StatusBar(this);
    bar->setObjectName("sStat");
    bar->setAccessibleName("状态栏");
    bar->setFixedHeight(21);
    bar->setSizeGripEnabled(false);
    setStatusBar(bar);
    auto label = [bar](const char* name, const QString& role, int width) {
        auto* l = new QLabel(bar);
        l->setObjectName(name);
        l->setAccessibleName(role);
        // The designed width at least; wider where a text (an English one) needs more, taken from Mess.
        if (width > 0)
            l->setMinimumWidth(width);
        bar->addWidget(l, width > 0 ? 0 : 1);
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
    setupSchemeBox();
    buildZonePanel();
    loadCurrentScheme();
    setupMusicPage();
    setupEqualiser();
    setupSchedule();
    ApplyLanguage();
    BtnLanguage->setText(LanguageFlag != 0 ? QStringLiteral("English") : QStringLiteral("中文"));
    setupLink();
    setupRecord();
    setupDeadAir();
}

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // After the window is on screen, so that boxes shown here have their owner visible.
    QTimer::singleShot(0, this, &MainForm::FormShow);
}

void MainForm::FormShow()
{
    const bool libraryLoaded = createEngine();
    layoutSongGrid();
    layoutPlanGrid();
    if (!libraryLoaded)
        return;
    bindEngineEvents();
    initVolumeSlider();
    prepareSpectrum();
    loadSchedule();
    loadAlbums();
    if (engineReady())
        m_console.Timer_Stat->start();
}

void MainForm::BtnPlayClick()
{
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
    const bool locking = imageIndex(BtnLock) == 2;
    auto invert = [](QWidget* w) { w->setEnabled(!w->isEnabled()); };
    for (QWidget* w : {m_zoneArea, PanMain, static_cast<QWidget*>(BtnLanguage), static_cast<QWidget*>(BtnCloseSend),
             static_cast<QWidget*>(BtnConnection), static_cast<QWidget*>(BtnExit)})
        invert(w);
    const QList<QWidget*> schemeControls {CboList, BtnFA, BtnSave};
    if (isMusicPageShowing()) {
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
    if (LanguageFlag == 1) {
        LanguageFlag = 0;
        BtnLanguage->setText("中文");
        WriteSetting({}, "Device", "Language", "0");
    } else {
        LanguageFlag = 1;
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
    applyZonesLanguage();
    applyMusicLanguage();
    applyEqualiserLanguage();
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
    hide();
    holdAdvance();
    requestShutdown();
    fadeOutAndFreeEngine();
    freeSpectrum();
    closeLink();
    closeRecord();
    saveSchemeBox();
}

void MainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutZonePanel();
}
