/*
 * Answers questions about schema objects by their Qt class: kind names, image indexes, grid
 * columns, and the collection an object belongs to. Most name and image answers come from one
 * cached list of rows, searched for the nearest ancestor class, with views and custom objects
 * handled before the search. The yes-or-no tests use fixed class lists instead, some matching the
 * class exactly and others accepting descendants. The last functions find a table's parts or an
 * object's collection in a given table or schema, and compare texts under option bits.
 */
#include "app/common/objectkinds.h"

#include "app/common/categories.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/destroyeditems.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"

#include <initializer_list>

namespace {

// One row per kind of schema object: its classes, its names, images and
// default grid columns, from the schema kinds table and the table parts
// table.
struct TObjectKindRow
{
    const QMetaObject *Item;
    const QMetaObject *Collection;
    QString Name; // empty: the object's own schema class name
    QString Plural;
    int ItemImage;
    int CollectionImage;
    // False when the plural name is SUnknown. GetCollectionImageIndex then gives 0 for an item of
    // the kind, while GetCollectionClassImageIndex still gives CollectionImage.
    bool ItemsShowCollectionImage;
    QString Columns;
};

const QString &SOtherItem = SOtherSchemaItem;
const QString &SUnknown = SUnknownKind;

// The grid columns of the kinds that show more than the name.
QString KindColumns(const QMetaObject *ItemClass)
{
    const std::pair<const QMetaObject *, const char *> columns[] = {
        {&TFieldDefinition::staticMetaObject, "Name;SqlFieldTypeSize;IsPrimaryKey;Required"},
        {&TIndexDefinition::staticMetaObject, "Name;DisplayFields;PrimaryKey;Unique"},
        {&TRelation::staticMetaObject, "Name;ForeignTable"},
        {&TTableConstraint::staticMetaObject, "Name;Check"},
        {&TDomain::staticMetaObject, "Name;SqlFieldType;Size;Required"},
        {&TSequence::staticMetaObject, "Name;InitialValue;Increment"},
        {&TRelationship::staticMetaObject, "Name;DetailTableName;MasterTableName"},
    };
    // The match is by exact class, so a kind derived from one of these shows just its name unless
    // it gets an entry here.
    for (const auto &[item, text] : columns)
        if (item == ItemClass)
            return QString::fromLatin1(text);
    return QStringLiteral("Name");
}

// Kinds without a plural of their own show their items' images on the
// collection only.
TObjectKindRow Row(const TListedObjectKind &Kind)
{
    return {Kind.ItemClass,
            Kind.CollectionClass,
            Kind.KindName,
            Kind.PluralName,
            Kind.ItemImage,
            Kind.CollectionImage,
            Kind.PluralName != SUnknown,
            KindColumns(Kind.ItemClass)};
}

const QList<TObjectKindRow> &Rows()
{
    // Built on the first call and unchanged afterwards, so the row pointers that the lookups
    // return stay valid. Kinds added to the source tables after that call would not appear.
    static const QList<TObjectKindRow> rows = [] {
        QList<TObjectKindRow> list;
        for (const TTablePartKind &kind : TablePartKinds())
            list.append(Row(kind));
        for (const TSchemaObjectKind &kind : SchemaObjectKinds())
            list.append(Row(kind));
        return list;
    }();
    return rows;
}

// The row of the nearest class of Class's ancestry that has one (a module
// is a legacy view, but has a row of its own).
const TObjectKindRow *NearestRow(const QMetaObject *Class,
                                 const QMetaObject *TObjectKindRow::*Member)
{
    const TObjectKindRow *found = nullptr;
    // A later row replaces the found one when its class is the same or derives from it. With C
    // derived from B and B from A, and rows for A and B, a C object gets B's row whichever comes
    // first in the list.
    for (const TObjectKindRow &row : Rows())
        if (Class->inherits(row.*Member) && (!found || (row.*Member)->inherits(found->*Member)))
            found = &row;
    return found;
}

const TObjectKindRow *RowOfItemClass(const QMetaObject *Class)
{
    return NearestRow(Class, &TObjectKindRow::Item);
}

const TObjectKindRow *RowOfCollectionClass(const QMetaObject *Class)
{
    return NearestRow(Class, &TObjectKindRow::Collection);
}

// The row of an item, or of the items of a collection.
const TObjectKindRow *RowOf(const QObject *Obj)
{
    if (!Obj)
        return nullptr;
    // Item classes are tried first; the collection classes serve objects that match no item row.
    if (const auto *row = RowOfItemClass(Obj->metaObject()))
        return row;
    return RowOfCollectionClass(Obj->metaObject());
}

// Compares the class itself, so a descendant of a listed class gives false. Use InheritsAny where
// descendants should count.
bool IsExactly(const QMetaObject *Class, std::initializer_list<const QMetaObject *> Classes)
{
    for (const QMetaObject *candidate : Classes)
        if (Class == candidate)
            return true;
    return false;
}

bool InheritsAny(const QMetaObject *Class, std::initializer_list<const QMetaObject *> Classes)
{
    for (const QMetaObject *candidate : Classes)
        if (Class->inherits(candidate))
            return true;
    return false;
}

// A view can be a plain TTableDefinition with its flag set, which the class rows cannot tell from
// a table. Callers therefore ask this before they look up a row.
bool IsView(const QObject *Obj)
{
    const auto *table = qobject_cast<const TTableDefinition *>(Obj);
    return table && table->GetIsView();
}

// The collection an item lives in, or the object itself when it is one.
const QObject *CollectionOf(const QObject *Obj)
{
    // An item that is in no collection may give null here, so callers check the result.
    if (const auto *item = qobject_cast<const TCollectionItem *>(Obj))
        return item->Collection();
    return Obj;
}

} // namespace

bool IsTopLevelClass(const QMetaObject *Class)
{
    return IsExactly(Class,
                     {&TTableDefinition::staticMetaObject, &TViewDefinition::staticMetaObject,
                      &TStoredProcDefinition::staticMetaObject, &TSequence::staticMetaObject,
                      &TEnumeration::staticMetaObject, &TDomain::staticMetaObject,
                      &TCustomObject::staticMetaObject, &TSQLScript::staticMetaObject});
}

// Takes the item class as well as the collection class, so a category may be described by either.
bool IsTriggerClass(const QMetaObject *Class)
{
    return IsExactly(
        Class, {&TTriggerDefinition::staticMetaObject, &TTriggerDefinitions::staticMetaObject});
}

bool IsSchemaObjectClass(const QMetaObject *Class)
{
    return InheritsAny(Class, {&TSchemaCollectionItem::staticMetaObject,
                               &TSchemaItemsCollection::staticMetaObject});
}

bool IsDiagramObjectClass(const QMetaObject *Class)
{
    return InheritsAny(Class,
                       {&TTableDefinition::staticMetaObject, &TRelationship::staticMetaObject,
                        &TFieldDefinition::staticMetaObject, &TIndexDefinition::staticMetaObject,
                        &TTriggerDefinition::staticMetaObject, &TRelation::staticMetaObject});
}

// Differs from the IsTopLevelClass list in two places: relationships can be dragged, domains
// cannot.
bool IsDraggableSchemaObject(const QObject *Obj)
{
    return Obj &&
           IsExactly(Obj->metaObject(),
                     {&TTableDefinition::staticMetaObject, &TViewDefinition::staticMetaObject,
                      &TStoredProcDefinition::staticMetaObject, &TSequence::staticMetaObject,
                      &TEnumeration::staticMetaObject, &TCustomObject::staticMetaObject,
                      &TRelationship::staticMetaObject, &TSQLScript::staticMetaObject});
}

// An item is judged by its collection's class, not its own, so an item without a collection gives
// false.
bool IsTopLevelCollectionObject(const QObject *Obj)
{
    const QObject *collection = CollectionOf(Obj);
    return collection &&
           InheritsAny(collection->metaObject(),
                       {&TSequences::staticMetaObject, &TEnumerations::staticMetaObject,
                        &TDomains::staticMetaObject, &TTableDefinitions::staticMetaObject,
                        &TRelationships::staticMetaObject,
                        &TStoredProcDefinitions::staticMetaObject,
                        &TCustomObjects::staticMetaObject, &TSQLScripts::staticMetaObject});
}

bool IsHighlightedObjectClass(const QObject *Obj)
{
    return Obj && InheritsAny(Obj->metaObject(),
                              {&TTableDefinition::staticMetaObject,
                               &TStoredProcDefinition::staticMetaObject, &TDomain::staticMetaObject,
                               &TSequence::staticMetaObject});
}

bool IsValidSchemaObject(const QObject *Obj)
{
    // Asked of references that may outlive their object: the registries are
    // asked before the object itself is touched.
    if (!Obj || IsDestroyedSchemaItem(Obj))
        return false;
    // A schema collection item must be registered as valid. Objects of other classes pass once
    // they are known not to be among the destroyed ones.
    return IsValidSchemaItem(Obj) || !qobject_cast<const TSchemaCollectionItem *>(Obj);
}

QString GetObjectKindName(const QObject *Obj)
{
    if (!Obj)
        return SUnknown;
    // Custom objects name themselves, so this comes before the row lookup, whose name may be
    // empty.
    if (const auto *custom = qobject_cast<const TCustomObject *>(Obj))
        return custom->GetSchemaClassName();
    if (IsView(Obj))
        return QStringLiteral("View");
    // Searches item classes alone, so a collection that matches none of them is named SOtherItem.
    // The plural name goes through RowOf and accepts collections too.
    const TObjectKindRow *row = RowOfItemClass(Obj->metaObject());
    return row ? row->Name : SOtherItem;
}

QString GetObjectKindPluralName(const QObject *Obj)
{
    // Null needs no check of its own: IsView gives false and RowOf gives no row, which ends in
    // SUnknown.
    if (IsView(Obj))
        return QStringLiteral("Views");
    const TObjectKindRow *row = RowOf(Obj);
    return row ? row->Plural : SUnknown;
}

int GetItemImageIndex(const QObject *Obj)
{
    if (!qobject_cast<const TCollectionItem *>(Obj))
        return 0;
    if (IsView(Obj))
        return 21;
    return GetItemClassImageIndex(Obj->metaObject());
}

int GetItemClassImageIndex(const QMetaObject *Class)
{
    const TObjectKindRow *row = RowOfItemClass(Class);
    return row ? row->ItemImage : 0;
}

int GetCollectionImageIndex(const QObject *Obj)
{
    if (!qobject_cast<const TCollectionItem *>(Obj))
        return 0;
    if (IsView(Obj))
        return 20;
    // Takes the collection's image from the item's row, so the item need not be in a collection.
    const TObjectKindRow *row = RowOfItemClass(Obj->metaObject());
    return row && row->ItemsShowCollectionImage ? row->CollectionImage : 0;
}

int GetObjectImageIndex(const QObject *Obj)
{
    if (!Obj)
        return 0;
    if (qobject_cast<const TDatabaseSchema *>(Obj))
        return 1;
    // Fields and indexes come before the general item branch because their image depends on their
    // state, not just their class. The primary key test goes first: a key field gives 7 even if it
    // has an aggregate type, otherwise an aggregate gives 9 and a plain field 8.
    if (const auto *field = qobject_cast<const TFieldDefinition *>(Obj)) {
        if (field->GetIsPrimaryKey())
            return 7;
        return field->GetAggregateType() != DbTypes::aNone ? 9 : 8;
    }
    if (const auto *index = qobject_cast<const TIndexDefinition *>(Obj)) {
        // An index that is both primary key and unique gives 12; 13 is for the other unique ones.
        if (index->GetPrimaryKey())
            return 12;
        return index->GetUnique() ? 13 : 11;
    }
    // A category may have no item class, and then gets 37 like the categories that are not for
    // triggers.
    if (const auto *category = qobject_cast<const TCategory *>(Obj))
        return category->ItemClass() && IsTriggerClass(category->ItemClass()) ? 16 : 37;
    if (qobject_cast<const TCollectionItem *>(Obj))
        return GetItemImageIndex(Obj);
    // What is left is neither an item nor a category and is looked up as a collection, giving 0
    // when no row fits.
    return GetCollectionClassImageIndex(Obj->metaObject());
}

int GetCollectionClassImageIndex(const QMetaObject *Class)
{
    if (Class->inherits(&TDiagram::staticMetaObject) ||
        Class->inherits(&TDiagramPage::staticMetaObject))
        return 26;
    const TObjectKindRow *row = RowOfCollectionClass(Class);
    return row ? row->CollectionImage : 0;
}

QString GetDefaultGridColumns(const QObject *CollectionOrItem)
{
    const QObject *collection = CollectionOf(CollectionOrItem);
    QString columns;
    if (collection && (qobject_cast<const TCollection *>(collection))) {
        // A collection without a row still gets a name column, which makes the result
        // "Name;ItemID".
        const TObjectKindRow *row = RowOfCollectionClass(collection->metaObject());
        columns = row ? row->Columns : QStringLiteral("Name");
    }
    return columns + QStringLiteral(";ItemID");
}

// For a table, IsTablePart is true even when PartKind is outside 0 to 5 and the result is null, so
// callers must check both. For other objects PartKind is ignored and Obj comes back unchanged;
// IsTablePart then tells whether it is a part collection that has a table.
QObject *GetTablePart(QObject *Obj, int PartKind, bool &IsTablePart)
{
    IsTablePart = false;
    if (auto *table = qobject_cast<TTableDefinition *>(Obj)) {
        IsTablePart = true;
        switch (PartKind) {
        case 0:
            return table;
        case 1:
            return table->GetFieldDefs();
        case 2:
            return table->GetIndexDefs();
        case 3:
            return table->GetTriggers();
        case 4:
            return table->GetConstraints();
        case 5:
            return table->GetRelations();
        default:
            return nullptr;
        }
    }
    if (auto *part = qobject_cast<TTableDefItemsCollection *>(Obj))
        IsTablePart = part->GetTableDef() != nullptr;
    return Obj;
}

// Current serves as a sample: the class of its collection selects the matching collection of
// Table, which may be a different table from the one Current belongs to. The class must match
// exactly.
QObject *GetTableCollectionOfKind(const QObject *Current, TTableDefinition *Table)
{
    const QObject *collection = CollectionOf(Current);
    if (!collection || !Table)
        return nullptr;
    const QMetaObject *collectionClass = collection->metaObject();
    for (const TTablePartKind &kind : TablePartKinds())
        if (collectionClass == kind.CollectionClass)
            return kind.Collection(Table);
    // A table's aggregate links are a collection of its own, not a listed part.
    if (collectionClass == &TAggregateLinks::staticMetaObject)
        return Table->GetAggregateLinks();
    return nullptr;
}

QObject *FindObjectCollection(const QObject *Obj, TDatabaseSchema *Schema)
{
    if (!Obj || !Schema)
        return nullptr;
    if (const auto *owned = qobject_cast<const TTableCollectionItem *>(Obj)) {
        // The table is found by name in Schema, so Obj itself may belong to another schema. If no
        // table there has that name, the result is null.
        auto *table =
            static_cast<TTableDefinition *>(Schema->GetTableDefs()->Find(owned->GetTableName()));
        return table ? GetTableCollectionOfKind(Obj, table) : nullptr;
    }
    if (!InheritsAny(Obj->metaObject(),
                     {&TDomain::staticMetaObject, &TEnumeration::staticMetaObject,
                      &TSequence::staticMetaObject, &TTableDefinition::staticMetaObject,
                      &TStoredProcDefinition::staticMetaObject, &TRelationship::staticMetaObject,
                      &TCustomObject::staticMetaObject}))
        return nullptr;
    // Takes the first row whose item class fits, unlike NearestRow. Where one kind derives from
    // another, the order of the kinds table decides which collection is returned.
    for (const TSchemaObjectKind &kind : SchemaObjectKinds())
        if (Obj->metaObject()->inherits(kind.ItemClass))
            return kind.Collection(Schema);
    return nullptr;
}

// Any bit in the high byte of Options ignores blanks, any bit in the low byte ignores case. With
// 0x0101 "Int (4)" equals "int(4)"; with 0x0001 the space still makes them differ, and with 0 the
// texts must be identical.
bool SameTextWithOptions(const QString &S1, const QString &S2, quint16 Options)
{
    QString a = S1;
    QString b = S2;
    if (Options & 0xFF00) {
        // Removes these four characters everywhere, not just at the ends, so "a b" and "ab" become
        // equal.
        static const auto strip = [](QString &Text) {
            Text.remove(QLatin1Char('\t'))
                .remove(QLatin1Char('\n'))
                .remove(QLatin1Char('\r'))
                .remove(QLatin1Char(' '));
        };
        strip(a);
        strip(b);
    }
    const Qt::CaseSensitivity cs = (Options & 0x00FF) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    return a.compare(b, cs) == 0;
}
