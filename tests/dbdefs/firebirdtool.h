// Firebird's own command-line SQL tool (isql-fb, package firebird3.0-utils),
// run on a database file through its embedded engine. The file must not be
// open in this process meanwhile.
#pragma once

#include <QString>
#include <QStringList>

struct TFirebirdToolRun
{
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

// Runs the tool with Arguments followed by the database path.
TFirebirdToolRun RunFirebirdTool(const QString &Database, const QStringList &Arguments);
// Runs a script as it stands in the tool, which stops at the first failing
// statement.
TFirebirdToolRun RunFirebirdScript(const QString &Database, const QString &Script);
