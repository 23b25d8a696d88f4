/*
 * Opens a Unix pseudo-terminal pair in raw mode, optionally points a fixed path at its slave side,
 * and wraps the master descriptor in a Qt object. Bytes read from the master are emitted as
 * received, and write pushes bytes into it. write does nothing until open has succeeded. close,
 * which the destructor also runs, stops the notifier, closes both descriptors and removes the
 * link, after which open can make the terminal again at the same link.
 */
#include "PseudoTerminal.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal(const QString& linkPath, QObject* parent)
    : QObject(parent)
    , m_linkPath(linkPath)
{
}

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::open(QString* error)
{
    char name[512] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("openpty: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_name = name;
    // The slave stays open here while the terminal lives, so the console may close and reopen its side
    // without the master ever seeing a hang-up.
    termios raw {};
    // cfmakeraw turns off echo, line editing and CR/LF translation, so the protocol's CR-ended
    // commands and the replies pass through byte for byte.
    tcgetattr(m_slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_slave, TCSANOW, &raw);
    // With a non-blocking master, the read loop below ends with -1 once the data is drained
    // instead of stalling the event loop, and write returns instead of blocking when the buffer is
    // full.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        ssize_t n;
        // Drains everything available in one activation, emitting one received signal per read of
        // up to 4096 bytes.
        while ((n = read(m_master, buffer, sizeof buffer)) > 0)
            emit received(QByteArray(buffer, int(n)));
    });
    if (!m_linkPath.isEmpty()) {
        const QByteArray link = QFile::encodeName(m_linkPath);
        // symlink fails when the path already exists, for example a link left by an earlier run,
        // so any old entry is removed first.
        unlink(link.constData());
        if (symlink(name, link.constData()) != 0) {
            *error = QStringLiteral("symlink: ") + QString::fromLocal8Bit(std::strerror(errno));
            close();
            return false;
        }
    }
    return true;
}

void PseudoTerminal::close()
{
    if (m_master < 0)
        return;
    // The notifier goes before its descriptor is closed, so it never watches a closed descriptor.
    m_notifier.reset();
    ::close(m_master);
    ::close(m_slave);
    m_master = -1;
    m_slave = -1;
    if (!m_linkPath.isEmpty())
        unlink(QFile::encodeName(m_linkPath).constData());
}

QString PseudoTerminal::path() const
{
    return m_linkPath.isEmpty() ? QString::fromLocal8Bit(m_name) : m_linkPath;
}

void PseudoTerminal::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    // Loops over partial writes; a failed or zero-byte write, such as a full buffer, ends the loop
    // and the remaining bytes are dropped.
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
}
