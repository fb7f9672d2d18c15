/*
 * Makes the document of a module on a new database, reads the database back and reports where the
 * two disagree, then does the same once more after an optional change. Run drives this: Update
 * returns the failing statements and Differences the disagreeing rows, and an empty list from
 * either lets the trip go on. The first list with rows becomes the TRoundTripFailure and ends it.
 * For PostgreSQL, Start brings up the server, so it belongs before Run.
 */
#include "roundtrip.h"

#include "app/common/objectkinds.h"
#include "app/document/document.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/engine/typedschema.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "tools/compare/comparerows.h"
#include "tools/compare/databasecomparison.h"
#include "tools/versions/checkpoints.h"
#include "tools/versions/versionupdater.h"
#include "ui/log/log.h"

namespace {

QString SideText(TPersistent *Object)
{
    if (auto *prop = qobject_cast<TItemPropInfo *>(Object))
        return prop->Name + QStringLiteral(": ") + prop->Value;
    return CompareCellText(Object);
}

// The leaves of the pruned comparison, each with the path of its parents.
void CollectRows(TCompareItem *Node, const QString &Path, QStringList &Rows)
{
    for (int i = 0; i < Node->ItemCount(); ++i) {
        TCompareItem *child = Node->Items()->at(i);
        // Only a leaf makes a row. A leaf below a parent shown as T reads "T / source | dest", and
        // a root without items adds nothing.
        if (child->ItemCount() == 0)
            Rows << Path + SideText(child->Source()) + QStringLiteral(" | ") +
                        SideText(child->Dest());
        else
            CollectRows(child, Path + CompareCellText(child->GetObject()) + QStringLiteral(" / "),
                        Rows);
    }
}

} // namespace

TRoundTrip::TRoundTrip(const QString &Engine) : FDatabases(Engine) {}

bool TRoundTrip::Start(QString *Problem)
{
    return FDatabases.Engine != QLatin1String("PostgreSQL") || FDatabases.Server.Start(Problem);
}

QStringList TRoundTrip::Differences(TDovDatabaseDescription *Database, TDatabaseSchema *Schema)
{
    // As the window copies it: a schema that types its fields.
    const std::unique_ptr<TDatabaseSchema> copy = NewTypedSchema();
    TDatabaseSchema &catalog = *copy;
    catalog.Assign(Database->ReadSchema());
    catalog.SetFromDatabase(true);
    const TEngineProfilePtr profile = GetEngineProfile(Database->TargetDB);
    QStringList rows;
    // Each view returned here becomes a row, so one unread text is enough to fail the comparison.
    for (const QString &view : TakeDatabaseServerTexts(*profile, Schema, &catalog, Database))
        rows << QStringLiteral("view text not read: ") + view;
    const std::unique_ptr<TCompareSchema> root = CompareAsShown(
        Schema, &catalog, TCompareFilter(), 0,
        [](const QString &A, const QString &B) { return SameTextWithOptions(A, B, 0); },
        profile.get());
    CollectRows(root.get(), QString(), rows);
    const bool quote = Schema->GetEncloseIdentifiersInQuotes();
    // Both directions have to give an empty script, even when the comparison above found no rows.
    // White space alone counts as empty.
    for (const auto &[label, script] :
         {std::pair{QStringLiteral("update script: "),
                    profile->GetUpdateSchemaSQL(Schema, &catalog, quote).trimmed()},
          std::pair{QStringLiteral("script to the database: "),
                    profile->GetUpdateSchemaSQL(&catalog, Schema, quote).trimmed()}})
        if (!script.isEmpty())
            rows << label + script;
    return rows;
}

QStringList TRoundTrip::Update(TdmSchema &Module, TDovDatabaseDescription *Database)
{
    AddAutoCheckpoint(Module.Diagram());
    TDovLog log;
    TVersionUpdater updater(Module.DatabaseSchema(), &log);
    QStringList failed;
    updater.OnStatementError = [&failed](const QString &Message) {
        failed << Message;
        return TVersionUpdater::eaNo;
    };
    updater.OnMarkQuestion = [](const QString &) { return false; };
    try {
        updater.SetDatabase(Database);
        updater.ExecuteAll();
    } catch (const Exception &e) {
        // The exception joins the messages already collected, so Run gets a single list for both
        // kinds of failure.
        failed << e.Message();
    }
    return failed;
}

TRoundTripFailure TRoundTrip::Run(TdmSchema &Module, const std::function<void()> &Change)
{
    const QString name = QStringLiteral("roundtrip_%1").arg(++FRuns);
    TDovDatabaseDescription *database = FDatabases.Make(name);
    TRoundTripFailure failure;
    // Keeps the first failure only: once one is set, later rows are dropped and the answer stays
    // false.
    const auto step = [&failure](const QString &Stage, const QStringList &Rows) {
        if (!failure.Failed() && !Rows.isEmpty())
            failure = {Stage, Rows};
        return !failure.Failed();
    };
    try {
        // The && chain keeps the order: Differences is not called after a failed Update, and
        // Change runs only on a database that compared equal. An empty Change ends the trip here.
        if (step(QStringLiteral("create"), Update(Module, database)) &&
            step(QStringLiteral("compare after create"),
                 Differences(database, Module.DatabaseSchema())) &&
            Change) {
            Change();
            if (step(QStringLiteral("update"), Update(Module, database)))
                step(QStringLiteral("compare after update"),
                     Differences(database, Module.DatabaseSchema()));
        }
    } catch (const Exception &e) {
        step(QStringLiteral("error"), {e.Message()});
    }
    // Reached after a failed step or a caught Exception as well; database is not to be used beyond
    // this point.
    FDatabases.Drop(name);
    return failure;
}
