// rfpa-txsim: a stand-in FM transmitter for the console, for demonstrations, training and tests.
// By default it creates a pseudo-terminal, prints the path of its slave side (or of the --link made to
// it) on the first line of standard output and answers the console there; with --device it answers on
// a real serial port. The pseudo-terminal can vanish for a while and come back at the same link, as a
// USB adapter pulled and plugged in again.
#include "ProgramInfo.h"
#include "Settings.h"
#include "TxSimulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include "PseudoTerminal.h"

#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

const char Usage[] = "usage: rfpa-txsim [--device=PATH] [--baud=N] [--link=PATH] [--configure=INI] [--log=FILE]"
                     " [setting...]\n"
                     "  --device=PATH      answer on this serial device instead of a new pseudo-terminal\n"
                     "  --baud=N           baud rate for --device (default 9600)\n"
                     "  --link=PATH        also make PATH a symbolic link to the pseudo-terminal\n"
                     "  --configure=INI    point the console's [Device] COM in that Setting.ini at this port\n"
                     "  --log=FILE         append the log there instead of standard error\n"
                     "  --quit-at-eof      end when standard input closes (for a parent that may die first)\n"
                     "  --vanish-seconds=N how long the pseudo-terminal stays away after SIGUSR1 (default 10)\n"
                     "  --help             show this help and end\n"
                     "  --version          show the version and end\n"
                     "The number of malformed commands is printed on standard output as \"errors=N\" at exit, and\n"
                     "whenever the line \"errors?\" arrives on standard input.\n"
                     "The pseudo-terminal (with --link) vanishes, as a pulled USB adapter does, and comes back at the\n"
                     "same link N seconds later on SIGUSR1 (N from --vanish-seconds) or on the line \"vanish=N\" on\n"
                     "standard input.\n";

// Read by printErrorCount, which the exit signal handler also calls; while it is still null the
// reported count is 0.
const TxSimulator* g_sim = nullptr;

// Formats the "errors=N" line into a stack buffer, then flushes stdio so anything already buffered
// (such as the port path) comes out before it.
void printErrorCount()
{
    // 32 bytes hold "errors=", the longest possible int and the newline, e.g.
    // "errors=-2147483648\n" is 19 characters.
    char line[32];
    const int n = std::snprintf(line, sizeof line, "errors=%d\n", g_sim ? g_sim->errorCount() : 0);
    std::fflush(stdout);
#ifdef Q_OS_UNIX
    (void)!write(STDOUT_FILENO, line, size_t(n));
#else
    // Without Unix write() the line goes through stdio and is flushed at once.
    std::fwrite(line, 1, size_t(n), stdout);
    std::fflush(stdout);
#endif
}

#ifdef Q_OS_UNIX
// Filled once, before the exit handlers are installed, so the handler can unlink the link without
// touching a QString; it stays empty when there is no --link.
char g_linkPath[4096];
// Both ends stay -1 unless socketpair succeeds, and SIGUSR1 is only hooked up after that, so the
// handler never writes to -1.
int g_vanishSignal[2] = { -1, -1 }; // written in the signal handler, read by the event loop

// Shared exit path for SIGINT, SIGTERM, SIGHUP and end of input with --quit-at-eof. _exit skips
// the return from main, so the count is printed here once instead of after app.exec.
void removeLinkAndExit(int)
{
    printErrorCount();
    if (g_linkPath[0])
        unlink(g_linkPath);
    _exit(0);
}

// Only wakes the event loop with one byte; the notifier on the other end does the actual vanish.
void vanishOnSignal(int)
{
    const char byte = 1;
    (void)!write(g_vanishSignal[1], &byte, 1);
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    // Help and version are answered before QCoreApplication exists, and the help text is Usage
    // followed by the simulator's own option help.
    if (programinfo::answerHelpOrVersion(argc, argv, "rfpa-txsim", Usage + TxSimOptions::help().toUtf8()))
        return 0;
    QCoreApplication app(argc, argv);
    TxSimOptions options;
    QString device;
    QString linkPath;
    QString logPath;
    QString iniPath;
    qint32 baud = 9600;
#ifdef Q_OS_UNIX
    // Standard input and signals steer the pseudo-terminal, which only Unix has.
    bool quitAtEof = false;
    int vanishSeconds = 10;
#endif
    // The program name is dropped, and options are matched by prefix, so a repeated option
    // overrides the earlier one.
    const QStringList args = app.arguments().mid(1);
    for (const QString& arg : args) {
        if (arg.startsWith("--device="))
            device = arg.mid(9);
        else if (arg.startsWith("--link="))
            linkPath = arg.mid(7);
#ifdef Q_OS_UNIX
        else if (arg == "--quit-at-eof")
            quitAtEof = true;
        else if (arg.startsWith("--vanish-seconds="))
            vanishSeconds = qMax(0, arg.mid(17).toInt());
#endif
        else if (arg.startsWith("--configure="))
            iniPath = arg.mid(12);
        else if (arg.startsWith("--log="))
            logPath = arg.mid(6);
        else if (arg.startsWith("--baud="))
            baud = arg.mid(7).toInt();
        else if (QString error; !options.apply(arg, &error)) {
            // Anything the simulator's options reject ends the program with status 2 before any
            // port is opened.
            std::fprintf(stderr, "rfpa-txsim: %s\n%s", qPrintable(error), Usage);
            return 2;
        }
    }

    // The log either wraps standard error or appends to the named file, and any failure to open
    // ends with status 1.
    QFile logFile;
    if (logPath.isEmpty()) {
        if (!logFile.open(stderr, QIODevice::WriteOnly))
            return 1;
    } else {
        logFile.setFileName(logPath);
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "rfpa-txsim: cannot write %s\n", qPrintable(logPath));
            return 1;
        }
    }
    TxSimulator sim(options);
    // Set before any signal handler is installed, so an exit signal reports the real count.
    g_sim = &sim;
    QObject::connect(&sim, &TxSimulator::logLine, [&logFile](const QString& line) {
        logFile.write(line.toUtf8() + '\n');
        // Each line is flushed at once, because the exit handlers leave through _exit and skip any
        // buffered data.
        logFile.flush();
    });

    QString portPath;
    QSerialPort serial;
#ifdef Q_OS_UNIX
    // Built even with --device, but opened only in the pseudo-terminal branch, so vanish refuses
    // there.
    PseudoTerminal terminal(linkPath);
    // Gone for a while and made again at the same link: the console must find its port lost, and open it
    // again by itself once it is back.
    auto vanish = [&](int seconds) {
        // A second vanish while the terminal is still away is refused here too, since it is not
        // open.
        if (linkPath.isEmpty() || !terminal.isOpen()) {
            sim.log(QStringLiteral("error\tvanish needs --link and a pseudo-terminal that is there"));
            return;
        }
        terminal.close();
        // The simulator is told the line is gone, so it can drop whatever state depends on it.
        sim.lineLost();
        sim.log(QStringLiteral("vanished\tfor %1 s").arg(seconds));
        // The delay is in milliseconds: "vanish=3" reopens after 3000 ms, and 0 reopens on the
        // next pass of the event loop.
        QTimer::singleShot(seconds * 1000, &terminal, [&] {
            QString error;
            if (terminal.open(&error))
                sim.log(QStringLiteral("back\t") + terminal.path());
            else
                sim.log(QStringLiteral("error\t") + error);
        });
    };
#endif
    if (!device.isEmpty()) {
        serial.setPortName(device);
        // A rate of 0 or less, whether typed or from a bad --baud value, falls back to 9600.
        serial.setBaudRate(baud > 0 ? baud : 9600);
        if (!serial.open(QIODevice::ReadWrite)) {
            std::fprintf(
                stderr, "rfpa-txsim: cannot open %s: %s\n", qPrintable(device), qPrintable(serial.errorString()));
            return 1;
        }
        // Bytes flow both ways between port and simulator: everything read goes to receive, and
        // every transmit is written back.
        QObject::connect(&serial, &QSerialPort::readyRead, [&] { sim.receive(serial.readAll()); });
        QObject::connect(&sim, &TxSimulator::transmit, [&](const QByteArray& bytes) { serial.write(bytes); });
        portPath = device;
    } else {
#ifdef Q_OS_UNIX
        if (QString error; !terminal.open(&error)) {
            std::fprintf(stderr, "rfpa-txsim: %s\n", qPrintable(error));
            return 1;
        }
        QObject::connect(&terminal, &PseudoTerminal::received, &sim, &TxSimulator::receive);
        QObject::connect(&sim, &TxSimulator::transmit, &terminal, &PseudoTerminal::write);
        if (!linkPath.isEmpty())
            qstrncpy(g_linkPath, QFile::encodeName(linkPath).constData(), sizeof g_linkPath);
        std::signal(SIGINT, removeLinkAndExit);
        std::signal(SIGTERM, removeLinkAndExit);
        std::signal(SIGHUP, removeLinkAndExit);
        portPath = terminal.path();
#else
        std::fputs("rfpa-txsim: this platform has no pseudo-terminals; use --device=COMn\n", stderr);
        return 2;
#endif
    }
    // The console's settings are pointed at the port before its path is announced.
    if (!iniPath.isEmpty() && !WriteSetting(iniPath, QStringLiteral("Device"), QStringLiteral("COM"), portPath)) {
        std::fprintf(stderr, "rfpa-txsim: cannot write %s\n", qPrintable(iniPath));
        return 1;
    }
    // The path is the first line of standard output and is flushed at once, so a parent reading
    // through a pipe gets it straight away.
    std::printf("%s\n", qPrintable(portPath));
    std::fflush(stdout);

#ifdef Q_OS_UNIX
    // If socketpair fails, SIGUSR1 is never hooked up and keeps its default action, which ends the
    // process.
    std::unique_ptr<QSocketNotifier> vanishSignal;
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_vanishSignal) == 0) {
        vanishSignal = std::make_unique<QSocketNotifier>(g_vanishSignal[0], QSocketNotifier::Read);
        QObject::connect(vanishSignal.get(), &QSocketNotifier::activated, [&] {
            char byte;
            (void)!read(g_vanishSignal[0], &byte, 1);
            vanish(vanishSeconds);
        });
        std::signal(SIGUSR1, vanishOnSignal);
    }
    // Faults and settings may be changed while running: one "key=value" per line on standard input.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Holds any partial line between reads; only text up to a newline is acted on.
    QByteArray pendingInput;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[1024];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        // At end of input or on a read error the notifier is disabled, so it does not keep firing
        // on a closed descriptor.
        if (n <= 0) {
            input.setEnabled(false);
            if (quitAtEof)
                removeLinkAndExit(0);
            return;
        }
        pendingInput.append(buffer, int(n));
        qsizetype end;
        // With "errors?\nvan" buffered, "errors?" is handled and "van" waits for the rest of its
        // line.
        while ((end = pendingInput.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pendingInput.left(end)).trimmed();
            pendingInput.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            if (line == QLatin1String("errors?")) {
                printErrorCount();
                continue;
            }
            if (line.startsWith(QLatin1String("vanish="))) {
                bool ok = false;
                // Only a non-negative integer is taken, so "vanish=abc" or "vanish=-1" is logged
                // as an error.
                const int seconds = line.mid(7).toInt(&ok);
                if (ok && seconds >= 0)
                    vanish(seconds);
                else
                    sim.log(QStringLiteral("error\tbad value for vanish: ") + line.mid(7));
                continue;
            }
            QString error;
            // Any other line changes the running simulator's options, and the outcome is logged
            // either way.
            if (sim.options().apply(line, &error))
                sim.log(QStringLiteral("set\t") + line);
            else
                sim.log(QStringLiteral("error\t") + error);
        }
    });
#endif
    const int result = app.exec();
    // On the normal way out of the event loop the count is printed here; the signal exits print it
    // in their handler.
    printErrorCount();
    return result;
}
