#include "schema/model/core/schemakinds.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <algorithm>

namespace {

template <auto Getter> TSchemaItemsCollection *SchemaCollection(const TDatabaseSchema *Schema)
{
    return (Schema->*Getter)();
}

template <class TItem, auto Getter>
TSchemaObjectKind Kind(const char *PropertyName, const char *KindName, const char *PluralName,
                       int ItemImage, int CollectionImage, int CompareOrder, bool CountsAsContent)
{
    return {PropertyName,
            &TItem::staticMetaObject,
            &SchemaCollection<Getter>,
            QString::fromLatin1(KindName),
            QString::fromLatin1(PluralName),
            ItemImage,
            CollectionImage,
            CompareOrder,
            CountsAsContent};
}

using S = TDatabaseSchema;

// What the program shows for kinds it has no name of their own for: legacy
// views and modules as any other schema item, and no plural for them and for
// version updates.
constexpr const char *SOtherItem = "Shema item";
constexpr const char *SUnknownKind = "Unknown";

} // namespace

const QList<TSchemaObjectKind> &SchemaObjectKinds()
{
    static const QList<TSchemaObjectKind> kinds = {
        Kind<TEnumeration, &S::GetEnumerations>("Enumerations", "Enumeration", "Enumerations", 4, 3,
                                                0, true),
        Kind<TSequence, &S::GetSequences>("Sequences", "Sequence", "Sequences", 25, 24, 2, true),
        Kind<TDomain, &S::GetDomains>("Domains", "Domain", "Domains", 19, 18, 1, true),
        Kind<TTableDefinition, &S::GetTableDefs>("TableDefs", "Table", "Tables", 5, 2, 3, true),
        Kind<TRelationship, &S::GetRelationships>("Relationships", "Relationship", "Relationships",
                                                  32, 31, 4, true),
        Kind<TViewDefinition, &S::GetViewDefs>("ViewDefs", SOtherItem, SUnknownKind, 21, 20, 5,
                                               false),
        Kind<TStoredProcDefinition, &S::GetStoredProcs>("StoredProcs", "Procedure", "Procedures",
                                                        23, 22, 6, true),
        Kind<TModuleDefinition, &S::GetModules>("Modules", SOtherItem, SUnknownKind, 34, 33, 7,
                                                false),
        Kind<TCustomObject, &S::GetCustomObjects>("CustomObjects", "", "Custom objects", 36, 35, 8,
                                                  true),
        Kind<TDatabaseUpdate, &S::GetUpdates>("Updates", "Version update", SUnknownKind, 28, 27, -1,
                                              false),
        Kind<TSQLScript, &S::GetScripts>("Scripts", "SQLScript", "SQL scripts", 39, 38, -1, true),
    };
    return kinds;
}

const QList<const TSchemaObjectKind *> &ComparedSchemaKinds()
{
    static const QList<const TSchemaObjectKind *> kinds = [] {
        QList<const TSchemaObjectKind *> result;
        for (const TSchemaObjectKind &kind : SchemaObjectKinds())
            if (kind.CompareOrder >= 0)
                result.append(&kind);
        std::sort(result.begin(), result.end(),
                  [](const TSchemaObjectKind *A, const TSchemaObjectKind *B) {
                      return A->CompareOrder < B->CompareOrder;
                  });
        return result;
    }();
    return kinds;
}

QList<const TSchemaObjectKind *> SchemaKindsRelationshipsFirst(bool ComparedOnly)
{
    QList<const TSchemaObjectKind *> result;
    for (const TSchemaObjectKind &kind : SchemaObjectKinds())
        if (!ComparedOnly || kind.CompareOrder >= 0)
            result.append(&kind);
    std::stable_partition(result.begin(), result.end(), [](const TSchemaObjectKind *Kind) {
        return Kind->ItemClass == &TRelationship::staticMetaObject;
    });
    return result;
}
