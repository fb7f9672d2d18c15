// The kinds of schema objects that the root of a schema holds, one entry per
// published object collection of TDatabaseSchema. Whatever works with every
// kind (the root itself, comparison, versions, checks) walks this table
// instead of naming the collections.
#pragma once

#include "schema/model/export.h"

#include <QList>
#include <QString>

#include <array>

struct QMetaObject;
class TDatabaseSchema;
class TSchemaItemsCollection;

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

struct ORVANE_SCHEMA_MODEL_EXPORT TSchemaObjectKind
{
    // The published property of TDatabaseSchema that holds the collection.
    const char *PropertyName;
    // The class of the collection's items, and of the collection.
    const QMetaObject *ItemClass;
    const QMetaObject *CollectionClass;
    // The schema's collection of this kind.
    TSchemaItemsCollection *(*Collection)(const TDatabaseSchema *Schema);
    // What the program calls one object and the collection; an empty kind
    // name means each object is named by its own schema class name.
    QString KindName;
    QString PluralName;
    int ItemImage;
    int CollectionImage;
    // Position among the kinds that comparisons, checkpoints and version
    // deltas take, which is also the order of the checks; -1 for version
    // updates and SQL scripts.
    int CompareOrder;
    // True when objects of this kind make a schema non-empty.
    bool CountsAsContent;
    // The kind's place in each list of kinds, by TSchemaKindList.
    std::array<TSchemaKindPlace, SchemaKindListCount> Places;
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
