#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The program's commands run as a script runs them: in a folder, with
// input on standard input, on a machine without a display.

// How a run ended: the exit status (-1 for a crash) and what it printed.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Starts program in dir; a program that cannot start ends the test run.
inline void startProgram(QProcess &process, const QString &program, const QStringList &arguments,
                         const QString &dir = {})
{
    process.setProcessEnvironment(withoutDisplay());
    process.setWorkingDirectory(dir);
    process.start(program, arguments);
    if (!process.waitForStarted())
        qFatal("cannot start %s", qPrintable(program));
}

inline Run finish(QProcess &process)
{
    process.waitForFinished(-1);
    const bool normal = process.exitStatus() == QProcess::NormalExit;
    return {normal ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

inline Run run(const QString &program, const QStringList &arguments, const QString &dir = {},
               const QByteArray &input = {})
{
    QProcess process;
    startProgram(process, program, arguments, dir);
    process.write(input);
    process.closeWriteChannel();
    return finish(process);
}
