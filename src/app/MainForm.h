#pragma once

#include <QMainWindow>

class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class ConsoleComposition;

// The only main window, a frame: toolbar, the device and music pages, status bar, lock, language and the
// order of closing. The pages are the zones' and the music's widgets, each with its control; the
// subsystems without a page of their own wire themselves in through the members of their sections,
// implemented in MainForm<Subsystem>.cpp. The console (composition root) made it and gives it the link,
// the engine, the zone slots, the music library with its player and equaliser, and the plans.
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(ConsoleComposition& console, QWidget* parent = nullptr);
    ~MainForm() override;

    ConsoleComposition& console() const { return m_console; }

    // The window's part of the console's main tick.
    void showPolledStatus();           // a status poll went out: the record, the status panel and StTime
    void ShowBackground();             // playback step while not playing: the spectrum's background alone

    class MusicLibrary* m_musicLibrary; // the console's List0 and Grid0 with the playlist store
    class PlaybackControl* m_player;    // the console's PlaySong, HoldAdvance, PlayOrder
    class PlanTable* m_planTable;       // the console's plans, saved to Scheduled_tasks.lst

    // Toolbar. Several subsystems read a button's image index as state.
    QToolButton* BtnConnection = nullptr;
    QToolButton* BtnPlay = nullptr;
    QToolButton* BtnCloseSend = nullptr;
    QToolButton* BtnLock = nullptr;
    QToolButton* BtnLanguage = nullptr;
    QComboBox* CboList = nullptr;
    QToolButton* BtnFA = nullptr;
    QToolButton* BtnSave = nullptr;
    QToolButton* BtnEditBM = nullptr;
    QToolButton* BtnExit = nullptr;
    QWidget* PanAll = nullptr;
    QToolButton* BtnAll = nullptr;
    QLabel* LblAll = nullptr;
    QToolButton* ButAdd = nullptr;
    QToolButton* ButJia = nullptr;

    // Pages: 0 device operation, 1 music playback, each on its tab sheet. Each page is its subsystem's
    // widget with a control of its own; the window places the other subsystems' parts in the music
    // page's slots.
    QStackedWidget* iPage = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    class ZonesPage* m_zonesPage = nullptr;     // the zone panel skPan
    class ZoneControl* m_zoneControl = nullptr; // scheme box, transmitter settings group, on/off button
    class MusicPage* m_musicPage = nullptr;     // player, equaliser, album and song lists
    class MusicControl* m_musicControl = nullptr;

    // Status bar.
    QLabel* StTime = nullptr;
    QLabel* PlayMemo = nullptr;
    QLabel* Mess = nullptr;
    QLabel* OutputState = nullptr; // shown while no audio output device, or not the chosen one, is there
    class OutputDeviceBox* OutputDevice = nullptr;
    QLabel* OutputDeviceCaption = nullptr;

    static int imageIndex(const QToolButton* button);
    static void setImageIndex(QToolButton* button, int index);
    // A widget on a toolbar is shown and hidden through its action; any other widget itself.
    static void setToolbarWidgetVisible(QWidget* widget, bool visible);
    static QVBoxLayout* areaLayout(QWidget* area);

    bool isMusicPageShowing() const;
    void ApplyLanguage();

public slots:
    void BtnPlayClick();
    void BtnLockClick();
    void BtnLanguageClick();
    void BtnExitClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void buildPages();
    void buildStatusBar();
    void setupZones();                 // creation: zone control on the device page and the toolbar
    void setupMusic();                 // creation: the music page's control
    void showTransmitterSwitched(bool on); // the on/off button's picture
    void loadAlbums();                 // first show: the albums with the plans among them
    void FormCreate();
    void FormShow();
    void FormClose();

    ConsoleComposition& m_console;
    bool m_shown = false;
    bool m_closing = false;

    // ---- link (MainFormLink.cpp) ----
public:
    bool zoneCapable() const;          // the transmitter reports zone capability
    // The console's link data module (ports, protocol, transmitter status).
    class TransmitterLink& link();
    void BtnConnectionClick();
private:
    void setupLink();                  // creation: start the serial link
    void closeLink();                  // close: desyCOM, nothing sent
    void applyLinkLanguage();          // BtnConnection caption
    class StatusPanel* m_statusPanel = nullptr;
    // ---- end link ----

    // ---- audio (MainFormAudio.cpp) ----
public:
    // The engine, made at the first show and freed when the window closes; nullptr before and after.
    class AudioEngine* engine() const;
private:
    void placeOutputDevice();          // creation: the output device row under the transmitter settings
    void bindEngineEvents();
    void fadeOutAndFreeEngine();       // close: fade in ten steps, Stop, no subsystem keeps it, free
    bool engineReady() const;          // PlayerReady
    void showOutputState();            // OutputState from the engine's OutputPresent
    enum class OutputRoute { Chosen, Fallback, Silent };
    OutputRoute outputRoute(QString* text) const; // and the status text for it
    void recordOutputMove();           // an "output" event when the route differs from the last recorded
    OutputRoute m_outputRoute = OutputRoute::Chosen;
    // ---- end audio ----

    // ---- dead air (MainFormDeadAir.cpp) ----
public:
    QLabel* DeadAirState = nullptr; // red, with the time the silence began, while dead air lasts
private:
    void setupDeadAir();               // creation: the status label, the console's watch into the record
    void showDeadAirState();           // DeadAirState in the active language
    // ---- end dead air ----

    // ---- schedule (MainFormSchedule.cpp) ----
public:
    class SchedulePage* m_schedulePage = nullptr; // header bar, plan grid and its menu
private:
    void setupSchedule();              // creation: the schedule page, the runtime's and the checks' lines
    void layoutPlanGrid();             // first show: PlanGrid widths
    void loadSchedule();               // first show: the schedule table
    void applyScheduleLanguage();
    class PlanCommands* m_planCommands = nullptr;  // what the page's buttons and menu do to the plans
    // ---- end schedule ----

    // ---- record (MainFormRecord.cpp) ----
public:
    class HistoryStore* m_history = nullptr; // History.db and the AsRun files in the program folder
    QToolButton* BtnRecord = nullptr;          // opens the record window
    class RecordWindow* m_recordWindow = nullptr;
    void BtnRecordClick();
private:
    void applyRecordLanguage();
    void setupRecord();                // creation, after the link: hooks, "console started"
    void recordPolled();               // status step: a status poll went out
    void closeRecord();                // close: the song on air ends, "console closed", all written
    class RecordHooks* m_recordHooks = nullptr;
    // ---- end record ----
};
