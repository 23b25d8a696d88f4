#pragma once

#include "../TxSimLine.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The transmitter simulator rfpa-txsim as a separate process on a pseudo-terminal, with what it has
// received read back from its log ("time<TAB>recv<TAB>command" lines).
class TxSimProcess
{
public:
    struct Received
    {
        QDateTime at;
        QString command;
    };

    ~TxSimProcess()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }

    static QString program() { return QStringLiteral(RFPA_BIN_DIR "/rfpa-txsim"); }

    // Starts it with the given settings; the pseudo-terminal's path, or empty on failure.
    QString start(const QStringList& settings)
    {
        m_logPath = m_dir.filePath("sim.log");
        m_process.start(program(), QStringList { "--log=" + m_logPath } + settings + txsimLineSettings());
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(5000))
            return {};
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

    // Malformed commands counted so far, asked on its standard input; -1 when it does not answer.
    int errorCount()
    {
        m_process.readAll();
        m_process.write("errors?\n");
        for (int waited = 0; waited < 5000 && !m_process.canReadLine(); waited += 20)
            m_process.waitForReadyRead(20);
        const QByteArray line = m_process.readLine().trimmed();
        return line.startsWith("errors=") ? line.mid(7).toInt() : -1;
    }
    // Ends it as a terminal would (SIGTERM); what it printed since the last read.
    QByteArray stop()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
        return m_process.readAll();
    }
    // The malformed commands themselves, from the log.
    QStringList malformed() const { return txsimMalformed(m_logPath); }

    // What it has received since the last call, in order.
    QList<Received> takeReceived()
    {
        QList<Received> received;
        QFile log(m_logPath);
        if (!log.open(QIODevice::ReadOnly))
            return received;
        log.seek(m_logRead);
        const QByteArray text = log.readAll();
        const qsizetype complete = text.lastIndexOf('\n') + 1; // a line still being written waits
        m_logRead += complete;
        for (const QByteArray& line : text.left(complete).split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() >= 3 && fields[1] == "recv")
                received += { QDateTime::fromString(QString::fromUtf8(fields[0]), "yyyy-MM-dd hh:mm:ss.zzz"),
                    QString::fromUtf8(fields[2]) };
        }
        return received;
    }

    // Waits (at most 5 s) until count commands, not queries, that start with one of the prefixes have
    // arrived; returns those, in order.
    QList<Received> waitForCommands(const QStringList& prefixes, int count)
    {
        QList<Received> matching;
        for (int waited = 0; waited < 5000 && matching.size() < count; waited += 20) {
            QTest::qWait(20);
            for (const Received& r : takeReceived()) {
                if (r.command.endsWith("=?"))
                    continue;
                for (const QString& prefix : prefixes) {
                    if (r.command.startsWith(prefix)) {
                        matching += r;
                        break;
                    }
                }
            }
        }
        return matching;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_logPath;
    qint64 m_logRead = 0;
};
