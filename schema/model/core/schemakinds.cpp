/*
 * Keeps two constant tables, one describing the object kinds of a schema and one the part kinds of
 * a table, and answers lookups over them. The Kind and Part templates build each row from an item
 * class and a getter, so the collection's class and the function that fetches it follow from the
 * getter and cannot disagree. The queries filter, sort or search the rows and hand out pointers
 * into the tables. These pointers stay good because each table is a constant function-local
 * static, built on first use and not changed afterwards.
 */
#include "schema/model/core/schemakinds.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

// The collection that Getter gives an owner (the schema, a table).
template <class TOwner, auto Getter>
using TOwnedCollection =
    std::remove_pointer_t<decltype((std::declval<const TOwner *>()->*Getter)())>;

// Getter is a template argument, so each instantiation is an ordinary function whose address fits
// the Collection pointer of a row. The return converts the getter's own collection type to
// TResult, the common base that the row's pointer type names.
template <class TOwner, class TResult, auto Getter> TResult *OwnedCollection(const TOwner *Owner)
{
    return (Owner->*Getter)();
}

using TPlaces = std::array<TSchemaKindPlace, SchemaKindListCount>;

template <class TItem, class TOwner, auto Getter>
TListedObjectKind Listed(const QString &KindName, const QString &PluralName, int ItemImage,
                         int CollectionImage, const TPlaces &Places)
{
    // The values follow the order of the members of TListedObjectKind. The two image positions are
    // both int, so swapping them would still compile and show the wrong pictures. The collection's
    // class comes from the getter's declared return type, without an owner at hand.
    return {&TItem::staticMetaObject,
            &TOwnedCollection<TOwner, Getter>::staticMetaObject,
            KindName,
            PluralName,
            ItemImage,
            CollectionImage,
            Places};
}

// PropertyName is kept as the pointer passed in, not copied, so it must be a string that lives as
// long as the table, such as a literal.
template <class TItem, auto Getter>
TSchemaObjectKind Kind(const char *PropertyName, const QString &KindName, const QString &PluralName,
                       int ItemImage, int CollectionImage, int CompareOrder, bool CountsAsContent,
                       const TPlaces &Places)
{
    return {Listed<TItem, TDatabaseSchema, Getter>(KindName, PluralName, ItemImage, CollectionImage,
                                                   Places),
            PropertyName, &OwnedCollection<TDatabaseSchema, TSchemaItemsCollection, Getter>,
            CompareOrder, CountsAsContent};
}

// The counterpart of Kind with a table as the owner: the getter is called on a TTableDefinition,
// and the row has no property name, compare order or content flag.
template <class TItem, auto Getter>
TTablePartKind Part(const QString &KindName, const QString &PluralName, int ItemImage,
                    int CollectionImage, const TPlaces &Places)
{
    return {Listed<TItem, TTableDefinition, Getter>(KindName, PluralName, ItemImage,
                                                    CollectionImage, Places),
            &OwnedCollection<TTableDefinition, TTableDefItemsCollection, Getter>};
}

// The kinds of Kinds that List shows, in its order.
template <class TKind>
QList<const TKind *> KindsOfList(const QList<TKind> &Kinds, TSchemaKindList List)
{
    QList<const TKind *> result;
    // The loop takes references because the result keeps the addresses of the rows; copies would
    // leave dangling pointers. For the same reason Kinds must outlive the result.
    for (const TKind &kind : Kinds)
        if (kind.Places[List].Order >= 0)
            result.append(&kind);
    // std::sort does not keep the order of equal elements, so two kinds shown in one list need
    // different Order values there. The numbers may have gaps, since only their comparison counts.
    std::sort(result.begin(), result.end(), [List](const TKind *A, const TKind *B) {
        return A->Places[List].Order < B->Places[List].Order;
    });
    return result;
}

// The kind of Kinds whose items are of ItemClass exactly; null for none.
template <class TKind> const TKind *KindOf(const QList<TKind> &Kinds, const QMetaObject *ItemClass)
{
    // Compares the addresses of the meta-objects and does not climb to base classes, so an item of
    // a class derived from a listed one gives null.
    for (const TKind &kind : Kinds)
        if (kind.ItemClass == ItemClass)
            return &kind;
    return nullptr;
}

// A kind's place in the lists, in TSchemaKindList's order.
TPlaces Places(TSchemaKindPlace SchemaTree, TSchemaKindPlace KindTree,
               TSchemaKindPlace Documentation, TSchemaKindPlace Statistics)
{
    // KindsOfList indexes this array with the enum value, so a change to the order of
    // TSchemaKindList must be made here and in the rows too.
    return {std::move(SchemaTree), std::move(KindTree), std::move(Documentation),
            std::move(Statistics)};
}

TSchemaKindPlace At(int Order, const char *Caption, const char *Group = "")
{
    // The texts are read as Latin-1, so a caption with characters outside it would come out
    // garbled.
    return {Order, QString::fromLatin1(Caption), QString::fromLatin1(Group)};
}

// Keeps the default Order of -1, which KindsOfList skips.
const TSchemaKindPlace None;
const char *const SchemaObjectsGroup = "Schema Objects";
const char *const TableObjectsGroup = "Table Objects";

using S = TDatabaseSchema;

} // namespace

// The statistics leave gaps for the rows of their own and of the table parts:
// 4 diagrams, 9 to 12 table objects, 13 checkpoints.
const QList<TSchemaObjectKind> &SchemaObjectKinds()
{
    // After the plural name come the item image, the collection image, CompareOrder and
    // CountsAsContent: enumerations have 4, 3, 0 and true. The order of the rows matters in
    // itself, as SchemaKindsRelationshipsFirst keeps it, and it differs from CompareOrder:
    // sequences (2) stand before domains (1). Modules are in no list but have CompareOrder 7, so
    // they still take part in comparisons.
    static const QList<TSchemaObjectKind> kinds = {
        Kind<TEnumeration, &S::GetEnumerations>(
            "Enumerations", QStringLiteral("Enumeration"), QStringLiteral("Enumerations"), 4, 3, 0,
            true,
            Places(At(0, "Enumerations"), At(3, "Enumeration"), At(3, "Enumerations"),
                   At(6, "Enumerations", SchemaObjectsGroup))),
        Kind<TSequence, &S::GetSequences>(
            "Sequences", QStringLiteral("Sequence"), QStringLiteral("Sequences"), 25, 24, 2, true,
            Places(At(2, "Sequences"), At(5, "Sequence"), At(5, "Sequences"),
                   At(7, "Sequences", SchemaObjectsGroup))),
        Kind<TDomain, &S::GetDomains>("Domains", QStringLiteral("Domain"),
                                      QStringLiteral("Domains"), 19, 18, 1, true,
                                      Places(At(1, "Domains"), At(4, "Domain"), At(4, "Domains"),
                                             At(3, "Domains", SchemaObjectsGroup))),
        Kind<TTableDefinition, &S::GetTableDefs>(
            "TableDefs", QStringLiteral("Table"), QStringLiteral("Tables"), 5, 2, 3, true,
            Places(At(3, "Tables"), At(0, "Tables"), At(0, "Tables"),
                   At(0, "Tables", SchemaObjectsGroup))),
        Kind<TRelationship, &S::GetRelationships>(
            "Relationships", QStringLiteral("Relationship"), QStringLiteral("Relationships"), 32,
            31, 4, true,
            Places(At(7, "Relationships"), None, None,
                   At(5, "Relationships", SchemaObjectsGroup))),
        // The lists show views here: tables that are views, in the
        // pictures of the legacy views.
        Kind<TViewDefinition, &S::GetViewDefs>(
            "ViewDefs", SOtherSchemaItem, SUnknownKind, 21, 20, 5, false,
            Places(At(6, "Views"), At(1, "View"), At(1, "Views"),
                   At(1, "Views", SchemaObjectsGroup))),
        Kind<TStoredProcDefinition, &S::GetStoredProcs>(
            "StoredProcs", QStringLiteral("Procedure"), QStringLiteral("Procedures"), 23, 22, 6,
            true,
            Places(At(5, "Procedures"), At(2, "Procedure"), At(2, "Stored procedures"),
                   At(2, "Stored Procs", SchemaObjectsGroup))),
        Kind<TModuleDefinition, &S::GetModules>("Modules", SOtherSchemaItem, SUnknownKind, 34, 33,
                                                7, false, Places(None, None, None, None)),
        // The object-kind tree shows custom objects by their property sets.
        Kind<TCustomObject, &S::GetCustomObjects>(
            "CustomObjects", QString(), QStringLiteral("Custom objects"), 36, 35, 8, true,
            Places(At(4, "Custom objects"), None, At(6, "Custom objects"),
                   At(8, "Custom Objects", SchemaObjectsGroup))),
        Kind<TDatabaseUpdate, &S::GetUpdates>(
            "Updates", QStringLiteral("Version update"), SUnknownKind, 28, 27, -1, false,
            Places(None, None, None, At(14, "Updates", "History"))),
        Kind<TSQLScript, &S::GetScripts>("Scripts", QStringLiteral("SQLScript"),
                                         QStringLiteral("SQL scripts"), 39, 38, -1, true,
                                         Places(At(8, "SQL scripts"), None, None, None)),
    };
    return kinds;
}

// Builds a new list on each call. For sklKindTree it gives tables, views, procedures,
// enumerations, domains and sequences, by their orders 0 to 5.
QList<const TSchemaObjectKind *> SchemaKindsOfList(TSchemaKindList List)
{
    return KindsOfList(SchemaObjectKinds(), List);
}

// Table parts are not searched: the class of a field gives null here and is found by
// TablePartKindOf.
const TSchemaObjectKind *SchemaObjectKindOf(const QMetaObject *ItemClass)
{
    return KindOf(SchemaObjectKinds(), ItemClass);
}

// The statistics count the parts of all tables; they have no row of
// relation ends.
const QList<TTablePartKind> &TablePartKinds()
{
    using T = TTableDefinition;
    // The statistics orders 9 to 12 fall between custom objects (8) and updates (14) of the schema
    // kinds, so rows of both tables can be merged by number. Triggers stand before check
    // constraints here, but the first three lists show them after (4 against 3).
    static const QList<TTablePartKind> kinds = {
        Part<TFieldDefinition, &T::GetFieldDefs>(
            QStringLiteral("Field"), QStringLiteral("Fields"), 8, 6,
            Places(At(0, "Fields"), At(0, "Field"), At(0, "Fields"),
                   At(9, "Fields", TableObjectsGroup))),
        Part<TIndexDefinition, &T::GetIndexDefs>(
            QStringLiteral("Index"), QStringLiteral("Indexes"), 11, 10,
            Places(At(1, "Indexes"), At(1, "Index"), At(1, "Indices"),
                   At(10, "Indices", TableObjectsGroup))),
        Part<TRelation, &T::GetRelations>(
            SOtherSchemaItem, QStringLiteral("Relations"), 15, 14,
            Places(At(2, "Relations"), At(2, "Relation"), At(2, "Relations"), None)),
        Part<TTriggerDefinition, &T::GetTriggers>(
            QStringLiteral("Trigger"), QStringLiteral("Triggers"), 17, 16,
            Places(At(4, "Triggers"), At(4, "Trigger"), At(4, "Triggers"),
                   At(11, "Triggers", TableObjectsGroup))),
        Part<TTableConstraint, &T::GetConstraints>(
            QStringLiteral("Constraint"), QStringLiteral("Check constraints"), 30, 29,
            Places(At(3, "Check constraints"), At(3, "Constraint"), At(3, "Check constraints"),
                   At(12, "Constraints", TableObjectsGroup))),
    };
    return kinds;
}

// For sklStatistics this gives fields, indexes, triggers and constraints; relations are left out
// by their None.
QList<const TTablePartKind *> TablePartKindsOfList(TSchemaKindList List)
{
    return KindsOfList(TablePartKinds(), List);
}

const TTablePartKind *TablePartKindOf(const QMetaObject *ItemClass)
{
    return KindOf(TablePartKinds(), ItemClass);
}

const QList<const TSchemaObjectKind *> &ComparedSchemaKinds()
{
    // Filtered and sorted once, on the first call, which also builds the table the pointers lead
    // into. The result runs from enumerations (0), domains (1) and sequences (2) to custom objects
    // (8), without updates and scripts, whose order is -1.
    static const QList<const TSchemaObjectKind *> kinds = [] {
        QList<const TSchemaObjectKind *> result;
        for (const TSchemaObjectKind &kind : SchemaObjectKinds())
            if (kind.CompareOrder >= 0)
                result.append(&kind);
        // As in KindsOfList, the sort is not stable, so each CompareOrder of zero or more must be
        // used once.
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
    // The stable form keeps the other kinds in table order behind relationships, which a plain
    // partition would not promise. With ComparedOnly the result starts with relationships,
    // enumerations, sequences, domains, so it is not in CompareOrder.
    std::stable_partition(result.begin(), result.end(), [](const TSchemaObjectKind *Kind) {
        return Kind->ItemClass == &TRelationship::staticMetaObject;
    });
    return result;
}
