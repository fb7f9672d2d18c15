#include "schema/model/core/schemakinds.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

template <auto Getter> TSchemaItemsCollection *SchemaCollection(const TDatabaseSchema *Schema)
{
    return (Schema->*Getter)();
}

template <class TItem, auto Getter>
TSchemaObjectKind Kind(const char *PropertyName, const QString &KindName, const QString &PluralName,
                       int ItemImage, int CollectionImage, int CompareOrder, bool CountsAsContent)
{
    using TCollectionClass =
        std::remove_pointer_t<decltype((std::declval<const TDatabaseSchema *>()->*Getter)())>;
    return {PropertyName,
            &TItem::staticMetaObject,
            &TCollectionClass::staticMetaObject,
            &SchemaCollection<Getter>,
            KindName,
            PluralName,
            ItemImage,
            CollectionImage,
            CompareOrder,
            CountsAsContent};
}

using S = TDatabaseSchema;

} // namespace

const QList<TSchemaObjectKind> &SchemaObjectKinds()
{
    static const QList<TSchemaObjectKind> kinds = {
        Kind<TEnumeration, &S::GetEnumerations>("Enumerations", QStringLiteral("Enumeration"),
                                                QStringLiteral("Enumerations"), 4, 3, 0, true),
        Kind<TSequence, &S::GetSequences>("Sequences", QStringLiteral("Sequence"),
                                          QStringLiteral("Sequences"), 25, 24, 2, true),
        Kind<TDomain, &S::GetDomains>("Domains", QStringLiteral("Domain"),
                                      QStringLiteral("Domains"), 19, 18, 1, true),
        Kind<TTableDefinition, &S::GetTableDefs>("TableDefs", QStringLiteral("Table"),
                                                 QStringLiteral("Tables"), 5, 2, 3, true),
        Kind<TRelationship, &S::GetRelationships>("Relationships", QStringLiteral("Relationship"),
                                                  QStringLiteral("Relationships"), 32, 31, 4, true),
        Kind<TViewDefinition, &S::GetViewDefs>("ViewDefs", SOtherSchemaItem, SUnknownKind, 21, 20,
                                               5, false),
        Kind<TStoredProcDefinition, &S::GetStoredProcs>("StoredProcs", QStringLiteral("Procedure"),
                                                        QStringLiteral("Procedures"), 23, 22, 6,
                                                        true),
        Kind<TModuleDefinition, &S::GetModules>("Modules", SOtherSchemaItem, SUnknownKind, 34, 33,
                                                7, false),
        Kind<TCustomObject, &S::GetCustomObjects>(
            "CustomObjects", QString(), QStringLiteral("Custom objects"), 36, 35, 8, true),
        Kind<TDatabaseUpdate, &S::GetUpdates>("Updates", QStringLiteral("Version update"),
                                              SUnknownKind, 28, 27, -1, false),
        Kind<TSQLScript, &S::GetScripts>("Scripts", QStringLiteral("SQLScript"),
                                         QStringLiteral("SQL scripts"), 39, 38, -1, true),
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
