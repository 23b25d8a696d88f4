#include "Globals.h"
#include "SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        setExeDir(m_dir.path());
        QFile::remove(errorLog());
    }

    void firstCopyHoldsTheLock()
    {
        const InstanceLock lock(m_dir.path(), "Console");
        QCOMPARE(lock.state(), InstanceLock::State::Held);
        QVERIFY(!QFile::exists(errorLog()));
    }

    void aLockHeldByARunningCopyMeansAlreadyRunning()
    {
        const InstanceLock first(m_dir.path(), "Console");
        const InstanceLock second(m_dir.path(), "Console");
        QCOMPARE(second.state(), InstanceLock::State::HeldByAnother);
        QVERIFY(!QFile::exists(errorLog()));
        const InstanceLock otherName(m_dir.path(), "Copy");
        QCOMPARE(otherName.state(), InstanceLock::State::Held);
    }

    void aLockLeftByAnEndedProcessIsTakenOver()
    {
        // A lock as this machine writes it, with a process id that no running process has, as a crashed
        // copy leaves it.
        const QString path = m_dir.filePath("Console.instance.lock");
        QByteArrayList lines;
        {
            QLockFile held(path);
            QVERIFY(held.tryLock(0));
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            lines = written.readAll().split('\n');
        }
        lines[0] = "2147483646";
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(lines.join('\n'));
        stale.close();
        const InstanceLock lock(m_dir.path(), "Console");
        QCOMPARE(lock.state(), InstanceLock::State::Held);
    }

    // A console that died left its lock, and this one has been given the same process id (after a
    // reboot, or a restart of Wine's server): the lock is older than this process, so it is a leftover.
    void aLockLeftUnderOurOwnProcessIdIsTakenOver()
    {
        const QString path = m_dir.filePath("Console.instance.lock");
        QByteArray bytes;
        {
            QLockFile mine(path); // the lock as this process writes it, removed again at the brace
            QVERIFY(mine.tryLock(0));
            QFile written(path);
            QVERIFY(written.open(QIODevice::ReadOnly));
            bytes = written.readAll();
        }
        QFile left(path);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(bytes);
        left.flush();
        QVERIFY(left.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        left.close();
        const InstanceLock lock(m_dir.path(), "Console");
        QCOMPARE(lock.state(), InstanceLock::State::Held);
    }

    void anyOtherFailureStartsAndIsLogged()
    {
        // A folder that cannot hold the lock: its path runs through a plain file, which even root
        // cannot create a file under.
        QFile blocker(m_dir.filePath("not-a-folder"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const InstanceLock lock(blocker.fileName(), "Console");
        QCOMPARE(lock.state(), InstanceLock::State::Failed);
        QFile log(errorLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QCOMPARE(lines.size(), 2); // one line and the end after it
        const QString expected = QDir::toNativeSeparators("not-a-folder/Console.instance.lock");
        QVERIFY2(lines[0].contains(expected.toUtf8()), lines[0].constData());
    }

private:
    QString errorLog() const { return m_dir.filePath("error.txt"); }
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
