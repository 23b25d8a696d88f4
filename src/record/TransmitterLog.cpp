/*
 * Turns link traffic into HistoryStore records. A status reply becomes a telemetry row and may add
 * link or alarm events. Polls count replies that did not come. Commands that were sent leave their
 * values in m_lastValue, and replyChunk reads them back when the transmitter acknowledges.
 * statusReceived, polled and portLost share m_answering and m_unanswered, so a link event is
 * written only when the state flips. A setting has to go out through commandSent before its
 * acknowledgement arrives, or the event shows an empty value.
 */
#include "TransmitterLog.h"

#include "HistoryStore.h"
#include "LangText.h"
#include "TransmitterStatus.h"

namespace {
QString alarmText(int code)
{
    // Codes 0 to 3 have fixed texts. Any other code, say 7, gives the unknown-code text with 7
    // filled in.
    switch (code) {
    case 0:
        return GetLangText(10781, QStringLiteral("报警解除：设备工作正常"));
    case 1:
        return GetLangText(10613, QStringLiteral("设备温度过高"));
    case 2:
        return GetLangText(10614, QStringLiteral("设备SWR高"));
    case 3:
        return GetLangText(10615, QStringLiteral("设备PLL失锁"));
    default:
        return GetLangText(10782, QStringLiteral("未知报警代码：%1")).arg(code);
    }
}

QString stereoName(const QString& index)
{
    // The index comes as the text that was sent, so "1" gives "MIX". Text like "5" that falls
    // outside the table is shown as it stands.
    static const char* const names[] = { "STEREO", "MIX", "L+L", "R+R" };
    const int i = index.toInt();
    return i >= 0 && i < 4 ? QString::fromLatin1(names[i]) : index;
}

QString preEmphasisName(const QString& index)
{
    // Same mapping as stereoName: "1" gives "75", and "3" is returned unchanged.
    static const char* const names[] = { "50", "75", "100" };
    const int i = index.toInt();
    return i >= 0 && i < 3 ? QString::fromLatin1(names[i]) : index;
}
} // namespace

void TransmitterLog::statusReceived(const TTransmitterStatus& status)
{
    // The events of a reply carry the time of its telemetry row.
    const qint64 now = HistoryStore::now();
    // The telemetry row is written before the events, and they share its time, so the events sit
    // with this reply in the record.
    m_store.addTelemetry(TelemetryRow::fromStatus(status, now));
    m_unanswered = 0;
    // A link event is written only when the link changes to answering: on the first reply, or the
    // first one after a loss or portLost.
    if (!m_answering) {
        m_answering = true;
        m_store.addEvent(EventKind::Link, GetLangText(10783, QStringLiteral("发射机应答")), now);
    }
    // The first reply is the starting point: only an alarm in it is worth a line.
    if (status.AlarmCode != m_alarm || (!m_alarmKnown && status.AlarmCode != 0))
        m_store.addEvent(EventKind::Alarm, alarmText(status.AlarmCode), now);
    // The alarm test above logs any change, including a return to 0. On the first reply it logs
    // only a non-zero code, so code 0 at start-up writes nothing and code 2 writes an alarm line.
    m_alarm = status.AlarmCode;
    m_alarmKnown = true;
}

void TransmitterLog::polled()
{
    // With kPollsToLoss 5, the fifth unanswered poll in a row writes the loss once. Later polls
    // find m_answering false and return. If the transmitter has never answered, nothing is
    // written.
    if (++m_unanswered < kPollsToLoss || !m_answering)
        return;
    m_answering = false;
    m_store.addEvent(
        EventKind::Link, GetLangText(10784, QStringLiteral("发射机无应答（连续%1次查询）")).arg(kPollsToLoss));
}

void TransmitterLog::portLost(const QString& portName)
{
    // Resetting the count means a loss after the next reply is counted from zero again.
    m_answering = false;
    m_unanswered = 0;
    m_store.addEvent(EventKind::Link, GetLangText(10952, QStringLiteral("串口断开：%1")).arg(portName));
}

void TransmitterLog::commandSent(const QString& command)
{
    if (command == QLatin1String("$ON") || command == QLatin1String("$OFF")) {
        // Every switch goes out twice in a row; that is one event.
        const qint64 now = HistoryStore::now();
        // A repeat of the same switch less than 2000 apart on HistoryStore::now()'s clock is
        // dropped. "$ON" followed at once by "$OFF" still gives two events, because the command
        // differs.
        if (command == m_lastSwitch && now - m_lastSwitchAt < 2000)
            return;
        m_lastSwitch = command;
        m_lastSwitchAt = now;
        m_store.addEvent(EventKind::Transmitter,
            command == QLatin1String("$ON") ? GetLangText(10785, QStringLiteral("已发送开机命令"))
                                            : GetLangText(10786, QStringLiteral("已发送关机命令")));
        return;
    }
    const qsizetype eq = command.indexOf(u'=');
    // eq is -1 when there is no '=' and 0 when it comes first. "=?" queries change nothing, so
    // they are not remembered.
    if (eq <= 0 || command.endsWith(QLatin1String("=?")))
        return;
    // "$PAR3=..." applies scheme 3 and "$PS3=ID" names it: the scheme number is part of the value.
    if (command.startsWith(QLatin1String("$PAR")))
        m_lastValue.insert(QStringLiteral("$PAR"), command.mid(4, eq - 4));
    else if (command.startsWith(QLatin1String("$PS")))
        m_lastValue.insert(QStringLiteral("$PS"), command.mid(3, eq - 3) + u'-' + command.mid(eq + 1));
    else
        m_lastValue.insert(command.left(eq), command.mid(eq + 1));
}

void TransmitterLog::replyChunk(const QByteArray& text)
{
    // Each marker is checked on its own, so one chunk can give several events. A value that was
    // never sent reads as an empty string.
    auto value = [this](const char* name) { return m_lastValue.value(QLatin1String(name)); };
    if (text.contains("#ON"))
        m_store.addEvent(EventKind::Transmitter, GetLangText(10787, QStringLiteral("发射机确认已开机")));
    if (text.contains("#OFF"))
        m_store.addEvent(EventKind::Transmitter, GetLangText(10788, QStringLiteral("发射机确认已关机")));
    if (text.contains("#FREQ"))
        m_store.addEvent(EventKind::Settings,
            GetLangText(10789, QStringLiteral("频率已设置：%1 MHz")).arg(value("$FREQ").toDouble(), 0, 'f', 1));
    if (text.contains("#POWER"))
        m_store.addEvent(EventKind::Settings,
            GetLangText(10790, QStringLiteral("功率已设置：%1 W")).arg(value("$POWER").toInt() / 10.0, 0, 'f', 1));
    if (text.contains("#MODE="))
        m_store.addEvent(EventKind::Settings,
            GetLangText(10791, QStringLiteral("立体声模式已设置：%1")).arg(stereoName(value("$MODE"))));
    if (text.contains("#PR="))
        m_store.addEvent(EventKind::Settings,
            GetLangText(10792, QStringLiteral("预加重已设置：%1 μs")).arg(preEmphasisName(value("$PR"))));
    if (text.contains("#PAR"))
        m_store.addEvent(EventKind::Settings, GetLangText(10793, QStringLiteral("方案已应用：%1")).arg(value("$PAR")));
    if (text.contains("#PS"))
        m_store.addEvent(EventKind::Settings, GetLangText(10794, QStringLiteral("识别ID已修改：%1")).arg(value("$PS")));
}
