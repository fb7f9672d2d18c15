/*
 * Runs a script on a real engine and compares what the engine made of it with what the parser
 * reads from the same text. RunSchemaOracle does the full round trip with two databases and
 * collects the findings in a TOracleReport; UpdateToCatalog is the shorter check with one database
 * and a plain list. Both send scripts through ShellStatements before running them, and both fill
 * their schemas through ParseScript and ReadCatalog, which install the data type hook first.
 * Failures are gathered as text and the run goes on, so one run can show several.
 */
#include "schemaoracle.h"

#include "enginereference.h"

#include "adapters/common/scriptstatements.h"
#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "schema/catalog/reverseengineer.h"
#include "schema/ddl/ddlparser.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"
#include "tests/support/schemadifferences.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The lines of First that Second lacks, counted as a multiset.
QStringList Missing(QStringList First, QStringList Second)
{
    // Both lists are sorted because set_difference needs sorted ranges; they are copies, so the
    // caller's dumps keep their order. Repeated lines count: {x, x, y} without {x, y} leaves one
    // x.
    QStringList missing;
    std::sort(First.begin(), First.end());
    std::sort(Second.begin(), Second.end());
    std::set_difference(First.begin(), First.end(), Second.begin(), Second.end(),
                        std::back_inserter(missing));
    return missing;
}

// Runs each statement; the failures as "statement: message".
QStringList RunStatements(TOracleDatabase &Database, const QStringList &Statements)
{
    QStringList failures;
    for (const QString &statement : Statements) {
        try {
            Database.Execute(statement);
        } catch (const Exception &error) {
            // Only the first line of the statement and of the message is kept, so a long routine
            // gives a one-line failure. The loop then goes on with the next statement.
            failures.append(statement.section(u'\n', 0, 0) + QStringLiteral(": ") +
                            error.Message().section(u'\n', 0, 0));
        }
    }
    return failures;
}

// Must run before the schema is filled, as ParseScript and ReadCatalog do, so that the hook is
// there when items get their SQL types. The hook holds its own copy of Profile because it stays in
// the schema after this function returns. An empty type leaves DataType as it was.
void GiveDataTypes(TDatabaseSchema &Schema, const TEngineProfilePtr &Profile)
{
    Schema.SQLFieldTypeHook = [Profile](TDatabaseSchema *, TSchemaCollectionItem *Item,
                                        const QString &Type) {
        if (!Type.isEmpty())
            Item->SetPropValue(QStringLiteral("DataType"), Profile->SQLTypeToFieldType(Type));
    };
    Schema.SetTargetDB(Profile->GetEngineName());
}

// Whether a difference line of SchemaDifferences is only about texts that
// differ in blanks and line breaks (the catalog writes its own line breaks).
bool OnlyLayoutDiffers(const QString &Line)
{
    // simplified() turns each run of blanks and line breaks into one blank but removes none
    // between words: "a  >\n 0" equals "a > 0", while "a>0" still differs.
    return EveryPropertyAlike(Line,
                              [](const QString &, const QString &Before, const QString &After) {
                                  return Before.simplified() == After.simplified();
                              });
}

// The node's source takes the texts of its destination that differ: what the
// engine rewrites in its own words as a script of its dump tool would write it.
void TakeRewrittenTexts(TCompareItem *Node)
{
    // Changes the source schema itself, so a comparison or update made afterwards sees the
    // destination's texts. The node must have a source item to write to.
    auto *source = qobject_cast<TSchemaCollectionItem *>(Node->Source());
    ForEachDifferingProperty(Node, [&](const QString &Name, const QString &, const QString &After) {
        source->SetPropValue(Name, After);
    });
}

// The parser gets the whole script, with the shell commands that ShellStatements leaves out when
// the script is run. Messages of other kinds than pkError are dropped.
void ParseScript(const QString &Script, const TEngineProfilePtr &Profile, TDatabaseSchema &Schema,
                 QStringList &Errors)
{
    GiveDataTypes(Schema, Profile);
    ParseSQLText(Script, &Schema, Profile.get(), QString(),
                 [&](TDatabaseSchema *, int Kind, const QString &Text, int) {
                     if (Kind == pkError)
                         Errors.append(Text);
                 });
}

} // namespace

QStringList UpdateToCatalog(TOracleEngine &Engine, const QString &Script)
{
    // Counts the calls for all engines together, so the names update_1, update_2 and so on do not
    // repeat within the program.
    static int run = 0;
    const TEngineProfilePtr profile = DbdefsProfile(Engine.Name());
    std::unique_ptr<TOracleDatabase> database =
        Engine.NewDatabase(QStringLiteral("update_%1").arg(++run));
    QStringList problems = RunStatements(*database, ShellStatements(Engine, Script));
    TDatabaseSchema parsed;
    ParseScript(Script, profile, parsed, problems);
    TDatabaseSchema catalog;
    ReadCatalog(*database, profile, catalog, problems);
    // Stricter than RunSchemaOracle: differences in layout, or in texts the engine rewrites, are
    // reported too. They stand before the update's statements, so a difference for which the
    // update writes no statement still shows.
    for (const QString &line : SchemaDifferences(&parsed, &catalog))
        if (!line.isEmpty())
            problems.append(line);
    return problems + ShellStatements(Engine, profile->GetUpdateSchemaSQL(&parsed, &catalog));
}

void ReadCatalog(TOracleDatabase &Database, const TEngineProfilePtr &Profile,
                 TDatabaseSchema &Schema, QStringList &Errors)
{
    GiveDataTypes(Schema, Profile);
    TReverseEngineerContext context;
    // Errors arrive in two ways, as progress lines of the kind ipkError and as exceptions given to
    // the handler below; both end up in the one list.
    context.OnInfoSchemaProgress = [&](int Kind, const QString &Text) {
        if (Kind == ipkError)
            Errors.append(Text);
    };
    context.ApplicationErrorHandler = [&](const Exception &Error) {
        Errors.append(Error.Message());
    };
    ReverseEngineerSchema(
        *Profile, &Schema, [&](const QString &SQL) { return Database.OpenQuery(SQL); }, context);
}

bool EveryPropertyAlike(const QString &Line, const TPropertyAlike &Alike)
{
    // A closing bracket ends a property only before the next "[Name: " or at the end of the line,
    // so brackets inside a value are kept: "[Type: text | int[]]" gives Type, "text" and "int[]".
    // The dot also matches line breaks, as texts of views and routines can span lines.
    static const QRegularExpression property(
        QStringLiteral(R"(\[(\w+): (.*?) \| (.*?)\](?= \[\w+: |$))"),
        QRegularExpression::DotMatchesEverythingOption);
    bool any = false;
    for (auto match = property.globalMatch(Line); match.hasNext();) {
        const auto found = match.next();
        if (!Alike(found.captured(1), found.captured(2), found.captured(3)))
            return false;
        any = true;
    }
    // False when the line held no property at all, so a caller that skips alike lines does not
    // skip that one.
    return any;
}

QString TOracleReport::Text() const
{
    // Clean() is true when this text is empty, so a list added to TOracleReport needs an entry
    // here or its findings go unnoticed.
    const std::pair<const char *, const QStringList *> sections[] = {
        {"statements of the script that failed on a fresh database", &ScriptFailures},
        {"errors reading the script", &ParseErrors},
        {"errors reading the catalog", &CatalogErrors},
        {"statements of the catalog's create script that failed", &CreateFailures},
        {"only in the dump of the scripted database", &DumpOnlyInA},
        {"only in the dump of the database made from the catalog", &DumpOnlyInD},
        {"differences of the script's schema and the catalog's", &ParsedVsCatalog},
        {"statements of the update from the script's schema to the catalog's", &ParsedUpdate},
        {"statements of the update from the catalog to the rebuilt one's", &RebuiltUpdate},
        {"statements of the catalog's drop script that failed", &DropFailures},
        {"left after the drop script", &LeftAfterDrop},
    };
    QString text;
    // Both values go into one arg() call, so a "%1" or "%2" inside a reported statement is not
    // taken for a placeholder.
    for (const auto &[title, lines] : sections)
        if (!lines->isEmpty())
            text += QStringLiteral("--- %1:\n  %2\n")
                        .arg(QLatin1String(title), lines->join(QStringLiteral("\n  ")));
    return text;
}

QStringList ShellStatements(const TOracleEngine &Engine, const QString &Script)
{
    // Matches whole statements only: "COMMIT WORK" and "SET NAMES UTF8" are left out, while
    // "COMMIT PREPARED 'x'" and "SET search_path = a" stay. SET TERM is not listed because its
    // phrase goes to the splitter.
    static const QRegularExpression shellCommand(
        QStringLiteral(R"(^(COMMIT(\s+WORK)?|SET\s+(SQL\s+DIALECT|NAMES|AUTODDL)\b.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList statements;
    for (const QString &statement : SplitSQLScript(Script, {}, {}, Engine.SetTermPhrase()))
        if (!shellCommand.match(statement.trimmed()).hasMatch())
            statements.append(statement);
    return statements;
}

TOracleReport RunSchemaOracle(TOracleEngine &Engine, const QString &Script)
{
    static int run = 0;
    ++run;
    TOracleReport report;
    const TEngineProfilePtr profile = DbdefsProfile(Engine.Name());
    // The missing profile is recorded as a script failure, so the report is not clean although
    // nothing ran.
    if (!profile) {
        report.ScriptFailures.append(QStringLiteral("no profile for ") + Engine.Name());
        return report;
    }
    // a: the script as the engine's shell runs it.
    std::unique_ptr<TOracleDatabase> scripted =
        Engine.NewDatabase(QStringLiteral("oracle_a%1").arg(run));
    report.ScriptFailures = RunStatements(*scripted, ShellStatements(Engine, Script));
    // Taken now because the drop script at the end runs on this same database.
    const QStringList scriptedDump = scripted->Dump();

    // A: the script read by the parser.
    TDatabaseSchema parsed;
    ParseScript(Script, profile, parsed, report.ParseErrors);

    // B: the catalog of a.
    TDatabaseSchema catalog;
    ReadCatalog(*scripted, profile, catalog, report.CatalogErrors);

    // d: B's create script.
    std::unique_ptr<TOracleDatabase> rebuilt =
        Engine.NewDatabase(QStringLiteral("oracle_d%1").arg(run));
    const QString create =
        profile->GetScriptHeader() + QStringLiteral("\r\n") + profile->GetCreateSchemaSQL(&catalog);
    report.CreateFailures = RunStatements(*rebuilt, ShellStatements(Engine, create));
    const QStringList rebuiltDump = rebuilt->Dump();
    // Missing looks one way only, so it is called both ways: a line that changed shows once in
    // each list.
    report.DumpOnlyInA = Missing(scriptedDump, rebuiltDump);
    report.DumpOnlyInD = Missing(rebuiltDump, scriptedDump);
    // The catalog of d is B again: nothing to update.
    TDatabaseSchema rebuiltCatalog;
    // Errors of reading d's catalog join those of a's in the same list.
    ReadCatalog(*rebuilt, profile, rebuiltCatalog, report.CatalogErrors);
    const QString update = profile->GetUpdateSchemaSQL(&catalog, &rebuiltCatalog);
    report.RebuiltUpdate = ShellStatements(Engine, update);

    // What the engine keeps in its own words is taken as it keeps it; then
    // what is left differs (a trigger differs by the routine that it runs).
    ForEachDifference(&parsed, &catalog, [&](TCompareItem *Node, const QString &Line) {
        // Differences in layout alone are not taken over. They are filtered out of ParsedVsCatalog
        // below but remain in the parsed schema, so the update must itself find nothing to do for
        // them.
        if (!OnlyLayoutDiffers(Line) && Engine.ScriptCannotCarry(Line))
            TakeRewrittenTexts(Node);
    });
    // Compared afresh, since the loop above has changed the parsed schema.
    for (const QString &line : SchemaDifferences(&parsed, &catalog))
        if (!line.trimmed().isEmpty() && !OnlyLayoutDiffers(line))
            report.ParsedVsCatalog.append(line);
    // The database the script made is what the script says: nothing to update.
    report.ParsedUpdate = ShellStatements(Engine, profile->GetUpdateSchemaSQL(&parsed, &catalog));

    // B's drop script empties a.
    const QString drop =
        profile->GetScriptHeader() + QStringLiteral("\r\n") + profile->GetDropSchemaSQL(&catalog);
    // Runs on a, which the script made, and not on d, so it shows that names and dependencies read
    // from the catalog are enough to drop the objects of the user's script.
    report.DropFailures = RunStatements(*scripted, ShellStatements(Engine, drop));
    report.LeftAfterDrop = scripted->Dump();
    return report;
}
