/*
 * Speaks the transmitter's line protocol on top of the port search. Each chunk a port hands over
 * is waited on, checked for a handshake, split into replies, read into the status and answered
 * with the questions QueryChain picks; acknowledgements follow last. Commands go out as GBK text
 * ended by CR, and every outcome is reported as a signal. The busy flag, the schedule flag and the
 * pending ID name are shared with the callers, who set them around their command exchanges.
 */
#include "TransmitterLink.h"

#include "Clock.h"
#include "Delay.h"
#include "Gbk.h"
#include "LangText.h"
#include "LinkPort.h"
#include "QueryChain.h"

TransmitterLink::TransmitterLink(QObject* parent)
    : QObject(parent)
{
    connect(&m_search, &PortSearch::progressReported, this, &TransmitterLink::activityReported);
    // A new handshake also empties the acknowledgement text, so an old confirmation is not left
    // standing for the new connection.
    connect(&m_search, &PortSearch::handshakeReceived, this, [this](const QString& portName) {
        emit handshakeReceived(portName);
        emit acknowledgementReported(QString());
    });
    connect(&m_search, &PortSearch::chunkReceived, this, &TransmitterLink::readData);
    // Values are cleared before the signal goes out, so handlers already see the emptied status.
    connect(&m_search, &PortSearch::connectionLost, this, [this](const QString& portName) {
        forgetLiveValues();
        emit connectionLost(portName);
    });
}

// AlarmCode, StereoMode, MaxPower, the frequency range, HwInfoReceived, ZoneCapable, ActiveScheme
// and IdName are kept. The first-value flags stay set, so after a reconnect the first* signals are
// not sent again.
void TransmitterLink::forgetLiveValues()
{
    // Nothing is known of the transmitter now: the panel must not show the last values as if they were
    // live. The machine name goes too, so that the hardware is asked again when a port answers.
    TTransmitterStatus& st = m_status;
    st.Temperature = 0;
    st.ForwardPower = 0;
    st.ReflectedPower = 0;
    st.Frequency = 0;
    st.PllState = 0;
    st.TxState = 0;
    st.RdsState = 0;
    st.LevelLeft = 0;
    st.LevelRight = 0;
    st.LoadA = 0;
    st.LoadB = 0;
    st.TxVolume = 0;
    st.PreEmphasis = 0;
    st.AlarmText.clear();
    st.MachineName.clear();
    st.VersionCode.clear();
}

TransmitterLink::~TransmitterLink() = default;

void TransmitterLink::restartSearch()
{
    m_status.MachineName.clear();
    m_search.FindAndConnect(true);
}

// Returns true only when a port exists and accepts the bytes; each call ends in exactly one of
// commandSent or commandDropped.
bool TransmitterLink::writeFrame(const QString& command)
{
    LinkPort* port = m_search.writePort();
    // A port that went away takes nothing: such a command is never recorded as sent.
    if (!port || !port->write(gbk::encode(command) + '\r')) {
        emit commandDropped(command);
        return false;
    }
    emit commandSent(command);
    return true;
}

void TransmitterLink::SendCommand(const QString& command)
{
    // While disconnected nothing is written and neither commandSent nor commandDropped is emitted.
    if (m_search.isConnected())
        writeFrame(command);
}

bool TransmitterLink::SaveComSet(const QString& command, int mode)
{
    // The write result is dropped here; callers that need it use saveComSetWritten.
    saveComSetWritten(command, mode);
    return false;
}

bool TransmitterLink::saveComSetWritten(const QString& command, int mode)
{
    // The flag is set even when nothing goes out. Only SendAndRelease clears it, so with the other
    // modes the caller must clear it through setCommandBusy.
    m_commandBusy = true;
    // Short-circuit: when disconnected in a mode other than SendAlways, writeFrame is not reached
    // and no commandDropped is reported. SendAlways still needs a port from the search.
    const bool written = (mode == SendAlways || m_search.isConnected()) && writeFrame(command);
    if (mode == SendAndRelease)
        m_commandBusy = false;
    return written;
}

void TransmitterLink::readData(LinkPort* sender, const QByteArray& bytes)
{
    // Counted before any wait so that a chunk delivered during this call's Delay sees a depth
    // above one.
    ++m_readDepth;
    if (!bytes.isEmpty()) {
        // The transmitter may still be sending the rest of its answer; the pause is part of the
        // protocol's timing and deliberately handles no events.
        Clock::instance().sleep(20);
        dispatchChunk(sender, bytes);
    }
    // A chunk handled inside another chunk's wait does not wait itself: otherwise a line that keeps
    // sending (noise, a chatty device) would nest these waits without end until the stack overflows.
    if (!shutdownRequested() && m_readDepth == 1)
        Delay(100);
    --m_readDepth;
}

// A handshake reply goes only to the search: it produces neither activityReported nor
// chunkHandled. Any other chunk is reported after all of its replies have been dispatched.
void TransmitterLink::dispatchChunk(LinkPort* sender, const QByteArray& bytes)
{
    const QByteArray text = ReplyParser::chunkText(bytes);
    if (ReplyParser::isHandshake(text)) {
        m_search.handshakeReply(sender);
        return;
    }
    // The link asks its next question before the last answer is in, so a prompt transmitter's answers
    // arrive together; each is read on its own, as if it were a chunk by itself.
    QueryChain chain(ReplyParser::hasHardwareReply(text));
    for (const QByteArray& reply : ReplyParser::splitReplies(text))
        dispatchReply(reply, chain);
    emit activityReported(gbk::decode(text));
    emit chunkHandled(text);
}

void TransmitterLink::dispatchReply(const QByteArray& text, QueryChain& chain)
{
    using ReplyParser::ReplyKind;
    // An empty question means nothing is due, and nothing is sent.
    auto ask = [this](const QString& question) {
        if (!question.isEmpty())
            SendCommand(question);
    };
    for (const ReplyKind kind : ReplyParser::repliesIn(text)) {
        // Asked once per chunk, in the place of its first reply after the hardware test: a chunk with one
        // reply asks as it always did.
        if (kind > ReplyKind::Hardware)
            ask(chain.zoneQuestion(m_status));
        ReadComData(text, kind);
        // The follow-up question is chosen after the reply has been read, so it sees the updated
        // status and the current busy flag.
        ask(QueryChain::after(kind, m_status, m_commandBusy));
    }
    // Asked once more after the loop, so a chunk with no reply past Hardware still gives the chain
    // its turn.
    ask(chain.zoneQuestion(m_status));
    // Acknowledgements are applied after every reply and question of the text.
    for (const ReplyParser::Acknowledgement ack : ReplyParser::acknowledgementsIn(text))
        acknowledge(ack);
}

void TransmitterLink::acknowledge(ReplyParser::Acknowledgement ack)
{
    using ReplyParser::Acknowledgement;
    TTransmitterStatus& st = m_status;
    switch (ack) {
    case Acknowledgement::PreEmphasisSet:
        // The pre-emphasis confirmation is shown only when languageFlag() is 0; every other case
        // of the switch reports its text unconditionally or only gates it on the schedule flag.
        if (languageFlag() == 0)
            emit acknowledgementReported(GetLangText(10080, QStringLiteral("预加重设置成功！")));
        return;
    case Acknowledgement::StereoModeSet:
        emit acknowledgementReported(GetLangText(10081, QStringLiteral("立体声设置成功！")));
        return;
    case Acknowledgement::SwitchedOff:
        // Switching off clears only the measured values and the identity; levels, loads and the
        // alarm stay as last read.
        st.Temperature = 0;
        st.MachineName.clear();
        st.VersionCode.clear();
        st.Frequency = 0;
        st.ReflectedPower = 0;
        st.ForwardPower = 0;
        if (!m_scheduleSwitching)
            emit acknowledgementReported(GetLangText(10082, QStringLiteral("正在关闭发射机8秒后可正常开机！")));
        emit transmittingChanged(false);
        return;
    case Acknowledgement::SwitchedOn:
        if (!m_scheduleSwitching)
            emit acknowledgementReported(GetLangText(10089, QStringLiteral("发射机正在启动请稍后！")));
        emit transmittingChanged(true);
        return;
    case Acknowledgement::FrequencySet:
        emit acknowledgementReported(GetLangText(10087, QStringLiteral("频率设置成功！")));
        return;
    case Acknowledgement::PowerSet:
        emit acknowledgementReported(GetLangText(10088, QStringLiteral("功率设置成功！")));
        return;
    case Acknowledgement::SchemeApplied:
        // Applying a scheme forgets the active scheme and its ID until the next zone and ID
        // replies name them again.
        st.ActiveScheme = -1;
        st.IdName.clear();
        emit acknowledgementReported(GetLangText(10085, QStringLiteral("应用方案成功！")));
        return;
    case Acknowledgement::SchemeIdSet:
        // Without an active scheme no entry of the scheme box is named; the box stays as it is.
        if (st.ActiveScheme >= 0)
            emit schemeRenamed(st.ActiveScheme, QString::number(st.ActiveScheme) + '-' + m_newIdName);
        st.IdName.clear();
        st.ActiveScheme = -1;
        emit acknowledgementReported(GetLangText(10086, QStringLiteral("更名成功！")));
        return;
    }
}

void TransmitterLink::reportZoneSupport(bool supported)
{
    // Stored before the signal, so handlers and later replies compare against the new value.
    m_zoneSupport = supported;
    emit zoneSupportReported(supported);
}

// Each case parses its own reply; an empty result returns early and leaves every field and signal
// untouched.
void TransmitterLink::ReadComData(const QByteArray& text, ReplyParser::ReplyKind kind)
{
    using ReplyParser::ReplyKind;
    TTransmitterStatus& st = m_status;

    switch (kind) {
    case ReplyKind::Frequency: {
        const std::optional<Currency> frequency = ReplyParser::frequency(text);
        if (!frequency)
            return;
        st.Frequency = *frequency;
        // Reported on every reply until a positive frequency is stored: replies of 0, then 98.5
        // MHz, are both reported, and a third is not.
        if (!m_frequencyKnown)
            emit firstFrequencyReported(currencyToDouble(st.Frequency));
        if (st.Frequency > 0)
            m_frequencyKnown = true;
        return;
    }
    case ReplyKind::Status: {
        const std::optional<ReplyParser::StatusReply> reply = ReplyParser::status(text);
        if (!reply)
            return;
        st.Temperature = reply->temperature;
        st.ForwardPower = reply->forwardPower;
        // Uses the power just stored and sets the flag after the alarm text, so a first reply of 0
        // W is reported and the next one is reported again.
        if (!m_powerKnown)
            emit firstPowerReported(currencyToDouble(st.ForwardPower));
        st.ReflectedPower = reply->reflectedPower;
        st.AlarmCode = reply->alarmCode;
        st.PllState = reply->pllState;
        st.TxState = reply->txState;
        st.RdsState = reply->rdsState;
        // Codes other than 0..3 are stored in AlarmCode but leave the previous AlarmText.
        switch (st.AlarmCode) {
        case 0:
            st.AlarmText = GetLangText(10612, QStringLiteral("设备工作正常"));
            break;
        case 1:
            st.AlarmText = GetLangText(10613, QStringLiteral("设备温度过高"));
            break;
        case 2:
            st.AlarmText = GetLangText(10614, QStringLiteral("设备SWR高"));
            break;
        case 3:
            st.AlarmText = GetLangText(10615, QStringLiteral("设备PLL失锁"));
            break;
        default:
            break;
        }
        if (st.ForwardPower > 0)
            m_powerKnown = true;
        emit statusReported();
        return;
    }
    case ReplyKind::PreEmphasis: {
        const std::optional<int> code = ReplyParser::preEmphasisCode(text);
        if (!code)
            return;
        static const int microseconds[] = { 50, 75, 100 };
        // Code 1 gives 75 µs; code 5 gives 0 µs, is reported as index -1, and still marks
        // pre-emphasis as known, so it is reported only once.
        st.PreEmphasis = (*code >= 0 && *code <= 2) ? microseconds[*code] : 0;
        if (!m_preEmphasisKnown)
            emit firstPreEmphasisReported(*code <= 2 ? *code : -1);
        if (*code >= 0)
            m_preEmphasisKnown = true;
        return;
    }
    case ReplyKind::Levels: {
        const std::optional<ReplyParser::LevelsReply> reply = ReplyParser::levels(text);
        if (!reply)
            return;
        st.LevelLeft = reply->left;
        st.LevelRight = reply->right;
        st.LoadA = reply->loadA;
        st.LoadB = reply->loadB;
        return;
    }
    case ReplyKind::Volume:
        if (const std::optional<int> volume = ReplyParser::volume(text))
            st.TxVolume = *volume;
        return;
    case ReplyKind::StereoMode:
        if (const std::optional<int> mode = ReplyParser::stereoMode(text))
            st.StereoMode = *mode;
        return;
    case ReplyKind::Hardware: {
        const std::optional<ReplyParser::HardwareReply> reply = ReplyParser::hardware(text);
        if (!reply)
            return;
        st.MachineName = reply->machineName;
        st.VersionCode = reply->versionCode;
        // A version code beginning with '1' means zone switching. Support is reported or withdrawn
        // only when it differs from the last report.
        if (st.VersionCode.startsWith('1')) {
            if (!m_zoneSupport) {
                reportZoneSupport(true);
                st.ZoneCapable = true;
            }
        } else if (m_zoneSupport) {
            m_zoneSupport = false;
            st.ZoneCapable = false;
            emit zoneSupportWithdrawn();
        }
        st.MaxPower = reply->maxPower;
        // A band code the console does not know leaves the range as it was.
        if (reply->freqMax > 0) {
            st.FreqMin = reply->freqMin;
            st.FreqMax = reply->freqMax;
        }
        if (st.FreqMax > 0)
            emit frequencyRangeReported(st.FreqMin / 10.0, st.FreqMax / 10.0);
        if (st.MaxPower > 0)
            emit maxPowerReported(st.MaxPower);
        st.HwInfoReceived = true;
        return;
    }
    case ReplyKind::Zone:
        if (const std::optional<int> scheme = ReplyParser::zone(text))
            st.ActiveScheme = *scheme;
        return;
    case ReplyKind::SchemeId: {
        const std::optional<QString> id = ReplyParser::schemeId(text);
        if (!id)
            return;
        // The ID is stored even without an active scheme; only the signal waits for one.
        st.IdName = *id;
        if (st.ActiveScheme >= 0)
            emit schemeIdReported();
        return;
    }
    case ReplyKind::Version: {
        const std::optional<ReplyParser::VersionReply> reply = ReplyParser::version(text);
        if (!reply)
            return;
        st.MaxPower = reply->maxPower;
        // Reported only on a change from the last report, so a repeated version reply stays
        // silent.
        if (reply->zones != m_zoneSupport)
            reportZoneSupport(reply->zones);
        st.HwInfoReceived = true;
        return;
    }
    }
}
