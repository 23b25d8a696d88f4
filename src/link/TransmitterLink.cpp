#include "TransmitterLink.h"

#include "Clock.h"
#include "Delay.h"
#include "Gbk.h"
#include "Globals.h"
#include "LangText.h"
#include "LinkPort.h"
#include "Settings.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

namespace {

const QString DeviceSection = QStringLiteral("Device");

// Bytes from..from+count-1, counted from 1 as the reply layouts are.
QByteArray field(const QByteArray& text, int from, int count)
{
    return text.mid(from - 1, count);
}

// A decimal whole number, optionally signed and surrounded by blanks; 0 for anything else.
int fieldInt(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    int i = (t.startsWith('-') || t.startsWith('+')) ? 1 : 0;
    if (i >= t.size())
        return 0;
    for (int k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9')
            return 0;
    }
    bool ok = false;
    const int value = t.toInt(&ok);
    return ok ? value : 0;
}

// A decimal number with an optional point ("098.500"), as fixed point; 0 when it is not a number.
Currency fieldCurrency(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    int i = 0;
    const bool negative = t.startsWith('-');
    if (negative || t.startsWith('+'))
        i = 1;
    qint64 whole = 0;
    qint64 fraction = 0;
    int fractionDigits = 0;
    int digits = 0;
    bool roundUp = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return 0;
        ++digits;
        if (!point) {
            if (whole > 100000000000LL)
                return 0;
            whole = whole * 10 + (c - '0');
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + (c - '0');
            ++fractionDigits;
        } else if (fractionDigits == 4) {
            roundUp = c >= '5';
            ++fractionDigits;
        }
    }
    if (digits == 0)
        return 0;
    for (int k = qMin(fractionDigits, 4); k < 4; ++k)
        fraction *= 10;
    const Currency value = whole * CurrencyScale + fraction + (roundUp ? 1 : 0);
    return negative ? -value : value;
}

// The first byte as a digit 0..9, -1 when it is none.
int firstDigit(const QByteArray& text)
{
    if (text.isEmpty() || text[0] < '0' || text[0] > '9')
        return -1;
    return text[0] - '0';
}

QIODevice* openSerialPort(const QString& name, qint32 baudRate, QString* error)
{
    auto* port = new QSerialPort;
    port->setPortName(name);
    port->setBaudRate(baudRate);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    // XON/XOFF off in both directions and no hardware handshake.
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        if (error)
            *error = port->errorString();
        delete port;
        return nullptr;
    }
    // A pseudo-terminal or a three-wire adapter has no modem lines; failing to raise them is harmless.
    port->setDataTerminalReady(true);
    port->setRequestToSend(true);
    port->clearError();
    return port;
}

QStringList systemPortNames()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

} // namespace

TransmitterLink::TransmitterLink(QObject* parent)
    : QObject(parent)
    , m_portOpener(openSerialPort)
    , m_portLister(systemPortNames)
{
}

TransmitterLink::~TransmitterLink()
{
    desyCOM();
}

void TransmitterLink::setPortOpener(PortOpener opener)
{
    m_portOpener = std::move(opener);
}

void TransmitterLink::setPortLister(std::function<QStringList()> lister)
{
    m_portLister = std::move(lister);
}

QString TransmitterLink::portNameForEntry(const QString& entry)
{
    QString text = entry.trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok && number > 0) {
#ifdef Q_OS_WIN
        return QStringLiteral("COM") + QString::number(number);
#else
        return QStringLiteral("/dev/ttyS") + QString::number(number - 1);
#endif
    }
    return text;
}

QString TransmitterLink::entryForPortName(const QString& name)
{
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]+)$"));
    const QRegularExpressionMatch match = comName.match(name);
    return match.hasMatch() ? match.captured(1) : name;
}

void TransmitterLink::startLink()
{
    const QString stored = ReadSetting({}, DeviceSection, QStringLiteral("COM"), QString()).trimmed();
    bool ok = false;
    int baud = ReadSetting({}, DeviceSection, QStringLiteral("BOUNDRATE"), 0).trimmed().toInt(&ok);
    if (!ok || baud <= 0) {
        WriteSetting({}, DeviceSection, QStringLiteral("BOUNDRATE"), QStringLiteral("9600"));
        baud = 9600;
    }
    BaudRate = baud;

    const int number = stored.toInt(&ok);
    if (stored.isEmpty() || (ok && number <= 0))
        FindAndConnect(false);
    else
        initCOM({ stored });
}

void TransmitterLink::FindAndConnect(bool fromButton)
{
    const QString searching = QStringLiteral("正在开始查找串口...");
    emit messTextChanged(fromButton ? GetLangText(10003, searching) : searching);
    const QStringList names = ReadCommList();
    desyCOM();
    QStringList numbers;
    for (const QString& name : names)
        numbers << entryForPortName(name);
    initCOM(numbers);
}

void TransmitterLink::restartSearch()
{
    TransmitterStatus.MachineName.clear();
    FindAndConnect(true);
}

QStringList TransmitterLink::ReadCommList() const
{
    return m_portLister ? m_portLister() : QStringList();
}

void TransmitterLink::initCOM(const QStringList& numbers)
{
    if (!Ports.isEmpty())
        desyCOM();
    Connected = false;
    emit connectedChanged(false);
    const QString baudText = GetLangText(10116, QStringLiteral(" 波特率")) + QString::number(BaudRate);
    for (const QString& entry : numbers) {
        if (entry.trimmed().isEmpty())
            continue;
        const QString name = portNameForEntry(entry);
        QString error;
        QIODevice* device = m_portOpener ? m_portOpener(name, BaudRate, &error) : nullptr;
        if (!device) {
            emit messTextChanged(name + baudText + GetLangText(10118, QStringLiteral(" 初始化失败. ")));
            continue;
        }
        auto* port = new LinkPort(device, name, int(Ports.size()), this);
        Ports.append(port);
        // Queued, so that readData never runs on the port's own stack: a search started from inside
        // readData's wait may then free the port safely. Chunks of a port freed meanwhile are dropped.
        connect(
            port, &LinkPort::chunkReceived, this,
            [this, sender = QPointer<LinkPort>(port)](const QByteArray& bytes) {
                if (sender)
                    readData(sender, bytes);
            },
            Qt::QueuedConnection);
        Clock::instance().sleep(10);
        port->write(QByteArrayLiteral("$CONNECT\r"));
        emit messTextChanged(name + baudText + GetLangText(10117, QStringLiteral(" 初始化成功. ")));
    }
}

int TransmitterLink::desyCOM()
{
    const QList<LinkPort*> ports = Ports;
    Ports.clear();
    for (LinkPort* port : ports) {
        port->close();
        delete port;
    }
    return int(ports.size());
}

void TransmitterLink::writeFrame(const QString& command)
{
    if (CurrentPort < 0 || CurrentPort >= Ports.size())
        return;
    Ports[CurrentPort]->write(gbk::encode(command) + '\r');
    emit commandSent(command);
}

void TransmitterLink::SendCommand(const QString& command)
{
    if (Connected)
        writeFrame(command);
}

bool TransmitterLink::SaveComSet(const QString& command, int mode)
{
    CommandBusy = true;
    if (mode == SendAlways || Connected)
        writeFrame(command);
    if (mode == SendAndRelease)
        CommandBusy = false;
    return false;
}

void TransmitterLink::readData(LinkPort* sender, const QByteArray& bytes)
{
    ++m_readDepth;
    if (!bytes.isEmpty()) {
        // The transmitter may still be sending the rest of its answer; the pause is part of the
        // protocol's timing and deliberately handles no events.
        Clock::instance().sleep(20);
        dispatchChunk(sender, bytes);
    }
    // A chunk handled inside another chunk's wait does not wait itself: otherwise a line that keeps
    // sending (noise, a chatty device) would nest these waits without end until the stack overflows.
    if (!StopRequested && m_readDepth == 1)
        Delay(100);
    --m_readDepth;
}

void TransmitterLink::handshakeReply(LinkPort* sender)
{
    const QString name = sender ? sender->name() : QString();
    emit messTextChanged(name + GetLangText(10078, QStringLiteral("与设备握手成功")));
    emit handshakeReceived(name);
    emit playMemoTextChanged(QString());
    if (sender) {
        CurrentPort = sender->Tag;
        WriteSetting({}, DeviceSection, QStringLiteral("COM"), entryForPortName(name));
    }
    Connected = true;
    emit connectedChanged(true);
}

void TransmitterLink::dispatchChunk(LinkPort* sender, const QByteArray& bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    if (text.contains("$CONNECT")) {
        handshakeReply(sender);
        return;
    }
    // The link asks its next question before the last answer is in, so a prompt transmitter's answers
    // arrive together; each is read on its own, as if it were a chunk by itself.
    const bool hardwareChunk = text.contains("$HW=");
    bool zoneAsked = false;
    for (const QByteArray& reply : splitReplies(text))
        dispatchReply(reply, hardwareChunk, zoneAsked);
    emit messTextChanged(gbk::decode(text));
    emit chunkHandled(text);
}

QList<QByteArray> TransmitterLink::splitReplies(const QByteArray& text)
{
    QList<QByteArray> replies;
    qsizetype start = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const bool lineStart = text[i - 1] == '\r' || text[i - 1] == '\n';
        if (lineStart && (text[i] == '$' || text[i] == '#')) {
            replies += text.mid(start, i - start);
            start = i;
        }
    }
    replies += text.mid(start);
    return replies;
}

void TransmitterLink::dispatchReply(const QByteArray& text, bool hardwareChunk, bool& zoneAsked)
{
    TTransmitterStatus& st = TransmitterStatus;
    auto askHardware = [&] {
        if (!CommandBusy && st.MachineName.size() < 3)
            SendCommand(QStringLiteral("$HW=?"));
    };
    auto ask = [&](const char* query) {
        if (!CommandBusy)
            SendCommand(QLatin1String(query));
    };

    if (text.contains("$MESS=")) {
        ReadComData(text, 1);
        if (st.HwInfoReceived)
            ask("$FREQ=?");
        else
            askHardware();
    }
    if (text.contains("$VER=")) {
        ReadComData(text, 9);
        ask("$FREQ=?");
    }
    if (text.contains("$FREQ=")) {
        ReadComData(text, 0);
        ask("$UV=?");
    }
    if (text.contains("$UV=")) {
        ReadComData(text, 3);
        ask("$VOL=?");
    }
    if (text.contains("$VOL=")) {
        ReadComData(text, 4);
        ask("$PR=?");
    }
    if (text.contains("$PR=")) {
        ReadComData(text, 2);
        ask("$MODE=?");
    }
    if (text.contains("$MODE=")) {
        ReadComData(text, 5);
        askHardware();
    }
    if (text.contains("$HW="))
        ReadComData(text, 6);
    // Asked once per chunk, in the place of its first reply: a chunk with one reply asks as it always did.
    if (!zoneAsked) {
        zoneAsked = true;
        if (!hardwareChunk && st.ActiveScheme == -1)
            SendCommand(QStringLiteral("$ZONE=?"));
    }
    if (text.contains("$ZONE=")) {
        ReadComData(text, 7);
        if (st.ActiveScheme >= 0 && st.ActiveScheme <= 9 && st.IdName.isEmpty())
            SendCommand(QStringLiteral("$PS%1=?").arg(st.ActiveScheme));
    }
    if (text.contains("$PS"))
        ReadComData(text, 8);
    if (text.contains("#PR=") && LanguageFlag == 0)
        emit playMemoTextChanged(GetLangText(10080, QStringLiteral("预加重设置成功！")));
    if (text.contains("#MODE="))
        emit playMemoTextChanged(GetLangText(10081, QStringLiteral("立体声设置成功！")));
    if (text.contains("#OFF")) {
        st.Temperature = 0;
        st.MachineName.clear();
        st.VersionCode.clear();
        st.Frequency = 0;
        st.ReflectedPower = 0;
        st.ForwardPower = 0;
        if (!ScheduleSwitching)
            emit playMemoTextChanged(GetLangText(10082, QStringLiteral("正在关闭发射机8秒后可正常开机！")));
        emit transmitterSwitched(false);
    }
    if (text.contains("#ON")) {
        if (!ScheduleSwitching)
            emit playMemoTextChanged(GetLangText(10089, QStringLiteral("发射机正在启动请稍后！")));
        emit transmitterSwitched(true);
    }
    if (text.contains("#FREQ"))
        emit playMemoTextChanged(GetLangText(10087, QStringLiteral("频率设置成功！")));
    if (text.contains("#POWER"))
        emit playMemoTextChanged(GetLangText(10088, QStringLiteral("功率设置成功！")));
    if (text.contains("#PAR")) {
        st.ActiveScheme = -1;
        st.IdName.clear();
        emit playMemoTextChanged(GetLangText(10085, QStringLiteral("应用方案成功！")));
    }
    if (text.contains("#PS")) {
        // Without an active scheme no entry of the scheme box is named; the box stays as it is.
        if (st.ActiveScheme >= 0)
            emit schemeEntryRenamed(st.ActiveScheme, QString::number(st.ActiveScheme) + '-' + NewIdName);
        st.IdName.clear();
        st.ActiveScheme = -1;
        emit playMemoTextChanged(GetLangText(10086, QStringLiteral("更名成功！")));
    }
}

void TransmitterLink::setPageButtonEnabled(bool enabled)
{
    m_pageButtonEnabled = enabled;
    emit pageButtonEnabledChanged(enabled);
}

void TransmitterLink::ReadComData(const QByteArray& text, int kind)
{
    // The value is everything after the reply's first "=", line ends included. A reply without "=" has
    // no value and so meets no length condition.
    const qsizetype eq = text.indexOf('=');
    const QByteArray value = eq < 0 ? QByteArray() : text.mid(eq + 1);
    TTransmitterStatus& st = TransmitterStatus;

    switch (kind) {
    case 0: // "$FREQ="
        if (value.size() < 8)
            return;
        st.Frequency = fieldCurrency(field(value, 1, 7));
        if (!m_frequencyBoxFilled)
            emit frequencyBoxFill(currencyToDouble(st.Frequency));
        if (st.Frequency > 0)
            m_frequencyBoxFilled = true;
        return;
    case 1: { // "$MESS="
        if (value.size() < 15)
            return;
        st.Temperature = fieldInt(field(value, 1, 2));
        st.ForwardPower = Currency(fieldInt(field(value, 3, 4))) * (CurrencyScale / 10);
        if (!m_powerBoxFilled)
            emit powerBoxFill(currencyToDouble(st.ForwardPower));
        st.ReflectedPower = Currency(fieldInt(field(value, 7, 4))) * (CurrencyScale / 10);
        st.AlarmCode = fieldInt(field(value, 11, 1));
        st.PllState = fieldInt(field(value, 12, 1));
        st.TxState = fieldInt(field(value, 13, 1));
        st.RdsState = fieldInt(field(value, 14, 1));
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
            m_powerBoxFilled = true;
        emit statusReceived();
        return;
    }
    case 2: { // "$PR="
        if (value.size() != 3)
            return;
        const int code = firstDigit(value);
        static const int microseconds[] = { 50, 75, 100 };
        st.PreEmphasis = (code >= 0 && code <= 2) ? microseconds[code] : 0;
        if (!m_preEmphasisBoxFilled)
            emit preEmphasisBoxFill(code <= 2 ? code : -1);
        if (code >= 0)
            m_preEmphasisBoxFilled = true;
        return;
    }
    case 3: // "$UV="
        if (value.size() < 6)
            return;
        st.LevelLeft = fieldInt(field(value, 1, 2));
        st.LevelRight = fieldInt(field(value, 3, 2));
        st.LoadA = fieldInt(field(value, 5, 1));
        st.LoadB = fieldInt(field(value, 6, 1));
        return;
    case 4: // "$VOL="
        if (value.size() != 4)
            return;
        st.TxVolume = fieldInt(field(value, 1, 2));
        return;
    case 5: // "$MODE="
        if (value.size() < 3)
            return;
        st.StereoMode = fieldInt(field(value, 1, 1));
        return;
    case 6: { // "$HW=": positions count in the whole reply
        if (text.size() < 27)
            return;
        st.MachineName = gbk::decode(field(text, 5, 8));
        st.VersionCode = gbk::decode(field(text, 21, 6));
        if (st.VersionCode.startsWith('1')) {
            if (!m_pageButtonEnabled) {
                setPageButtonEnabled(true);
                st.ZoneCapable = true;
            }
        } else if (m_pageButtonEnabled) {
            m_pageButtonEnabled = false;
            st.ZoneCapable = false;
            emit zoneControlsHidden();
        }
        st.MaxPower = fieldInt(field(text, 23, 3));
        switch (text[25]) {
        case '1':
            st.FreqMin = 875;
            st.FreqMax = 1080;
            break;
        case '2':
            st.FreqMin = 760;
            st.FreqMax = 960;
            break;
        case '3':
            st.FreqMin = 600;
            st.FreqMax = 800;
            break;
        default:
            break;
        }
        if (st.FreqMax > 0)
            emit frequencyRangeChanged(st.FreqMin / 10.0, st.FreqMax / 10.0);
        if (st.MaxPower > 0)
            emit maxPowerChanged(st.MaxPower);
        st.HwInfoReceived = true;
        return;
    }
    case 7: // "$ZONE="
        if (value.size() < 2)
            return;
        st.ActiveScheme = firstDigit(value);
        return;
    case 8: // "$PS"
        if (value.size() < 8)
            return;
        st.IdName = gbk::decode(value.left(8));
        if (st.ActiveScheme >= 0)
            emit idButtonShown();
        return;
    case 9: { // "$VER="
        if (value.size() < 12)
            return;
        st.MaxPower = fieldInt(field(value, 3, 3));
        const bool zones = value.startsWith('1');
        if (zones != m_pageButtonEnabled)
            setPageButtonEnabled(zones);
        st.HwInfoReceived = true;
        return;
    }
    default:
        return;
    }
}
