#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A helper program run with its standard input and output connected to this process: started, handed its
// whole input, and read until it closes its output. A child still running when its object goes is killed.
class ChildProcess
{
public:
    virtual ~ChildProcess() = default;
    // Writes `input`, closes the child's input and reads its output until the child closes it, within
    // `timeoutMs` (the child is killed when the time is up). False when it was killed or wrote nothing.
    // Once only.
    virtual bool Exchange(const QByteArray &input, qint64 timeoutMs, QByteArray &output) = 0;
    // Whether the child has ended, without waiting for it.
    virtual bool HasEnded() = 0;
};

// Starts `program` (a path, not looked up) without arguments; null when it cannot be started here.
std::unique_ptr<ChildProcess> StartChildProcess(const QString &program);

// The folder of the running executable; empty when it cannot be told.
QString RunningProgramFolder();
