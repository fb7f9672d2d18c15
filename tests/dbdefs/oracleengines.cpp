#include "oracleengines.h"

#include "firebirdtool.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/common/scriptstatements.h"
#include "adapters/ib/ibdatabase.h"
#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "tests/support/pgcluster.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The lines of a dump: trimmed, blank lines and comment lines left out.
QStringList DumpLines(const QString &Text, const QRegularExpression &Skipped)
{
    QStringList lines;
    for (const QString &line : Text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !Skipped.match(trimmed).hasMatch())
            lines.append(trimmed);
    }
    return lines;
}

// The statements of a dump, each on one line with its blanks made single.
QStringList DumpStatements(const QStringList &Lines, const QString &Terminator)
{
    QStringList statements;
    QString current;
    for (const QString &line : Lines) {
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + line;
        if (line.endsWith(Terminator)) {
            statements.append(current.simplified());
            current.clear();
        }
    }
    if (!current.isEmpty())
        statements.append(current.simplified());
    return statements;
}

// --- Firebird ---------------------------------------------------------------------------

class TFirebirdDatabase : public TOracleDatabase
{
public:
    explicit TFirebirdDatabase(const QString &Path) : FPath(Path)
    {
        FDatabase.CreateDatabase(Path);
    }
    void Execute(const QString &SQL) override { Connected().Execute(SQL); }
    std::unique_ptr<TDataSet> OpenQuery(const QString &SQL) override
    {
        return Connected().OpenQuery(SQL);
    }
    // isql -x, with the database closed here so that its embedded engine
    // may open the file; the names the engine makes (INTEG_n, RDB$n) are the
    // engine's and stay as they are.
    QStringList Dump() override
    {
        const QStringList sources = Sources();
        if (FDatabase.Connected())
            FDatabase.Close();
        const TFirebirdToolRun isql = RunFirebirdTool(FPath, {QStringLiteral("-x")});
        const QString &output = isql.Output;
        if (isql.ExitCode != 0 || output.isEmpty())
            return {QStringLiteral("isql failed: ") + isql.Errors};
        static const QRegularExpression skipped(QStringLiteral(
            R"(^(/\*.*\*/|SET SQL DIALECT.*|COMMIT WORK;|SET TERM.*|SET AUTODDL.*)$)"));
        // The body of a routine ends with the delimiter of SET TERM.
        QStringList statements = DumpStatements(DumpLines(output, skipped), QStringLiteral(";"));
        // The engine keeps a check's keyword as the script wrote it; the
        // catalog's check is the condition alone.
        static const QRegularExpression checkWord(
            QStringLiteral(R"(\bADD (CONSTRAINT (\S+ )?)?CHECK\b)"),
            QRegularExpression::CaseInsensitiveOption);
        for (QString &statement : statements)
            for (auto match = checkWord.globalMatch(statement); match.hasNext();) {
                const qsizetype end = match.next().capturedEnd();
                statement.replace(end - 5, 5, QStringLiteral("CHECK"));
            }
        return statements + sources;
    }

private:
    // The texts the engine keeps of routines, triggers, checks and domain
    // checks as it keeps them, line breaks and tabs shown as \n and \t:
    // isql's output above makes their blanks single. A package's routines
    // are the package's. The triggers
    // of a check are the engine's, named by it: a check is its table and text.
    QStringList Sources()
    {
        static const QString query = QStringLiteral(
            "SELECT 'procedure ' || TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE FROM "
            "RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL "
            "UNION ALL "
            "SELECT 'function ' || TRIM(RDB$FUNCTION_NAME), RDB$FUNCTION_SOURCE FROM "
            "RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL "
            "UNION ALL "
            "SELECT 'trigger ' || TRIM(RDB$TRIGGER_NAME), RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$TRIGGER_NAME NOT IN (SELECT "
            "RDB$TRIGGER_NAME FROM RDB$CHECK_CONSTRAINTS) UNION ALL "
            "SELECT DISTINCT 'check on ' || TRIM(T.RDB$RELATION_NAME), T.RDB$TRIGGER_SOURCE FROM "
            "RDB$TRIGGERS T JOIN RDB$CHECK_CONSTRAINTS C ON C.RDB$TRIGGER_NAME = "
            "T.RDB$TRIGGER_NAME UNION ALL "
            "SELECT 'domain ' || TRIM(RDB$FIELD_NAME), RDB$VALIDATION_SOURCE FROM RDB$FIELDS "
            "WHERE RDB$VALIDATION_SOURCE IS NOT NULL AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'");
        QStringList lines;
        const std::unique_ptr<TDataSet> rows = Connected().OpenQuery(query);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // A script may break its lines with CR LF.
            QString text =
                rows->Fields(1)->AsString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // The keyword of a check is the writer's; what it holds is kept.
            static const QRegularExpression checkWord(QStringLiteral("^check\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
            text.replace(checkWord, QStringLiteral("CHECK"));
            text.replace(u'\\', QStringLiteral("\\\\"))
                .replace(u'\n', QStringLiteral("\\n"))
                .replace(u'\t', QStringLiteral("\\t"));
            lines.append(rows->Fields(0)->AsString().trimmed() + QStringLiteral(" source ") + text);
        }
        return lines;
    }

    TIBDatabase &Connected()
    {
        if (!FDatabase.Connected())
            FDatabase.Open(FPath);
        return FDatabase;
    }

    QString FPath;
    TIBDatabase FDatabase;
};

// A definition as Firebird reads it: outside quotes without regard to case
// and blanks, with a view's column list left out (the catalog writes the
// list always, as it cannot tell whether the script wrote one).
QString FirebirdText(const QString &Definition)
{
    static const QRegularExpression viewColumns(
        QStringLiteral(
            R"(^(CREATE\s+(OR\s+ALTER\s+)?VIEW\s+("[^"]*"|\S+))\s*\([^)]*\)\s*(?=AS\b))"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = Definition.simplified();
    text.replace(viewColumns, QStringLiteral("\\1 "));
    QString result;
    QChar quote;
    for (const QChar c : std::as_const(text)) {
        if (quote.isNull() && (c == u'\'' || c == u'"'))
            quote = c;
        else if (c == quote)
            quote = QChar();
        result += quote.isNull() && c != quote ? c.toUpper() : c;
    }
    return result;
}

class TFirebirdOracle : public TOracleEngine
{
public:
    QString Name() const override { return QStringLiteral("Firebird"); }
    QString SetTermPhrase() const override { return QStringLiteral("SET TERM"); }
    std::unique_ptr<TOracleDatabase> NewDatabase(const QString &Name) override
    {
        return std::make_unique<TFirebirdDatabase>(FFolder.filePath(Name + QStringLiteral(".fdb")));
    }
    // The catalog writes the head of a view, trigger or procedure of its
    // own making in front of the text the engine keeps.
    bool ScriptCannotCarry(const QString &Line) const override
    {
        return EveryPropertyAlike(
            Line, [&](const QString &Name, const QString &Before, const QString &After) {
                return Name == QLatin1String("Definition") &&
                       FirebirdText(Before) == FirebirdText(After);
            });
    }

private:
    QTemporaryDir FFolder;
};

// --- ODBC (SQLite and PostgreSQL) -------------------------------------------------------

class TODBCDatabase : public TOracleDatabase
{
public:
    void Execute(const QString &SQL) override { FConnection.Execute(SQL); }
    std::unique_ptr<TDataSet> OpenQuery(const QString &SQL) override
    {
        return FConnection.OpenQuery(SQL);
    }

protected:
    // Each row of a query as "value|value|...".
    QStringList Rows(const QString &SQL)
    {
        QStringList lines;
        const TQueryRows rows = FConnection.Query(SQL);
        for (const QVariantList &row : rows.Rows) {
            QStringList values;
            for (const QVariant &value : row)
                values.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
            lines.append(values.join(u'|'));
        }
        return lines;
    }

    TODBCConnection FConnection;
};

// The CHECK clauses of a CREATE TABLE text, lower case, blanks made single.
QStringList CheckClauses(const QString &Sql)
{
    QStringList checks;
    static const QRegularExpression check(QStringLiteral(R"(\bCHECK\s*\()"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto match = check.globalMatch(Sql); match.hasNext();) {
        const auto found = match.next();
        int depth = 1;
        qsizetype i = found.capturedEnd();
        const qsizetype start = i;
        for (; i < Sql.size() && depth > 0; ++i) {
            if (Sql.at(i) == u'(')
                ++depth;
            else if (Sql.at(i) == u')')
                --depth;
        }
        checks.append(Sql.mid(start, i - start - 1).simplified().toLower());
    }
    return checks;
}

class TSQLiteDatabase : public TODBCDatabase
{
public:
    explicit TSQLiteDatabase(const QString &Path)
    {
        FConnection.Open(QStringLiteral("DRIVER=SQLite3;Database=%1;FKSupport=1").arg(Path),
                         omCreate);
    }
    // sqlite_master and the pragmas of each table: the table texts are the
    // writer's own, so of a table its columns, keys, indexes, checks and
    // AUTOINCREMENT are compared; views and triggers keep their texts.
    QStringList Dump() override
    {
        QStringList lines;
        const QStringList objects = Rows(QStringLiteral(
            "SELECT type, name, tbl_name, COALESCE(sql, '') FROM sqlite_master WHERE name NOT "
            "LIKE 'sqlite_%' ORDER BY type, name"));
        for (const QString &object : objects) {
            const QString type = object.section(u'|', 0, 0);
            const QString name = object.section(u'|', 1, 1);
            const QString sql = object.section(u'|', 3);
            if (type != QLatin1String("table")) {
                lines.append(
                    type + u' ' + name + QStringLiteral(" on ") + object.section(u'|', 2, 2) +
                    (type == QLatin1String("index") ? QString() : u' ' + sql.simplified()));
                continue;
            }
            lines.append(QStringLiteral("table ") + name);
            const QString quoted = QString(name).replace(u'\'', QStringLiteral("''"));
            for (const QString &column :
                 Rows(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                                     "pragma_table_xinfo('%1')")
                          .arg(quoted)))
                lines.append(name + QStringLiteral(" column ") + column);
            for (const QString &key :
                 Rows(QStringLiteral("SELECT \"table\", \"from\", \"to\", on_update, on_delete "
                                     "FROM pragma_foreign_key_list('%1') ORDER BY id, seq")
                          .arg(quoted)))
                lines.append(name + QStringLiteral(" foreign key ") + key);
            for (const QString &index :
                 Rows(QStringLiteral("SELECT il.name, il.\"unique\", il.origin, (SELECT "
                                     "group_concat(ii.name || ' ' || ii.\"desc\", ',') FROM "
                                     "pragma_index_xinfo(il.name) ii WHERE ii.key) FROM "
                                     "pragma_index_list('%1') il ORDER BY il.name")
                          .arg(quoted)))
                lines.append(name + QStringLiteral(" index ") + index);
            for (const QString &check : CheckClauses(sql))
                lines.append(name + QStringLiteral(" check ") + check);
            if (sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
                lines.append(name + QStringLiteral(" autoincrement"));
        }
        return lines;
    }
};

class TSQLiteOracle : public TOracleEngine
{
public:
    QString Name() const override { return QStringLiteral("SQLite"); }
    std::unique_ptr<TOracleDatabase> NewDatabase(const QString &Name) override
    {
        return std::make_unique<TSQLiteDatabase>(FFolder.filePath(Name + QStringLiteral(".db")));
    }
    bool ScriptCannotCarry(const QString &) const override { return false; }

private:
    QTemporaryDir FFolder;
};

class TPostgreSQLDatabase : public TODBCDatabase
{
public:
    TPostgreSQLDatabase(TPostgresCluster &Server, const QString &Name)
        : FServer(Server), FName(Name)
    {
        Server.CreateDatabase(Name);
        FConnection.Open(Server.ConnectionString(Name));
    }
    // pg_dump --schema-only, statement by statement, without its session
    // settings and its psql commands (\restrict).
    QStringList Dump() override
    {
        static const QRegularExpression skipped(
            QStringLiteral(R"(^(--.*|SET .*|SELECT pg_catalog\.set_config.*|\\.*)$)"));
        return DumpStatements(DumpLines(FServer.DumpSchema(FName), skipped), QStringLiteral(";"));
    }

private:
    TPostgresCluster &FServer;
    QString FName;
};

class TPostgreSQLOracle : public TOracleEngine
{
public:
    bool Start(QString &Problem) { return FServer.Start(&Problem); }
    QString Name() const override { return QStringLiteral("PostgreSQL"); }
    std::unique_ptr<TOracleDatabase> NewDatabase(const QString &Name) override
    {
        return std::make_unique<TPostgreSQLDatabase>(FServer, Name);
    }
    // The server keeps views, triggers, checks (of tables and of domains,
    // whose check is their last custom property), generated columns and
    // index expressions as parsed trees and writes texts of its own making,
    // and it gives a default the cast to its column's type ('x' becomes
    // 'x'::text); the script keeps the writer's text. A routine's text is the
    // same to the comparison in either form.
    bool ScriptCannotCarry(const QString &Line) const override
    {
        static const QRegularExpression rewritten(QStringLiteral(
            R"(^[^\[]+\[Props: ((?:[^\n]*\n)*)(Check|ComputedBy)=[^\n]*\n \| \1\2=[^\n]*\n\]$)"));
        static const QRegularExpression castDefault(
            QStringLiteral(R"(^[^\[]+\[DefaultExpression: (.*) \| \1::[\w ]+(\[\])?\]$)"));
        static const QRegularExpression serverText(
            QStringLiteral(R"(^[^\[]*/(View|Trigger) [^/\[]*\[)"));
        const bool keptAsTree = serverText.match(Line).hasMatch();
        return rewritten.match(Line).hasMatch() || castDefault.match(Line).hasMatch() ||
               EveryPropertyAlike(Line, [&](const QString &Name, const QString &, const QString &) {
                   return Name == QLatin1String("Check") || Name == QLatin1String("ComputeAs") ||
                          Name == QLatin1String("IndexExpression") ||
                          (Name == QLatin1String("Definition") && keptAsTree);
               });
    }

private:
    TPostgresCluster FServer;
};

} // namespace

std::unique_ptr<TOracleEngine> NewFirebirdOracle()
{
    return std::make_unique<TFirebirdOracle>();
}

std::unique_ptr<TOracleEngine> NewSQLiteOracle()
{
    return std::make_unique<TSQLiteOracle>();
}

std::unique_ptr<TOracleEngine> NewPostgreSQLOracle(QString &Problem)
{
    auto engine = std::make_unique<TPostgreSQLOracle>();
    if (!engine->Start(Problem))
        return nullptr;
    return engine;
}
