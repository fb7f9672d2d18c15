/*
 * Builds a random schema from a seed, runs it through the round trip and, on failure, removes
 * objects one by one for as long as the failure stays alike. FSmallest holds the last schema
 * accepted and FFailure its result; the module is only a workspace that Restore refills from
 * FSmallest before each trial. Check fills both fields, so it comes before Shrink and Save.
 */
#include "shrink.h"

#include "randomschema.h"

#include "app/document/document.h"
#include "schema/model/core/schemaobjects.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>

namespace {

// What the pages delete, the parts of tables before the tables.
QList<QPointer<TSchemaCollectionItem>> Deletable(TDatabaseSchema *Schema)
{
    // The order decides what Shrink tries first: views, relationships, the parts of tables, then
    // whole tables, with domains last. A QPointer turns null if its object is destroyed, which
    // Shrink tests before deleting.
    QList<QPointer<TSchemaCollectionItem>> items;
    const auto add = [&items](TCollection *Collection) {
        for (int i = 0; i < Collection->Count(); ++i)
            items << static_cast<TSchemaCollectionItem *>(Collection->Items(i));
    };
    TTableDefinitions *tables = Schema->GetTableDefs();
    for (int i = 0; i < tables->Count(); ++i)
        if (tables->GetItem(i)->GetIsView())
            items << tables->GetItem(i);
    add(Schema->GetRelationships());
    for (int i = 0; i < tables->Count(); ++i) {
        TTableDefinition *table = tables->GetItem(i);
        add(table->GetTriggers());
        add(table->GetConstraints());
        add(table->GetIndexDefs());
    }
    for (TCollection *kind : std::initializer_list<TCollection *>{
             Schema->GetStoredProcs(), Schema->GetSequences(), Schema->GetEnumerations()})
        add(kind);
    // A table keeps one field: the pages make no table without.
    for (int i = 0; i < tables->Count(); ++i) {
        // Starting at 1 leaves out the first field: a table of three fields offers two.
        TFieldDefinitions *fields = tables->GetItem(i)->GetFieldDefs();
        for (int f = 1; f < fields->Count(); ++f)
            items << fields->GetItem(f);
    }
    for (int i = 0; i < tables->Count(); ++i)
        if (!tables->GetItem(i)->GetIsView())
            items << tables->GetItem(i);
    add(Schema->GetDomains());
    return items;
}

// The engine's message of a failing statement, without the statement.
QString EngineMessage(const QString &Row)
{
    // The \b keeps longer words apart: a line starting with SET ends the message, one starting
    // with SETTING does not.
    static const QRegularExpression statement(
        QStringLiteral(
            "^\\s*(CREATE|ALTER|DROP|INSERT|COMMENT|SET|RECREATE|EXECUTE|PRAGMA|BEGIN)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList message;
    for (const QString &line : Row.split(u'\n')) {
        if (statement.match(line).hasMatch())
            break;
        message << line;
    }
    return message.join(u'\n');
}

// At most this many round trips go into shrinking one schema.
constexpr int ShrinkTrials = 60;

} // namespace

TShrinker::TShrinker(TdmSchema &Module, TRoundTrip &Trip, const QString &Engine, unsigned Seed)
    : FModule(Module), FTrip(Trip), FEngine(Engine), FSeed(Seed)
{}

bool TShrinker::ChangeFails() const
{
    return FFailure.Stage.contains(QLatin1String("update"));
}

void TShrinker::Restore()
{
    // A new document on the schema's engine, so that the object commands
    // take that engine's defaults, as in a document opened.
    FModule.NewSchema();
    FModule.SetTargetDB(FSmallest.GetTargetDB());
    FModule.DatabaseSchema()->Assign(&FSmallest);
}

TRoundTripFailure TShrinker::Run()
{
    Restore();
    // The inverted seed always differs from the one Check builds with, and it is the same in each
    // trial.
    return FTrip.Run(FModule, [this] { TRandomSchema(FModule, ~FSeed).Change(); });
}

TRoundTripFailure TShrinker::Check()
{
    // The copy is taken before the trip, because the trip's change alters the module's document.
    TRandomSchema(FModule, FSeed).Build(FEngine);
    FSmallest.Assign(FModule.DatabaseSchema());
    FFailure = Run();
    return FFailure;
}

TRoundTripFailure TShrinker::Shrink(const TRoundTripFailure &Failure)
{
    const auto alike = [&Failure](const TRoundTripFailure &Trial) {
        if (Trial.Stage != Failure.Stage)
            return false;
        // A failing statement fails with the same message.
        if (!Failure.Stage.startsWith(QLatin1String("compare")))
            return EngineMessage(Trial.Rows.first()) == EngineMessage(Failure.Rows.first());
        // One shared row is enough, since deleting objects can take other rows of the first
        // failure away.
        for (const QString &row : Trial.Rows)
            if (Failure.Rows.contains(row))
                return true;
        return false;
    };
    int index = 0;
    for (int trial = 0; trial < ShrinkTrials; ++trial) {
        Restore();
        TDatabaseSchema *schema = FModule.DatabaseSchema();
        const QList<QPointer<TSchemaCollectionItem>> items = Deletable(schema);
        if (index >= items.size())
            break;
        if (items.at(index))
            FModule.DeleteObject(items.at(index), false, false, false, false);
        // Copied before the trip, so that FSmallest never takes in the random change. FTrip is
        // called directly below because this class's own Run would restore FSmallest and undo the
        // deletion.
        TDatabaseSchema smaller;
        smaller.Assign(schema);
        const TRoundTripFailure result =
            FTrip.Run(FModule, [this] { TRandomSchema(FModule, ~FSeed).Change(); });
        // After an accepted deletion index stays, as the next object has moved into that place.
        // With A, B, C and A gone, index 0 is B; if B is needed, index 1 tries C.
        if (alike(result)) {
            FSmallest.Assign(&smaller);
            FFailure = result;
        } else {
            ++index;
        }
    }
    return FFailure;
}

QString TShrinker::Save(const QString &Folder)
{
    QDir().mkpath(Folder);
    const QString base = QDir(Folder).filePath(QStringLiteral("%1-%2").arg(FEngine).arg(FSeed));
    Restore();
    const QString file = base + QStringLiteral(".dbs");
    FModule.SaveToFile(file, false);
    // The unchanged schema is already on disk, so the change can be made in the module itself.
    if (ChangeFails()) {
        TRandomSchema(FModule, ~FSeed).Change();
        FModule.SaveToFile(base + QStringLiteral("-changed.dbs"), false);
    }
    return file;
}
