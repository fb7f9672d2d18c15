/*
 * Readies a schema and a database's catalog for comparison, then builds the pruned difference
 * tree. The first function changes its schemas in place and returns only unread views, so it has
 * to run before the second for the tree to reflect the server's texts.
 */
#include "tools/compare/databasecomparison.h"

#include "data/connections/databasedescription.h"
#include "rtl/data/dataset.h"
#include "schema/catalog/serverpartitionbounds.h"
#include "schema/catalog/serverviewtext.h"
#include "schema/catalog/triggerroutines.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/compareitem.h"

QStringList TakeDatabaseServerTexts(const TDBEngineProfile &Profile, TDatabaseSchema *Schema,
                                    TDatabaseSchema *Catalog, TDovDatabaseDescription *Database)
{
    // A trigger whose text makes its function is one object with the
    // catalog's trigger and routine.
    JoinTriggerRoutines(Schema, Catalog);
    const TServerViewTexts texts = TakeServerViewTexts(
        Profile, Schema, Catalog,
        [Database](const QList<QStringList> &Runs) { return Database->ExecuteApart(Runs); });
    TakeServerPartitionBounds(Profile, Schema, Catalog, [Database](const QString &SQL) {
        // Starts null and is filled through the pointer; returning it hands ownership of the data
        // set to the partition step.
        std::unique_ptr<TDataSet> rows;
        Database->ExecuteSQL(SQL, &rows);
        return rows;
    });
    return texts.NotRead;
}

std::unique_ptr<TCompareSchema> CompareAsShown(TDatabaseSchema *Source, TDatabaseSchema *Dest,
                                               const TCompareFilter &Filter, quint16 Options,
                                               const TTextEquals &Equals,
                                               const TDBEngineProfile *Profile)
{
    // Without a profile an empty TValuesAlike goes in, so no engine's value rules apply.
    auto root = std::make_unique<TCompareSchema>(Source, Filter, Options, Dest,
                                                 Profile ? Profile->ValuesAlike() : TValuesAlike());
    // Equals is used only here, so differences it would pass over are still in the tree until this
    // call.
    PruneCompareNode(root.get(), Equals, Profile);
    return root;
}
