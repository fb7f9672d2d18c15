/*
 * Keeps the version of each update and passes a change of it on to the schema. SetVersion, also
 * the route for labels and assignment, stores the number and reports the change. The collection's
 * Update then has the schema re-derive its own version before the inherited handling runs.
 */
#include "schema/model/core/databaseupdate.h"

#include "schema/model/core/databaseschema.h"

TDatabaseUpdate::TDatabaseUpdate(TCollection *Collection) : TSchemaCollectionItem(nullptr)
{
    // Joining the collection re-derives the schema's version, which reads the
    // Version of every update: join only once this update is whole.
    SetCollection(Collection);
}

void TDatabaseUpdate::SetVersion(TSchemaVersion Value)
{
    FVersion = Value;
    Changed(false);
}

void TDatabaseUpdate::AssignState(TSchemaCollectionItem *Source)
{
    // A source of another class, or null, leaves the version as it is.
    if (auto *source = qobject_cast<TDatabaseUpdate *>(Source))
        SetVersion(source->FVersion);
}

QString TDatabaseUpdate::GetDisplayName() const
{
    QString result = VersionToStr(FVersion);
    if (!GetDescription().isEmpty())
        result += QLatin1Char(' ') + GetDescription();
    return result;
}

QString TDatabaseUpdate::GetDisplayLabel() const
{
    return QStringLiteral("Version update #") + GetVersionLabel();
}

QString TDatabaseUpdate::GetSchemaClassName() const
{
    return QStringLiteral("Version update");
}

TDatabaseUpdates::TDatabaseUpdates(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TDatabaseUpdate::staticMetaObject)
{}

void TDatabaseUpdates::Update(TCollectionItem *Item)
{
    // Without a schema there is no version to re-derive.
    if (TDatabaseSchema *schema = GetSchema())
        schema->UpdateSchemaVersion();
    TSchemaItemsCollection::Update(Item);
}
