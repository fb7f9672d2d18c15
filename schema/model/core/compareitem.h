// The comparison tree: one node for a pair of schemas, under it one node for
// every object that differs or exists on one side only, and under table and
// index nodes the nodes of their parts. By convention the source side is the
// old state and the destination side the new one: an object only in the
// destination is to be created, one only in the source dropped, one on both
// sides altered.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/databaseschema.h"
#include "schema/model/core/valuesalike.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <typeinfo>
#include <utility>

class TPersistent;
struct TPropInfo;
class TSchemaCollectionItem;
class TSchemaItemsCollection;

// Item filter of a comparison: True when the pair (either side may be none)
// is to be compared.
using TCompareFilter =
    std::function<bool(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest)>;

class ORVANE_SCHEMA_MODEL_EXPORT TCompareItem
{
public:
    // Stores the three references; the concrete node classes run the
    // comparison when they are constructed.
    TCompareItem(TPersistent *Source, TPersistent *Dest, TCompareItem *Parent);
    // Frees the child nodes.
    virtual ~TCompareItem();
    TCompareItem(const TCompareItem &) = delete;
    TCompareItem &operator=(const TCompareItem &) = delete;

    // A script makes one node for each object and part it writes, and frees
    // them together: they take their memory from the pool of schema items
    // (see rtl/objects/itempool.h).
    static void *operator new(std::size_t Size);
    static void operator delete(void *Memory, std::size_t Size) noexcept;

    TPersistent *Source() const { return FSource; }
    TPersistent *Dest() const { return FDest; }
    TCompareItem *Parent() const { return FParent; }
    // Replacing a side does not compare again; Recompare does.
    void SetSource(TPersistent *Value) { FSource = Value; }
    void SetDest(TPersistent *Value) { FDest = Value; }
    bool Equal() const { return FEqual; }
    void SetEqual(bool Value) { FEqual = Value; }

    // The child nodes, or none until a child list was made.
    QList<TCompareItem *> *Items() const { return FItems; }
    // The child list, made when missing.
    QList<TCompareItem *> *GetItems();
    int ItemCount() const { return FItems ? int(FItems->size()) : 0; }
    // Frees every child node and the child list.
    void ClearItems();
    // Frees the child list when it is empty; True when children remain.
    bool DropEmptyItems();
    // Exchanges Source and Dest of this node and of all its children.
    void Swap();
    // Dest when present, else Source.
    TPersistent *GetObject() const { return FDest ? FDest : FSource; }
    // GetObject as a schema item, or none when it is another object.
    virtual TSchemaCollectionItem *GetSchemaItem() const;
    // True when the pair agrees and no child differs.
    bool IsUnchanged() const { return FEqual && ItemCount() == 0; }

    // Frees the child nodes and compares the two sides again.
    void Recompare();
    // Compares Source with Dest; nothing in the base class.
    virtual void Compare();
    // A published property of the object as text (enumerations and sets as
    // identifiers); empty when the object has no such property.
    QString GetPropValue(TPersistent *Object, const QString &PropName);
    // The same with Info the object's published property of that name as
    // GetPropInfo gives it (null when there is none).
    virtual QString GetPropValue(TPersistent *Object, const QString &PropName,
                                 const TPropInfo *Info);
    // The declared default of a published property as text: the number for
    // integer and character properties, the identifier for enumerations and
    // booleans; empty otherwise.
    QString GetPropDefault(TPersistent *Object, const QString &PropName);
    // The same for the published property Info (none gives an empty text).
    static QString GetPropDefault(const TPropInfo *Info);

protected:
    // Runs Compare with the existing object as Source: a node with only a
    // Dest is swapped for the comparison and swapped back afterwards. An
    // empty child list is freed again.
    void Build();

private:
    TPersistent *FSource;
    TPersistent *FDest;
    TCompareItem *FParent;
    QList<TCompareItem *> *FItems = nullptr;
    bool FEqual = false;
};

// The node of a pair of schema objects; the Source object compares itself.
class ORVANE_SCHEMA_MODEL_EXPORT TCompareSchemaItem final : public TCompareItem
{
public:
    TCompareSchemaItem(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest,
                       TCompareItem *Parent = nullptr);

    TSchemaCollectionItem *GetSource() const;
    TSchemaCollectionItem *GetDest() const;
    // Dest when present, else Source.
    TSchemaCollectionItem *GetItem() const;
    // The item without a look at its class: both sides are schema items.
    TSchemaCollectionItem *GetSchemaItem() const override { return GetItem(); }

    void Compare() override;
    // A schema item reads its own properties (pseudo and custom ones too).
    using TCompareItem::GetPropValue;
    QString GetPropValue(TPersistent *Object, const QString &PropName,
                         const TPropInfo *Info) override;
};

// The root node of a comparison of two schemas (either may be none). It
// holds the comparison's options word and item filter, which every node
// below it reaches through its parents, so comparisons of the same schemas
// never see each other's settings.
class ORVANE_SCHEMA_MODEL_EXPORT TCompareSchema final : public TCompareItem
{
public:
    TCompareSchema(TDatabaseSchema *Source, TDatabaseSchema *Dest);
    // The filter is in force only while the tree is built; the options word
    // stays with the node. Custom properties whose values ValuesAlike finds
    // alike are no difference.
    TCompareSchema(TDatabaseSchema *Source, const TCompareFilter &Filter, quint16 Options,
                   TDatabaseSchema *Dest, const TValuesAlike &ValuesAlike = {});

    TDatabaseSchema *GetSourceSchema() const;
    TDatabaseSchema *GetDestSchema() const;
    quint16 Options() const { return FOptions; }
    // The filter's answer; True when there is none.
    bool Accepts(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest) const;
    // Whether an object of one schema that the other lacks is one the other
    // could not read (TDatabaseSchema::ObjectsNotRead): such an object is not
    // compared, so that no script drops or makes it again; it is listed in
    // NotCompared.
    bool NotReadByOtherSide(TSchemaCollectionItem *Item) const;
    const QStringList &NotCompared() const { return FNotCompared; }
    // The comparison's test of alike values of custom properties, or none.
    const TValuesAlike &ValuesAlike() const { return FValuesAlike; }

    void Compare() override;

private:
    TCompareFilter FFilter;
    TValuesAlike FValuesAlike;
    quint16 FOptions;
    mutable QStringList FNotCompared;
};

// Whether Node is the root of a comparison of two schemas: one look at its
// class, which no class derives from.
inline bool IsSchemaNode(const TCompareItem *Node)
{
    return Node && typeid(*Node) == typeid(TCompareSchema);
}

// What a script does for the node: create, alter, drop or nothing.
enum TCompareAction { caCreate = 0, caAlter = 1, caDrop = 2, caNone = 3 };
ORVANE_SCHEMA_MODEL_EXPORT TCompareAction GetCompareAction(TCompareItem *Node);

// The answer of the filter of the comparison that Node belongs to (its
// topmost parent); True without node, comparison root or filter. An object of
// the schemas themselves (Node is the root) that only one side holds is
// refused when the other side could not read it.
ORVANE_SCHEMA_MODEL_EXPORT bool CompareFilterAccepts(const TCompareItem *Node,
                                                     TSchemaCollectionItem *Source,
                                                     TSchemaCollectionItem *Dest);
// Order of two nodes by their objects' collection positions (Source first,
// else Dest): -1, 0 or 1.
ORVANE_SCHEMA_MODEL_EXPORT int CompareItemsByIndex(const TCompareItem *A, const TCompareItem *B);
// Whether the property holds SQL text (a definition, condition or
// expression), which compares by SQLTextKey.
ORVANE_SCHEMA_MODEL_EXPORT bool IsSQLTextProp(const QString &PropName);
// Whether two texts of such a property are the same SQL by SQLTextKey (by
// DefinitionKey for a whole statement: Definition, RoutineDefinition; by
// PartitionBoundKey for a partition's PartitionBound); a default of NULL,
// with or without a cast to its column's type, is none, as to every engine.
ORVANE_SCHEMA_MODEL_EXPORT bool SameSQLText(const QString &PropName, const QString &A,
                                            const QString &B);
// Two lists of custom properties alike, whatever order a script or the
// catalog gave them in, one that holds SQL text (a domain's Check) the same
// SQL by SameSQLText; a list not made yet (null) is empty.
ORVANE_SCHEMA_MODEL_EXPORT bool SameCustomProps(const TStrings *A, const TStrings *B);
// The custom properties of two objects alike (SameCustomProps), or else each
// of them alike to the values test of the comparison Node belongs to
// (TCompareSchema::ValuesAlike; a missing value is empty).
ORVANE_SCHEMA_MODEL_EXPORT bool SameItemCustomProps(const TCompareItem *Node,
                                                    const TSchemaCollectionItem *A,
                                                    const TSchemaCollectionItem *B);
// Whether two texts of the property PropName of A and B are the same: equal,
// or alike to the values test of the comparison Node belongs to
// (TCompareSchema::ValuesAlike), as a name written without quotes is to the
// name the engine folds it to.
ORVANE_SCHEMA_MODEL_EXPORT bool SamePropText(const TCompareItem *Node,
                                             const TSchemaCollectionItem *A, const QString &ValueA,
                                             const TSchemaCollectionItem *B, const QString &ValueB,
                                             const QString &PropName);
// The item's custom properties, or null when it has none (without making
// the list).
ORVANE_SCHEMA_MODEL_EXPORT const TStrings *StoredProps(const TSchemaCollectionItem *Item);

// True when every stored published property of A but those Skipped reads
// the same text (case-sensitive, or alike to the comparison's values test
// by SamePropText; the SQL type without regard to case; SQL texts such as
// Definition and Check the same SQL by SQLTextKey) on B; False when either
// is missing.
// The custom properties ("Props") compare by SameItemCustomProps with Node.
ORVANE_SCHEMA_MODEL_EXPORT bool CompareItemProps(TSchemaCollectionItem *A, TSchemaCollectionItem *B,
                                                 const QStringList &Skipped = {},
                                                 const TCompareItem *Node = nullptr);
// True when the objects of two schema items are to be matched by name: the
// items lie in schemas of different SchemaGUIDs, or one has no schema.
ORVANE_SCHEMA_MODEL_EXPORT bool MatchItemsByName(const TSchemaCollectionItem *Source,
                                                 const TSchemaCollectionItem *Dest);

// Pairs of collections of a Source object and of its Dest (none when there
// is no Dest). A pair without the Source's collection is passed over.
using TCollectionPairs =
    std::initializer_list<std::pair<TSchemaItemsCollection *, TSchemaItemsCollection *>>;
// Compares each pair into the node's child list; the list is freed again
// when no child differs. True when some child differs.
ORVANE_SCHEMA_MODEL_EXPORT bool CompareChildCollections(TCompareItem *Node, TCollectionPairs Pairs,
                                                        bool MatchByName);
