// What the editors need to know of any object they show: its kind name,
// its image in the schema icons, which class tests it passes, the default
// grid columns of its collection and the collections of a table.
#pragma once

#include "app/common/export.h"

#include <QString>

struct QMetaObject;
class QObject;
class TDatabaseSchema;
class TTableDefinition;

// Exactly a table, legacy view, procedure, sequence, enumeration, domain,
// custom object or SQL script.
ORVANE_APP_COMMON_EXPORT bool IsTopLevelClass(const QMetaObject *Class);
// Exactly the trigger class or the trigger collection class.
ORVANE_APP_COMMON_EXPORT bool IsTriggerClass(const QMetaObject *Class);
// Descendants of the schema item or schema item collection classes.
ORVANE_APP_COMMON_EXPORT bool IsSchemaObjectClass(const QMetaObject *Class);
// Descendants of table, relationship, field, index, trigger, relation end.
ORVANE_APP_COMMON_EXPORT bool IsDiagramObjectClass(const QMetaObject *Class);
ORVANE_APP_COMMON_EXPORT bool IsDraggableSchemaObject(const QObject *Obj);
// A collection of top-level objects or relationships, or an item of one.
ORVANE_APP_COMMON_EXPORT bool IsTopLevelCollectionObject(const QObject *Obj);
ORVANE_APP_COMMON_EXPORT bool IsHighlightedObjectClass(const QObject *Obj);
// False for null, the liveness test for schema items, true for others.
ORVANE_APP_COMMON_EXPORT bool IsValidSchemaObject(const QObject *Obj);

ORVANE_APP_COMMON_EXPORT QString GetObjectKindName(const QObject *Obj);
ORVANE_APP_COMMON_EXPORT QString GetObjectKindPluralName(const QObject *Obj);

// Positions in the schema icons.
ORVANE_APP_COMMON_EXPORT int GetObjectImageIndex(const QObject *Obj);
ORVANE_APP_COMMON_EXPORT int GetItemImageIndex(const QObject *Obj);
// The image of an item of that class; 0 for a class of no kind.
ORVANE_APP_COMMON_EXPORT int GetItemClassImageIndex(const QMetaObject *Class);
ORVANE_APP_COMMON_EXPORT int GetCollectionImageIndex(const QObject *Obj);
// The image of a collection of that class, or of the diagram for the
// diagram classes.
ORVANE_APP_COMMON_EXPORT int GetCollectionClassImageIndex(const QMetaObject *Class);

// The default columns of a collection grid for the collection, or for the
// collection of an item; ";ItemID" ends every list.
ORVANE_APP_COMMON_EXPORT QString GetDefaultGridColumns(const QObject *CollectionOrItem);

// Table parts: 0 the table, 1 fields, 2 indexes, 3 triggers, 4 check
// constraints, 5 relation ends.
ORVANE_APP_COMMON_EXPORT QObject *GetTablePart(QObject *Obj, int PartKind, bool &IsTablePart);
// Table's collection of the same kind as Current (an item or a collection).
ORVANE_APP_COMMON_EXPORT QObject *GetTableCollectionOfKind(const QObject *Current,
                                                           TTableDefinition *Table);
// The collection in Schema where an object of Obj's kind and table lives.
ORVANE_APP_COMMON_EXPORT QObject *FindObjectCollection(const QObject *Obj, TDatabaseSchema *Schema);

// Options: high byte ignores blanks, tabs and line breaks; low byte case.
ORVANE_APP_COMMON_EXPORT bool SameTextWithOptions(const QString &S1, const QString &S2,
                                                  quint16 Options);
