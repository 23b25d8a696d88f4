#include "Delay.h"
#include "Globals.h"
#include "LangText.h"
#include "LinkPort.h"
#include "TransmitterLink.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QStringList>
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
// Everything the dispatcher may send by itself: the questions of the query chain. Nothing of a
// received chunk may ever reach the wire.
bool isChainQuestion(const QString& command)
{
    static const QStringList questions = { "$HW=?", "$FREQ=?", "$UV=?", "$VOL=?", "$PR=?", "$MODE=?",
        "$ZONE=?", "$PS0=?", "$PS1=?", "$PS2=?", "$PS3=?", "$PS4=?", "$PS5=?", "$PS6=?", "$PS7=?", "$PS8=?",
        "$PS9=?" };
    return questions.contains(command);
}
} // namespace

// One closed port for the whole run, so that the link has somewhere to send: a port's writes cross to its
// reader thread, and that hand-over would cost more than the dispatch itself. What the link sends is seen
// in its commandDropped signal, which every frame to the closed port passes (commandSent where a frame
// goes out). Each input's link borrows the port and gives it
// back before it is destroyed.
LinkPort* port = nullptr;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir home;
    setExeDir(home.path());
    // Nothing the dispatcher reaches may wait in the event loop.
    requestShutdown();
    auto* device = new QBuffer;
    device->open(QIODevice::ReadWrite);
    port = new LinkPort(device, QStringLiteral("fuzz"), 0);
    port->close();
    return 0;
}

// Input: one byte of flags (command busy, English texts, schedule switching), then the received chunks
// separated by byte 0xFF, dispatched in order to one link as a port would hand them over.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    setLanguageFlag((data[0] & 2) ? 0 : 1);
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));

    TransmitterLink link;
    link.setCommandBusy(data[0] & 1);
    link.setScheduleSwitching(data[0] & 4);
    QStringList sent;
    QObject::connect(&link, &TransmitterLink::commandSent, [&sent](const QString& command) { sent.append(command); });
    QObject::connect(&link, &TransmitterLink::commandDropped, [&sent](const QString& command) { sent.append(command); });
    LinkTestState::ports(link.search()).append(port);
    for (const QByteArray& chunk : input.split('\xff'))
        link.dispatchChunk(nullptr, chunk.left(LinkPort::MaxChunk));
    LinkTestState::ports(link.search()).clear();

    const int scheme = link.status().ActiveScheme;
    if (scheme < -1 || scheme > 9) {
        std::fprintf(stderr, "active scheme %d out of range\n", scheme);
        std::abort();
    }
    for (const QString& command : sent) {
        if (!isChainQuestion(command)) {
            std::fprintf(stderr, "unexpected command on the wire: %s\n", qPrintable(command));
            std::abort();
        }
    }
    return 0;
}
