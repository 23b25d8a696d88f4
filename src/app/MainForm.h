#pragma once

#include <QMainWindow>

class QComboBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class ConsoleComposition;

// The only main window: toolbar, the device and music pages and status bar. Each subsystem wires
// itself in through the members of its own section, implemented in MainForm<Subsystem>.cpp, so the
// frame stays independent of what the pages hold. The console (composition root) made it and gives it
// the link, the engine, the music library with its player and the plans.
class MainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainForm(ConsoleComposition& console, QWidget* parent = nullptr);
    ~MainForm() override;

    ConsoleComposition& console() const { return m_console; }

    // The window's part of the console's main tick.
    void showPolledStatus();           // a status poll went out: the record, the status panel and StTime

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

    // Pages: 0 device operation, 1 music playback.
    QStackedWidget* iPage = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* PanMain = nullptr;

    // Containers the subsystems fill, each with an empty QVBoxLayout.
    QWidget* m_zoneArea = nullptr;     // page 0: zone panel and remark editor
    QWidget* m_upperArea = nullptr;    // music page, left column top: 370 px, 520 with the equaliser on
    QWidget* m_playerArea = nullptr;   //   inside m_upperArea: title, time, spectrum, player controls
    QWidget* m_eqArea = nullptr;       //   inside m_upperArea, below the player: equaliser band panel
    QWidget* m_scheduleArea = nullptr; // music page, left column below the upper area: plan grid
    QWidget* m_statusArea = nullptr;   // music page, middle column: transmitter status panel
    QWidget* m_settingsArea = nullptr; // music page, middle column: transmitter settings group
    QWidget* m_albumArea = nullptr;    // music page, middle column: album list
    QWidget* m_songArea = nullptr;     // music page, right column: song list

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
    void setUpperAreaHeight(int pixels);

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
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolbar();
    void buildPages();
    void buildStatusBar();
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

    // ---- zones (MainFormZones.cpp) ----
public:
    class ZonePanel* skPan = nullptr;                        // device page: the 136 zone slots
    class TransmitterSettings* m_transmitterSettings = nullptr; // music page: frequency, power, stereo, pre-emphasis
    void BtnCloseSendClick();
private:
    void setupSchemeBox();             // creation: scheme names into CboList, the settings group
    void buildZonePanel();             // creation: the 136 slot groups, then shown
    void loadCurrentScheme();          // creation: zone map of the selected scheme
    void layoutZonePanel();            // resize
    void saveSchemeBox();              // close: PartitionName and CurrZone
    void applyZonesLanguage();
    void showTransmitterSwitched(bool on); // "#ON" / "#OFF"
    class ZoneModel* m_zoneModel = nullptr;
    class TransmitterCommands* m_transmitterCommands = nullptr;
    class SchemeBox* m_schemeBox = nullptr;
    // ---- end zones ----

    // ---- audio (MainFormAudio.cpp) ----
public:
    // The engine, made at the first show and freed when the window closes; nullptr before and after.
    class AudioEngine* engine() const;
private:
    bool createEngine();               // first show: false when the audio library is not loaded; the equaliser gets it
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

    // ---- music (MainFormMusic.cpp) ----
public:
    class MusicLibrary* m_musicLibrary;               // the console's List0 and Grid0 with the playlist store
    class PlaybackControl* m_player;                  // the console's PlaySong, HoldAdvance, PlayOrder
    class PlayerDisplay* m_playerDisplay = nullptr;   // Label_Title, Label_State
    class PlayerControls* m_playerControls = nullptr; // PlayButton, PauseButton, PosSlider, Pvolume
    class AlbumListWidget* m_albumList = nullptr;
    class SongListWidget* m_songList = nullptr;
private:
    void setupMusicPage();             // creation: lists and player controls into their areas
    void layoutSongGrid();             // first show: Grid0 widths
    void initVolumeSlider();           // first show: slider from the engine, pause over play
    void loadAlbums();                 // first show: album names, plan albums, default album songs
    void holdAdvance();                // close: HoldAdvance := true
    void applyMusicLanguage();
    // ---- end music ----

    // ---- equaliser and spectrum (MainFormEqualiser.cpp) ----
public:
    void ShowBackground();             // playback step while not playing: the spectrum's background alone
    class Equaliser* m_equaliser = nullptr;
    class EqualiserPanel* m_equaliserPanel = nullptr; // Btnkq, Cbo1, Btn3 and the band sliders EQ1 ... EQ10
    class SpectrumPanel* m_spectrum = nullptr;         // holds GaugePaintBox
private:
    void setupEqualiser();             // creation: band panel and presets
    void prepareSpectrum();            // first show: pictures and band levels
    void freeSpectrum();               // close
    void applyEqualiserLanguage();
    void placeSpectrum();              // creation: the spectrum panel above the position slider
    // ---- end equaliser and spectrum ----

    // ---- schedule (MainFormSchedule.cpp) ----
public:
    class PlanTable* m_planTable;                 // the console's plans, saved to Scheduled_tasks.lst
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
