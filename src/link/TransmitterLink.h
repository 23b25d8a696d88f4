#pragma once

#include "TransmitterStatus.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class LinkPort;
class QIODevice;

// The transmitter link: the open serial ports, the text protocol spoken over them and the
// transmitter's status. Created once at program start; it does nothing until startLink().
//
// Headless: every effect on a control or on the status bar goes out as a signal, and the main window
// (or a test) connects what it shows. Everything runs on the GUI thread (only the ports read on threads of
// their own and hand whole chunks over). readData waits with Delay,
// so any handler may run while a chunk is being handled, including readData itself for the next chunk.
//
// Commands leave only through SendCommand and SaveComSet. Text goes on the wire as GBK, each command
// followed by one carriage return.
class TransmitterLink : public QObject
{
    Q_OBJECT

public:
    // Modes of SaveComSet. Every mode first sets CommandBusy.
    enum SaveComMode : int {
        // Send while Connected, then clear CommandBusy (stereo, pre-emphasis, "$OFF", the schedule's "$ON").
        SendAndRelease = 0,
        // Send while Connected and leave CommandBusy to the caller (frequency, power).
        SendAndHold = 1,
        // Send even when not Connected and leave CommandBusy to the caller (the transmitter button's "$ON").
        SendAlways = 2,
    };

    // Opens the named port with the line settings of the link; returns the open device (the link
    // takes it over) or nullptr with a reason. Replaceable so that tests can stand in for a port.
    using PortOpener = std::function<QIODevice*(const QString& name, qint32 baudRate, QString* error)>;

    explicit TransmitterLink(QObject* parent = nullptr);
    ~TransmitterLink() override;

    // --- Ports and connection ---

    // Every port opened by the last initCOM, in order; a port's Tag is its index here.
    QList<LinkPort*> Ports;
    // Index in Ports of the port whose handshake reply arrived last; every command is written there.
    int CurrentPort = 0;
    // Baud rate for every port that initCOM opens.
    qint32 BaudRate = 9600;
    // A handshake reply has arrived since the last initCOM began.
    bool Connected = false;

    // Link start at main window creation: reads [Device] BOUNDRATE (writes 9600 back when it is not a
    // positive number) and [Device] COM; a stored port is opened alone, otherwise every listed port is
    // tried. [Device] COM: a positive whole number N is COMN on Windows and /dev/ttyS(N-1) elsewhere;
    // any other non-empty text is a port name or device path used as it stands; empty or <= 0 searches.
    void startLink();
    // Closes every port, lists the system's ports and sends the handshake to each. fromButton selects
    // the translated progress text (the connection button) over the fixed one (start-up).
    void FindAndConnect(bool fromButton = false);
    // The connection button's work after it has set its image to "not connected": forgets the machine
    // name, so that the hardware is asked again after the new handshake, and searches anew.
    void restartSearch();
    // Names of the system's serial ports (such as COM3, or ttyUSB0).
    QStringList ReadCommList() const;
    // Opens one port per non-empty entry and writes "$CONNECT" + CR to it; does not wait for answers.
    // Sets Connected to false first.
    void initCOM(const QStringList& numbers);
    // Closes and frees every port; returns how many there were. Ports is empty afterwards.
    int desyCOM();

    // The name initCOM opens for an entry of its list (see startLink).
    static QString portNameForEntry(const QString& entry);
    // The entry that names a port again: the number of a "COM" + number name, any other name as it is
    // (a device path keeps every letter, so that it still names the same device when stored).
    static QString entryForPortName(const QString& name);

    // --- Sending ---

    // Writes command + CR to Ports[CurrentPort] while Connected; errors are ignored; CommandBusy untouched.
    void SendCommand(const QString& command);
    // See SaveComMode. Always returns false. Write errors are ignored.
    bool SaveComSet(const QString& command, int mode);

    // --- Receiving ---

    // The receive handler of every open port: one call per received chunk (the bytes that arrived
    // until the line was quiet for 10 ms, at most 4096). Blocks 20 ms, dispatches, then Delay(100)
    // unless StopRequested. sender may be null (a chunk fed without a port).
    void readData(LinkPort* sender, const QByteArray& bytes);
    // The dispatch of readData without its two waits: the handshake check, then the tests of every reply
    // in turn, then the chunk is shown in Mess. The text is used up to its first zero byte. Tests feed
    // chunks here.
    void dispatchChunk(LinkPort* sender, const QByteArray& bytes);
    // A chunk's replies: it is cut before every "$" or "#" that starts a line. What comes before the first
    // such cut is a piece of its own, so there is always at least one.
    static QList<QByteArray> splitReplies(const QByteArray& text);
    // Parses one reply (8-bit text as received, positions in bytes) into TransmitterStatus.
    // kind: 0 FREQ, 1 MESS, 2 PR, 3 UV, 4 VOL, 5 MODE, 6 HW, 7 ZONE, 8 PS, 9 VER.
    // A reply that misses its length condition changes nothing.
    void ReadComData(const QByteArray& text, int kind);

    // --- Status ---

    TTransmitterStatus TransmitterStatus;

    // --- Seams for tests ---
    void setPortOpener(PortOpener opener);
    void setPortLister(std::function<QStringList()> lister);

signals:
    // Who connects what: the link wiring of the main window (MainFormLink.cpp) takes the status bar,
    // BtnConnection and the page button / zone-control signals; the zone wiring takes the settings
    // controls (EditPL, EditGl, CobUs, BtnSaveCom, BtnSave2), BtnCloseSend, BtnEditBM and CboList.

    // Status bar panel Mess: progress of the search, every received chunk.
    void messTextChanged(const QString& text);
    // Status bar panel PlayMemo: acknowledgement messages; emptied by a handshake.
    void playMemoTextChanged(const QString& text);
    // false when initCOM begins, true at every handshake reply.
    void connectedChanged(bool connected);
    // A handshake reply from the named port: BtnConnection gets caption 10079 "重新联接" and image 0.
    void handshakeReceived(const QString& portName);
    // "#ON" / "#OFF": BtnCloseSend caption 10016 "关发射机" and image 3 (on), or 10017 "开发射机" and image 12.
    void transmitterSwitched(bool on);

    // First values of the setting controls, each sent only until that control has been filled once.
    void frequencyBoxFill(double mhz); // EditPL value
    void powerBoxFill(double watts); // EditGl value
    void preEmphasisBoxFill(int index); // CobUs selected index; -1 = no selection
    // From the hardware reply: EditPL range (MHz), then enable EditPL and BtnSaveCom.
    void frequencyRangeChanged(double minMhz, double maxMhz);
    // From the hardware reply: EditGl maximum (W), then enable EditGl and BtnSave2.
    void maxPowerChanged(int watts);

    // Zone capability: the page button BtnPlay is to be enabled or disabled.
    void pageButtonEnabledChanged(bool enabled);
    // The transmitter has no zones: hide BtnPlay, CboList, BtnFA, BtnEditBM, BtnSave and BtnLock.
    void zoneControlsHidden();
    // A "$PS" reply while a scheme is active: show and enable BtnEditBM.
    void idButtonShown();
    // "#PS" while scheme index is active: entry index of the scheme box CboList becomes text.
    void schemeEntryRenamed(int index, const QString& text);

    // For the operations record: a command went on the wire; a status reply was read into
    // TransmitterStatus; a chunk other than a handshake reply was handled.
    void commandSent(const QString& command);
    void statusReceived();
    void chunkHandled(const QByteArray& text);

private:
    void handshakeReply(LinkPort* sender);
    // The tests of one reply in their fixed order. The "$ZONE=?" question is asked once per chunk
    // (zoneAsked), and not for a chunk that holds a hardware reply.
    void dispatchReply(const QByteArray& text, bool hardwareChunk, bool& zoneAsked);
    void writeFrame(const QString& command);
    void setPageButtonEnabled(bool enabled);

    PortOpener m_portOpener;
    std::function<QStringList()> m_portLister;
    // What the link last asked of the page button BtnPlay (disabled at start). The replies decide from
    // this, not from the button itself, so that a lock in force (which also toggles the button) does not
    // turn a repeated hardware reply into a second enable or a hide.
    bool m_pageButtonEnabled = false;
    // The Tag flags of EditPL, EditGl and CobUs: set once the control has taken a transmitter value.
    bool m_frequencyBoxFilled = false;
    bool m_powerBoxFilled = false;
    bool m_preEmphasisBoxFilled = false;
    // readData calls in progress: chunks handled inside the wait of another one do not wait again.
    int m_readDepth = 0;
};
