#pragma once

#include "PortSearch.h"
#include "ReplyParser.h"
#include "TransmitterStatus.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class LinkPort;
class QueryChain;

// The transmitter link: the text protocol spoken over the ports of its PortSearch and the transmitter's
// status. Created once at program start; it does nothing until search().startLink(). The replies are
// read by ReplyParser, the questions that follow them decided by QueryChain; the link applies both.
//
// Headless: what happens on the line and on the transmitter goes out as signals, and the main window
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
    // Modes of SaveComSet. Every mode first sets the command busy flag.
    enum SaveComMode : int {
        // Send while connected, then clear the busy flag (stereo, pre-emphasis, "$OFF", the schedule's "$ON").
        SendAndRelease = 0,
        // Send while connected and leave the busy flag to the caller (frequency, power).
        SendAndHold = 1,
        // Send even when not connected and leave the busy flag to the caller (the transmitter button's "$ON").
        SendAlways = 2,
    };

    explicit TransmitterLink(QObject* parent = nullptr);
    ~TransmitterLink() override;

    // --- Ports and connection ---

    // The ports and the handshake; commands go to its current port while it is connected.
    PortSearch& search() { return m_search; }
    const PortSearch& search() const { return m_search; }
    // The connection button's work after it has set its image to "not connected": forgets the machine
    // name, so that the hardware is asked again after the new handshake, and searches anew.
    void restartSearch();

    // --- Sending ---

    // Writes command + CR to the search's current port while connected; errors are ignored; the busy flag
    // untouched.
    void SendCommand(const QString& command);
    // See SaveComMode. Always returns false. Write errors are ignored.
    bool SaveComSet(const QString& command, int mode);
    // SaveComSet that tells whether the command reached an open port: the transmitter's on/off owner sends
    // again what did not.
    bool saveComSetWritten(const QString& command, int mode);

    // --- Receiving ---

    // The receive handler of every open port: one call per received chunk (the bytes that arrived
    // until the line was quiet for 10 ms, at most 4096). Blocks 20 ms, dispatches, then Delay(100)
    // unless the program is shutting down. sender may be null (a chunk fed without a port).
    void readData(LinkPort* sender, const QByteArray& bytes);
    // The dispatch of readData without its two waits: the handshake check, then the tests of every reply
    // in turn, then the chunk is reported as activity. The text is used up to its first zero byte. Tests feed
    // chunks here.
    void dispatchChunk(LinkPort* sender, const QByteArray& bytes);
    // Reads one reply (8-bit text as received, positions in bytes) into the status and reports what
    // changed. A reply that misses its length condition changes nothing.
    void ReadComData(const QByteArray& text, ReplyParser::ReplyKind kind);

    // --- Status ---

    // The transmitter as its replies have described it.
    const TTransmitterStatus& status() const { return m_status; }

    // A command exchange with the transmitter is in progress: the status poll and the query chain hold
    // their questions back so that none slips in between a command and its follow-up.
    bool commandBusy() const { return m_commandBusy; }
    void setCommandBusy(bool busy) { m_commandBusy = busy; }
    // The schedule is switching the transmitter: its acknowledgements are not shown to the operator.
    bool scheduleSwitching() const { return m_scheduleSwitching; }
    void setScheduleSwitching(bool switching) { m_scheduleSwitching = switching; }
    // The identification ID just sent to the transmitter, named in the scheme box once "#PS" confirms it.
    QString newIdName() const { return m_newIdName; }
    void setNewIdName(const QString& name) { m_newIdName = name; }

signals:
    // Named after what happened on the line or on the transmitter; the main window and the zone controls
    // decide what each one shows.

    // Progress of the port search, and the text of every received chunk.
    void activityReported(const QString& text);
    // The text of an acknowledged command; empty when a handshake starts a new connection.
    void acknowledgementReported(const QString& text);
    // A handshake reply from the named port.
    void handshakeReceived(const QString& portName);
    // The connected port went away. The values it reported are cleared; the link opens it again.
    void connectionLost(const QString& portName);
    // "#ON" / "#OFF": the transmitter has been switched on or off.
    void transmittingChanged(bool on);

    // The transmitter's values, each reported until it has once reported a set one (a positive frequency
    // or power, a known pre-emphasis code): the first values that are its own rather than a default.
    void firstFrequencyReported(double mhz);
    void firstPowerReported(double watts);
    void firstPreEmphasisReported(int index); // 0 50 µs, 1 75 µs, 2 100 µs; -1 = not a known code
    // From the hardware reply: the transmitter's band (MHz) and its maximum power (W).
    void frequencyRangeReported(double minMhz, double maxMhz);
    void maxPowerReported(int watts);

    // Whether the transmitter switches receiver zones, as each hardware or version reply says it anew.
    void zoneSupportReported(bool supported);
    // A hardware reply withdrew the zone support reported before.
    void zoneSupportWithdrawn();
    // The ID of the active scheme arrived ("$PS" reply while a scheme is active).
    void schemeIdReported();
    // "#PS" while a scheme is active: the scheme now carries the ID just sent; text is its entry text
    // ("N-ID").
    void schemeRenamed(int scheme, const QString& text);

    // For the operations record: a command went on the wire; a status reply was read into the status;
    // a chunk other than a handshake reply was handled. A command that found no open port is dropped, and
    // only said so.
    void commandSent(const QString& command);
    void commandDropped(const QString& command);
    void statusReported();
    void chunkHandled(const QByteArray& text);

private:
    // Lets a test set up a status that no sequence of replies reaches.
    friend class LinkTestState;

    // The tests of one reply in their fixed order, with the questions of the chunk's query chain.
    void dispatchReply(const QByteArray& text, QueryChain& chain);
    void acknowledge(ReplyParser::Acknowledgement ack);
    bool writeFrame(const QString& command);
    void forgetLiveValues();
    void reportZoneSupport(bool supported);

    PortSearch m_search;
    TTransmitterStatus m_status;
    bool m_commandBusy = false;
    bool m_scheduleSwitching = false;
    QString m_newIdName;
    // The zone support last reported (none at start). The replies decide from this, so that a repeated
    // hardware reply is neither a second report nor a withdrawal.
    bool m_zoneSupport = false;
    // Set once the transmitter has reported a set frequency, power and pre-emphasis code.
    bool m_frequencyKnown = false;
    bool m_powerKnown = false;
    bool m_preEmphasisKnown = false;
    // readData calls in progress: chunks handled inside the wait of another one do not wait again.
    int m_readDepth = 0;
};
