// The kinds of schema objects that the root of a schema holds, one entry per
// published object collection of TDatabaseSchema, and beside them the kinds
// of the parts of a table. Whatever works with every kind (the root itself,
// comparison, versions, checks) walks these tables instead of naming the
// collections, and every list of kinds the program shows reads them.
#pragma once

#include "schema/model/export.h"

#include <QList>
#include <QString>

#include <array>

struct QMetaObject;
class TDatabaseSchema;
class TSchemaItemsCollection;
class TTableDefinition;
class TTableDefItemsCollection;

// What the program calls kinds that have no name of their own (legacy
// views, modules, relation ends), and the plural of kinds that have none.
inline const QString SOtherSchemaItem = QStringLiteral("Shema item");
inline const QString SUnknownKind = QStringLiteral("Unknown");

// The lists of kinds that the program shows: the schema tree's groups, the
// object-kind tree of the compare options, the documentation dialog's object
// tree and the statistics dialog's rows.
enum TSchemaKindList { sklSchemaTree, sklKindTree, sklDocumentation, sklStatistics };
inline constexpr int SchemaKindListCount = 4;

// A kind's place in one list.
struct TSchemaKindPlace
{
    // Sorts the list; a list that shows entries of its own between the
    // kinds places them by the same numbers. -1 leaves the kind out.
    int Order = -1;
    QString Caption;
    // The group the entry belongs to, for lists that group their entries.
    QString Group;
};

// What the program calls the objects of a kind, how it pictures them and
// where its lists of kinds show them.
struct TListedObjectKind
{
    // The class of the collection's items, and of the collection.
    const QMetaObject *ItemClass;
    const QMetaObject *CollectionClass;
    // What the program calls one object and the collection; an empty kind
    // name means each object is named by its own schema class name.
    QString KindName;
    QString PluralName;
    // Positions in the schema icons.
    int ItemImage;
    int CollectionImage;
    // The kind's place in each list of kinds, by TSchemaKindList.
    std::array<TSchemaKindPlace, SchemaKindListCount> Places;
};

struct ORVANE_SCHEMA_MODEL_EXPORT TSchemaObjectKind : TListedObjectKind
{
    // The published property of TDatabaseSchema that holds the collection.
    const char *PropertyName;
    // The schema's collection of this kind.
    TSchemaItemsCollection *(*Collection)(const TDatabaseSchema *Schema);
    // Position among the kinds that comparisons, checkpoints and version
    // deltas take, which is also the order of the checks; -1 for version
    // updates and SQL scripts.
    int CompareOrder;
    // True when objects of this kind make a schema non-empty.
    bool CountsAsContent;
};

// A kind of the parts of a table. The lists show them under the tables.
struct ORVANE_SCHEMA_MODEL_EXPORT TTablePartKind : TListedObjectKind
{
    // The table's collection of this kind.
    TTableDefItemsCollection *(*Collection)(const TTableDefinition *Table);
};

// Every kind, in the order in which TDatabaseSchema::ForEachItem visits them.
ORVANE_SCHEMA_MODEL_EXPORT const QList<TSchemaObjectKind> &SchemaObjectKinds();
// The kinds with a CompareOrder, in that order.
ORVANE_SCHEMA_MODEL_EXPORT const QList<const TSchemaObjectKind *> &ComparedSchemaKinds();
// Every kind (or only the compared ones) in the order in which a schema's
// collections are emptied, replaced or freed: relationships first, as their
// ends live in the tables' collections, then ForEachItem's order.
ORVANE_SCHEMA_MODEL_EXPORT QList<const TSchemaObjectKind *>
SchemaKindsRelationshipsFirst(bool ComparedOnly);
// The kinds that a list shows, in its order.
ORVANE_SCHEMA_MODEL_EXPORT QList<const TSchemaObjectKind *> SchemaKindsOfList(TSchemaKindList List);
// The kind whose items are of ItemClass exactly; null for none.
ORVANE_SCHEMA_MODEL_EXPORT const TSchemaObjectKind *
SchemaObjectKindOf(const QMetaObject *ItemClass);

// Every kind of a table's parts: fields, indexes, relation ends, triggers and
// check constraints.
ORVANE_SCHEMA_MODEL_EXPORT const QList<TTablePartKind> &TablePartKinds();
// The table parts that a list shows, in its order.
ORVANE_SCHEMA_MODEL_EXPORT QList<const TTablePartKind *> TablePartKindsOfList(TSchemaKindList List);
// The table part kind whose items are of ItemClass exactly; null for none.
ORVANE_SCHEMA_MODEL_EXPORT const TTablePartKind *TablePartKindOf(const QMetaObject *ItemClass);
