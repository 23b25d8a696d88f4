#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

// The simulator's end of a pseudo-terminal: the console opens the other end (its path, or the symbolic
// link made to it) as a serial port. It can vanish, as a pulled USB adapter does, and be made again at
// the same link. Unix only.
class PseudoTerminal : public QObject
{
    Q_OBJECT

public:
    // linkPath may be empty: no link is made.
    explicit PseudoTerminal(const QString& linkPath, QObject* parent = nullptr);
    ~PseudoTerminal() override;

    // Makes the pseudo-terminal (and the link to it); false with the reason.
    bool open(QString* error);
    // Closes both ends and removes the link: the console's port sees its device gone.
    void close();
    bool isOpen() const { return m_master >= 0; }
    // What the console opens: the link when there is one, otherwise the terminal's own path.
    QString path() const;
    // Bytes for the console; a full buffer (nobody reading on the other side) drops the rest, as a line would.
    void write(const QByteArray& bytes);

signals:
    void received(const QByteArray& bytes);

private:
    QString m_linkPath;
    QByteArray m_name;
    int m_master = -1;
    int m_slave = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
