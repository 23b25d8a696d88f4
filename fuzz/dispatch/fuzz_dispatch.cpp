#include "Delay.h"
#include "Globals.h"
#include "LinkPort.h"
#include "TransmitterLink.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// The search's ports, so that each input's link can borrow the run's one port.
class LinkTestState
{
public:
    static QList<LinkPort*>& ports(PortSearch& search) { return search.m_ports; }
};

namespace {
// The port's far end: keeps what the link writes, has nothing to read.
class Wire : public QIODevice
{
public:
    Wire() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return 0; }
    qint64 writeData(const char* data, qint64 size) override
    {
        written.append(data, size);
        return size;
    }
};

// Everything the dispatcher may send by itself: the questions of the query chain. Nothing of a
// received chunk may ever reach the wire.
bool isChainQuestion(const QByteArray& frame)
{
    static const QList<QByteArray> questions = { "$HW=?", "$FREQ=?", "$UV=?", "$VOL=?", "$PR=?", "$MODE=?",
        "$ZONE=?", "$PS0=?", "$PS1=?", "$PS2=?", "$PS3=?", "$PS4=?", "$PS5=?", "$PS6=?", "$PS7=?", "$PS8=?",
        "$PS9=?" };
    return questions.contains(frame);
}
} // namespace

// One port for the whole run: starting a port's reader thread for every input would cost more than the
// dispatch itself. Each input's link borrows it and gives it back before it is destroyed.
Wire* wire = nullptr;
LinkPort* port = nullptr;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    setExeDir(home.path());
    // Nothing the dispatcher reaches may wait in the event loop.
    requestShutdown();
    wire = new Wire;
    port = new LinkPort(wire, QStringLiteral("fuzz"), 0);
    return 0;
}

// Input: one byte of flags (command busy, English texts, schedule switching), then the received chunks
// separated by byte 0xFF, dispatched in order to one link as a port would hand them over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    LanguageFlag = (data[0] & 2) ? 0 : 1;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    TransmitterLink link;
    link.setCommandBusy(data[0] & 1);
    link.setScheduleSwitching(data[0] & 4);
    wire->written.clear();
    LinkTestState::ports(link.search()).append(port);
    for (const QByteArray& chunk : input.split('\xff'))
        link.dispatchChunk(nullptr, chunk.left(LinkPort::MaxChunk));
    LinkTestState::ports(link.search()).clear();

    const int scheme = link.status().ActiveScheme;
    if (scheme < -1 || scheme > 9) {
        std::fprintf(stderr, "active scheme %d out of range\n", scheme);
        std::abort();
    }
    QList<QByteArray> frames = wire->written.split('\r');
    if (frames.takeLast().size() != 0) {
        std::fprintf(stderr, "a frame without its carriage return\n");
        std::abort();
    }
    for (const QByteArray& frame : frames) {
        if (!isChainQuestion(frame)) {
            std::fprintf(stderr, "unexpected frame on the wire: %s\n", frame.constData());
            std::abort();
        }
    }
    return 0;
}
