#include <QProcess>
#include <QTest>

// --help and --version of every program, answered before any window system or port is touched.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        for (const char* program : { "rfpa-console", "rfpa-txsim", "rfpa-probe" }) {
            QTest::addRow("%s --version", program) << program << "--version";
            QTest::addRow("%s --help", program) << program << "--help";
        }
    }

    void answers()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "no-such-platform"); // any window would end the program
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(RFPA_BIN_DIR "/") + program, { option, "--device=/no/such/port" });
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Windows' standard output ends lines in CR LF.
        const QString out = QString::fromUtf8(process.readAllStandardOutput()).replace("\r\n", "\n");
        if (option == "--version")
            QCOMPARE(out, program + " " RFPA_VERSION "\n");
        else
            QVERIFY2(out.startsWith("usage: " + program + " ") && out.contains("--version"), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
