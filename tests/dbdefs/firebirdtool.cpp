/*
 * Runs Firebird's command-line tool as a child process and collects its exit code and both output
 * streams; a script reaches it through a temporary file.
 */
#include "firebirdtool.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

TFirebirdToolRun RunFirebirdTool(const QString &Database, const QStringList &Arguments)
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (program.isEmpty())
        program = QStringLiteral("isql");
    QProcess isql;
    isql.start(program, QStringList(Arguments) << Database);
    isql.waitForFinished(60000);
    // A crash of the tool is reported as -1.
    return {isql.exitStatus() == QProcess::NormalExit ? isql.exitCode() : -1,
            QString::fromUtf8(isql.readAllStandardOutput()),
            QString::fromUtf8(isql.readAllStandardError()).trimmed()};
}

TFirebirdToolRun RunFirebirdScript(const QString &Database, const QString &Script)
{
    QTemporaryFile file;
    if (!file.open())
        return {-1, {}, file.errorString()};
    file.write(Script.toUtf8());
    // Closing flushes the script to disk before the tool reads it; the file itself stays until the
    // object is destroyed, after the run.
    file.close();
    return RunFirebirdTool(Database,
                           {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                            QStringLiteral("SYSDBA"), QStringLiteral("-i"), file.fileName()});
}
