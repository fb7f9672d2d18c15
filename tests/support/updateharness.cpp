/*
 * Takes one schema change through a database: it creates and fills one from the old schema, runs
 * the generated update script on it and compares what can be read back. KeptColumns pairs the
 * columns of both schemas by item ID; their rows are read under the old names before the update
 * and under the new names after it. The engine supplies the databases, the rows and the choice of
 * closing checks, while the case supplies the change and checks of its own. The order matters,
 * since the last check drops what the earlier ones read.
 */
#include "tests/support/updateharness.h"

#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

namespace {

// The columns of a table that the changed schema keeps, under their names
// before and after, and their rows before the update.
struct TKeptColumns
{
    QString OldTable;
    QString NewTable;
    QStringList OldColumns;
    QStringList NewColumns;
    QList<QVariantList> Rows;
};

QList<TKeptColumns> KeptColumns(const QStringList &Tables, TDatabaseSchema &Old,
                                TDatabaseSchema &Changed)
{
    QList<TKeptColumns> result;
    for (const QString &name : Tables) {
        // Each name has to be a table of Old, because its item ID is read right away.
        TTableDefinition *table = Old.GetTableDefs()->Find(name);
        auto *now =
            qobject_cast<TTableDefinition *>(Changed.GetTableDefs()->FindByID(table->GetItemID()));
        // A table that the change dropped has no rows to compare.
        if (!now)
            continue;
        TKeptColumns kept{name, now->GetName(), {}, {}, {}};
        for (int i = 0; i < table->GetFieldDefs()->Count(); ++i) {
            TFieldDefinition *field = table->GetFieldDefs()->GetItem(i);
            // Matching by ID pairs a renamed column with itself. Both lists grow together, so the
            // same position in each means the same column; a dropped column enters neither.
            if (TSchemaCollectionItem *same = now->GetFieldDefs()->FindByID(field->GetItemID())) {
                kept.OldColumns << field->GetName();
                kept.NewColumns << same->GetName();
            }
        }
        result << kept;
    }
    return result;
}

} // namespace

void PrintTo(const TUpdateCase &Case, std::ostream *Out)
{
    *Out << Case.Name.toStdString();
}

std::string UpdateCaseName(const testing::TestParamInfo<TUpdateCase> &Info)
{
    return Info.param.Name.toStdString();
}

void RunUpdateCase(TUpdateEngine &Engine, const TUpdateCase &Case)
{
    // Counts over all cases of the program, which keeps the database names unique.
    static int databases = 0;
    const TDBEngineProfile &profile = Engine.Profile();
    const bool quoted = Engine.Quoted();
    TDatabaseSchema old;
    Engine.BuildReference(old);
    if (Case.Before)
        Case.Before(old);
    TDatabaseSchema changed;
    // The change works on a copy, so old goes on describing the database as it was created. What
    // Before did is in both schemas.
    changed.Assign(&old);
    Case.Change(changed);
    // New fields get their SQL types as the schema editor gives them.
    profile.UpdateSQLFieldTypes(&changed);
    Engine.Complete(changed);

    const int number = ++databases;
    std::unique_ptr<TEngineDatabase> database =
        Engine.NewDatabase(QStringLiteral("update_%1").arg(number));
    // A fatal failure inside Run returns from Run alone; the macro ends this function as well.
    ASSERT_NO_FATAL_FAILURE(database->Run(profile.GetCreateSchemaSQL(&old, quoted)));
    ASSERT_NO_FATAL_FAILURE(Engine.InsertRows(*database));
    // Catalog and rows have to be read before the update, which may remove or rename what they are
    // read from.
    const QStringList catalogBefore = database->Catalog();
    QList<TKeptColumns> kept = KeptColumns(Engine.RowTables(old), old, changed);
    for (TKeptColumns &columns : kept)
        columns.Rows = database->Rows(columns.OldTable, columns.OldColumns);

    const QString update = profile.GetUpdateSchemaSQL(&old, &changed, quoted);
    // Failures from here to the end of the function print the script with them.
    SCOPED_TRACE("update script:\n" + update.toStdString());
    if (Case.CheckScript) {
        ASSERT_NO_FATAL_FAILURE(Case.CheckScript(update));
    }
    ASSERT_NO_FATAL_FAILURE(database->Run(update));
    database->AfterUpdate();

    for (const TKeptColumns &columns : kept)
        EXPECT_EQ(database->Rows(columns.NewTable, columns.NewColumns), columns.Rows)
            << columns.NewTable.toStdString();
    if (Case.CheckDatabase) {
        ASSERT_NO_FATAL_FAILURE(Case.CheckDatabase(*database, catalogBefore));
    }

    const TUpdateChecks checks = Engine.Checks();
    if (checks & TUpdateCheck::SameAsCreated) {
        // Shares the case's number: the third case compares update_3 with fresh_3.
        std::unique_ptr<TEngineDatabase> fresh =
            Engine.NewDatabase(QStringLiteral("fresh_%1").arg(number));
        ASSERT_NO_FATAL_FAILURE(fresh->Run(profile.GetCreateSchemaSQL(&changed, quoted)));
        EXPECT_EQ(database->Catalog(), fresh->Catalog());
    }
    if (checks & TUpdateCheck::NothingLeft) {
        TDatabaseSchema again;
        again.Assign(&changed);
        EXPECT_EQ(profile.GetUpdateSchemaSQL(&changed, &again, quoted), QString());
    }
    // Stays last because it removes the objects that the other checks read.
    if (checks & TUpdateCheck::DropEmpties) {
        ASSERT_NO_FATAL_FAILURE(database->Run(profile.GetDropSchemaSQL(&changed, quoted)));
        EXPECT_EQ(database->Catalog(), QStringList());
    }
}
