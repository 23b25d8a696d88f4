#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// A PulseAudio server of the test's own, for the tests that play through the real output.
namespace pulse {

inline bool installed()
{
    return !QStandardPaths::findExecutable("pulseaudio").isEmpty() && !QStandardPaths::findExecutable("pactl").isEmpty();
}

// Runs a sound-server tool; true when it ended normally with status 0.
inline bool run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline QByteArray output(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

// Starts the server with `modules` loaded (e.g. "module-null-sink sink_name=x") and points this process
// at it, with the engine on the system default device. Its socket lives in the folder's private runtime
// path, so no desktop session is touched. True once the server answers.
inline bool startServer(const QTemporaryDir& folder, const QStringList& modules = {})
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    qputenv("PULSE_RUNTIME_PATH", QFile::encodeName(folder.filePath("pulse")));
    qunsetenv("PULSE_SERVER");
    qunsetenv("RFPA_AUDIO_OUTPUT");
    QStringList args { "--daemonize=yes", "--exit-idle-time=-1", "-n", "--use-pid-file=yes" };
    for (const QString& module : modules)
        args << "--load=" + module;
    args << "--load=module-native-protocol-unix";
    return run("pulseaudio", args) && QTest::qWaitFor([] { return run("pactl", { "info" }); }, 10000);
}

inline void stopServer()
{
    run("pulseaudio", { "--kill" });
}

} // namespace pulse
