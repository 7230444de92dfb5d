#pragma once
// What another program (pdftotext, pdfinfo, pdftoppm) printed, for the tests that read
// the files the program writes back with the tools a user would.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace talvenor::testing {

// Runs a program and returns what it printed; fails the test when it cannot run.
inline QByteArray programOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

}  // namespace talvenor::testing
