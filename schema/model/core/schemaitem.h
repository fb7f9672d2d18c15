// The base classes of every schema object and of the collections that hold
// them: names with their checks, ItemIDs, custom properties (Props) and
// property access by name.
#pragma once

#include "schema/model/export.h"

#include "rtl/objects/collection.h"
#include "rtl/objects/stringlist.h"

#include <QHash>
#include <QString>
#include <memory>

#include <functional>

class TDatabaseSchema;
class TTableDefinition;
class TSchemaItemsCollection;
class TCompareItem;
struct TPropInfo;

class ORVANE_SCHEMA_MODEL_EXPORT TSchemaCollectionItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Category READ GetCategory WRITE SetCategory)
    Q_PROPERTY(int ItemIndex READ GetItemIndex WRITE SetItemIndex STORED false)
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(TStrings *Props READ GetProps WRITE SetProps)
    Q_PROPERTY(bool ProduceSQL READ GetProduceSQL WRITE SetProduceSQL)
    Q_PROPERTY(bool External READ GetExternal WRITE SetExternal)
    Q_CLASSINFO("default:ProduceSQL", "True")
    Q_CLASSINFO("default:External", "False")
    Q_CLASSINFO("stored:Props", "IsPropsStored")
    // Assign keeps the category and stores the name itself, and copies the
    // custom properties only where either side has some (see AssignItem).
    Q_CLASSINFO("assign:Category", "False")
    Q_CLASSINFO("assign:Name", "False")
    Q_CLASSINFO("assign:Props", "False")
public:
    Q_INVOKABLE explicit TSchemaCollectionItem(TCollection *Collection = nullptr);
    ~TSchemaCollectionItem() override;

    // Schema items, many and small, take their memory from a pool of large
    // blocks (see rtl/objects/itempool.h).
    static void *operator new(std::size_t Size);
    static void operator delete(void *Memory, std::size_t Size) noexcept;
    // Construction in place (the meta-type system's) stays as it is.
    static void *operator new(std::size_t, void *Place) noexcept { return Place; }
    static void operator delete(void *, void *) noexcept {}

    // Published properties.
    const QString &GetCategory() const;
    void SetCategory(const QString &Value);
    int GetItemIndex() const { return Index() + 1; }
    void SetItemIndex(int Value);
    const QString &GetName() const { return FName; }
    // Trims, validates and stores a new name, then tells NameChanged.
    virtual void SetName(const QString &Value);
    // Counts the names given to schema objects in this process, so that
    // whatever keeps names of schema objects can tell that one may have changed.
    static quint64 NameChanges();
    const QString &GetDescription() const;
    void SetDescription(const QString &Value);
    TStrings *GetProps() const;
    void SetProps(TStrings *Value);
    // The value of a custom property, without making the Props list.
    QString PropsValue(const QString &Name) const;
    bool GetProduceSQL() const { return FProduceSQL; }
    void SetProduceSQL(bool Value) { FProduceSQL = Value; }
    bool GetExternal() const { return FExternal; }
    void SetExternal(bool Value) { FExternal = Value; }

    int OldIndex() const { return Extra().OldIndex; }
    void SetOldIndex(int Value);

    // Virtual operations.
    virtual QString GetFullName() const;
    virtual TDatabaseSchema *GetSchema() const;
    virtual void PropsChanged();
    virtual void Updated();
    virtual void ValidateName(const QString &NewName);
    virtual void NameChanged(const QString &OldName);
    // The ItemID; an object without one takes the schema's next ID, except
    // while the schema is being loaded.
    virtual int GetItemID();
    virtual void SetItemID(int Value);
    virtual QString GetDisplayLabel() const;
    virtual void SetPropValue(const QString &PropName, const QString &Value);
    // A property as text: a published one (a string list as its text), else
    // FullName, ItemID or a custom property of the Props list.
    QString GetPropValue(const QString &PropName);
    // The same with Info the item's published property of that name as
    // GetPropInfo gives it (null when there is none): a caller that reads
    // one name of many items looks it up once per class.
    virtual QString GetPropValue(const QString &PropName, const TPropInfo *Info);
    // Whether GetPropValue(PropName, Info) gives the value as the item holds
    // it, the text of the published property or else the value in Props,
    // rather than one the class works out: the same for every item of the
    // class, so a caller that reads many items may ask once per class.
    virtual bool PropValueAsStored(const QString &PropName, const TPropInfo *Info) const;
    virtual void GetPropNames(TStrings *List);
    // The kind name: the class name without its first letter by default.
    virtual QString GetSchemaClassName() const;
    virtual QString GetUniqueName(const QString &BaseName) const;
    // What a comparison by name matches the item by: its name (ignoring
    // case). An item that only the engine names is matched by its content.
    virtual QString GetMatchName();
    virtual void UpdateDefinition(const QString &QuoteStyle);
    // Compares the node's Source (this object) with its Dest, sets the node's
    // Equal and returns whether nothing differs, children included.
    virtual bool Compare(TCompareItem *Node);
    virtual void UpdateFrom(TSchemaCollectionItem *Source, bool Flag);

    // From another schema item: AssignItem with the most derived class both share.
    void Assign(TPersistent *Source) override;
    QString GetDisplayName() const override;
    void DefineProperties(TFiler *Filer) override;
    // The ItemID, which every item stores, is read without DefineProperties.
    bool ReadDefinedProperty(TReader *Reader, const QString &Name) override;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    int RawItemID() const { return FItemID; }
    Q_INVOKABLE bool IsPropsStored() const;
    TSchemaItemsCollection *SchemaCollection() const;

protected:
    // Compare, with the stored properties Skipped left out (with "Props",
    // the custom properties).
    bool CompareWithout(TCompareItem *Node, const QStringList &Skipped);
    // Stores the name without validation (assignment and loading paths).
    void SetNameDirect(const QString &Value);
    // Copies a schema item: its ItemID when both schemas have the same
    // SchemaGUID, its name (without validation or rename notification), its
    // custom properties, the published properties of Class
    // (AssignPublishedProps), then AssignState.
    void AssignItem(TSchemaCollectionItem *Source, const QMetaObject *Class);
    // Whether Name, a property name read from a file, is the name of the
    // defined property Defined (without regard to case).
    static bool IsDefinedPropName(const QString &Name, const QString &Defined);
    // Copies what the published properties do not carry, or carry through
    // writers that an assignment must not run; runs after them.
    virtual void AssignState(TSchemaCollectionItem *) {}

private:
    // What most items of a large schema leave empty, kept aside so that an
    // item holds only what nearly every item sets: made when first set.
    struct TExtra
    {
        QString Category;
        QString Description;
        std::unique_ptr<TStringList> Props;
        int OldIndex = -1;
    };
    // The settings, or the defaults when none was set.
    const TExtra &Extra() const;
    TExtra &ExtraForWriting() const;
    // Stores Value in the setting unless that leaves a default as it is.
    template <class T> void SetExtra(T TExtra::*Member, const T &Value);
    // The Props list, or null when none was made.
    TStringList *PropsList() const { return Extra().Props.get(); }
    // Reads the stored ItemID.
    void ReadItemID(TReader *Reader);
    // Stores the name and tells the collection; returns the name before.
    QString ExchangeName(const QString &Value);
    // Whether no other item that the name must differ from has it.
    bool IsNameFree(const QString &Name);

    int FItemID = 0;
    int FUpdateCount = 0;
    QString FName;
    mutable std::unique_ptr<TExtra> FExtra;
    // Last: a derived class puts its first small members in the room after them.
    bool FProduceSQL = true;
    bool FExternal = false;
};

// Base of the objects owned by a table.
class ORVANE_SCHEMA_MODEL_EXPORT TTableCollectionItem : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString TableName READ GetTableName WRITE SetTableName STORED false)
public:
    Q_INVOKABLE explicit TTableCollectionItem(TCollection *Collection = nullptr);

    QString GetTableName() const;
    void SetTableName(const QString &) {}
    virtual TTableDefinition *GetTableDef() const;

    QString GetFullName() const override;
    TDatabaseSchema *GetSchema() const override;

protected:
    // A name made of Pattern (see MakeUniqueName) that no other index or
    // constraint of the schema's tables has: the engines keep the names of
    // keys, indexes and checks in one name space per schema, so a made-up
    // name must not repeat in another table. BaseName when given, else
    // Prefix and the table's name.
    QString SchemaUniqueName(const QString &BaseName, const QString &Prefix) const;
};

class ORVANE_SCHEMA_MODEL_EXPORT TSchemaItemsCollection : public TOwnedCollection
{
    Q_OBJECT
public:
    TSchemaItemsCollection(TPersistent *AOwner, const QMetaObject *ItemClass);
    ~TSchemaItemsCollection() override;

    // The marks (TCollection::Marks) of collections of schema items, and of
    // those owned by a table (TTableDefItemsCollection).
    enum : quint8 { cmSchemaItems = 1, cmTableItems = 2 };

    TSchemaCollectionItem *GetItem(int Index) const;
    TSchemaCollectionItem *Find(const QString &Name) const;
    // Every item of that name, in collection order.
    QList<TSchemaCollectionItem *> FindAll(const QString &Name) const;
    TSchemaCollectionItem *FindByID(int ID) const;
    TSchemaCollectionItem *FindMatchingItem(TSchemaCollectionItem *Other, bool MatchByName) const;
    // What FindMatchingItem matches by: the kind with the match name
    // (GetMatchName) or with the ItemID.
    static QString MatchKey(TSchemaCollectionItem *Item, bool MatchByName);
    // Merges the items of Source into this collection: each item that one
    // of Source stands for (FindCounterpart) takes its settings, the others
    // go, and the items of Source that stand for none here are added. An
    // unnamed item (a key whose name the engine makes) stands for none.
    void MergeItems(TSchemaItemsCollection *Source);
    // The item of this collection that Item, of another collection, stands
    // for when items are merged or copied: the one of its name.
    virtual TSchemaCollectionItem *FindCounterpart(const TSchemaCollectionItem *Item) const;
    using TCompareItemsFunc = std::function<int(TSchemaCollectionItem *, TSchemaCollectionItem *)>;
    void Sort(const TCompareItemsFunc &Compare = {});

    virtual TDatabaseSchema *GetSchema() const;
    virtual int IndexOf(const QString &Name) const;
    // Appends to List a node for every item that differs from its match in
    // Other (by name, or by ItemID), then one for every item of Other that
    // has no match here; without Other every item is listed as missing.
    // The nodes get Parent as their parent; the caller owns them.
    virtual void Compare(TSchemaItemsCollection *Other, QList<TCompareItem *> &List,
                         bool MatchByName, TCompareItem *Parent = nullptr);
    // True when an item other than Except has the name (case-insensitive).
    bool HasOtherNamed(const QString &Name, const TSchemaCollectionItem *Except) const;

protected:
    void Notify(TCollectionItem *Item, TCollectionNotification Action) override;
    // Set by the collections of keys, indexes and checks, whose names the
    // schema keeps in one name space (see TTableCollectionItem::SchemaUniqueName).
    bool FSchemaKeyNames = false;

private:
    friend class TSchemaCollectionItem;
    // Tells the schema's key names that an item of a collection of keys,
    // indexes or checks took another name; only such collections (those
    // with FSchemaKeyNames) call it.
    void KeyNameStored(TSchemaCollectionItem *Item, const QString &OldName,
                       const QString &NewName) const;
    // A name as a key of the name index: keys are the same when the names
    // are without regard to case (AnsiSameText).
    struct TNameKey;
    using TNameIndex = QHash<TNameKey, TSchemaCollectionItem *>;
    // Items by name without regard to case, so that finding a name and
    // checking that a name is free do not scan a large collection: the item
    // of each name, or null when several items share it (which only a
    // damaged file or an edit in progress gives), and those are scanned for.
    // Made when a collection of IndexedCount items or more is first
    // searched, and kept up to date from then on; smaller collections (most
    // of a schema's) are scanned instead. Unnamed items are left out: an
    // item is added unnamed and named right after (as a file is read), and a
    // search for the empty name scans.
    static constexpr int IndexedCount = 32;
    mutable std::unique_ptr<TNameIndex> FNameIndex;
    // The owner as a schema, once it is found to be one: the owner never
    // changes, makes its collections when it is already a schema and
    // deletes them before it stops being one.
    mutable TDatabaseSchema *FSchema = nullptr;
    // The index to search for Name, or null when the items are to be scanned.
    const TNameIndex *NameIndex(const QString &Name) const;
    void NameStored(TSchemaCollectionItem *Item, const QString &OldName);
    // A bit for each name the items have had since the first of them joined
    // (see NameBit in the source): a name whose bit is clear is had by none,
    // and the items are not scanned for it.
    mutable quint64 FNameBits = 0;
    bool MayHaveName(const QString &Name) const;
    // Enters or removes the item under a name in the index, when there is
    // one, and enters the name in FNameBits.
    void IndexName(TSchemaCollectionItem *Item, const QString &Name) const;
    void UnindexName(TSchemaCollectionItem *Item, const QString &Name) const;
    // Items by ItemID, so that finding the items of many diagram shapes does
    // not scan a large collection once for each. Made when a collection of
    // IndexedCount items or more is searched by ID and every item keeps an ID
    // of its own, none shared; dropped when an item joins, leaves or takes
    // another ID. A collection found unfit for it is not tried again until
    // then.
    using TIDIndex = QHash<int, TSchemaCollectionItem *>;
    mutable std::unique_ptr<TIDIndex> FIDIndex;
    mutable bool FIDIndexUnfit = false;
    const TIDIndex *IDIndex() const;
    void IDsChanged()
    {
        FIDIndex.reset();
        FIDIndexUnfit = false;
    }
};

// The collections owned by a table (or by an index).
class ORVANE_SCHEMA_MODEL_EXPORT TTableDefItemsCollection : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    TTableDefItemsCollection(TPersistent *AOwner, const QMetaObject *ItemClass);
    ~TTableDefItemsCollection() override;

    TDatabaseSchema *GetSchema() const override;
    virtual TTableDefinition *GetTableDef() const;

protected:
    void AssignTo(TPersistent *Dest) override;

private:
    // The owner as a table, once it is found to be one (see FSchema).
    mutable TTableDefinition *FTableDef = nullptr;
};

inline TSchemaItemsCollection *TSchemaCollectionItem::SchemaCollection() const
{
    TCollection *collection = Collection();
    return collection && (collection->Marks() & TSchemaItemsCollection::cmSchemaItems)
               ? static_cast<TSchemaItemsCollection *>(collection)
               : nullptr;
}

// True when the reference designates a live schema item.
ORVANE_SCHEMA_MODEL_EXPORT bool IsValidSchemaItem(const void *Object);
// True when no other item of the item's collection has the property equal to the value.
ORVANE_SCHEMA_MODEL_EXPORT bool IsPropValueUnique(TSchemaCollectionItem *Item, const QString &Value,
                                                  const QString &PropName);
// Calls Visit with each stored published property of the item that reads as
// a text (numbers, enumerations, sets, strings and string lists), in the
// order of declaration, until Visit returns False. False when it stopped.
ORVANE_SCHEMA_MODEL_EXPORT bool
ForEachStoredProp(TSchemaCollectionItem *Item, const std::function<bool(const TPropInfo &)> &Visit);
// Appends the names of the item's stored published properties, sorted by name.
ORVANE_SCHEMA_MODEL_EXPORT void GetStoredPropNames(TSchemaCollectionItem *Item, TStrings *List);
// A name free in the collection made from the pattern ("<N>" marks the number).
ORVANE_SCHEMA_MODEL_EXPORT QString MakeUniqueName(const TCollection *Collection,
                                                  const TSchemaCollectionItem *Item,
                                                  const QString &Pattern);
// Whether the name is one MakeUniqueName gives for a pattern without a
// marker: Base itself, or Base followed by a number (in any case).
ORVANE_SCHEMA_MODEL_EXPORT bool IsMadeUniqueFrom(const QString &Name, const QString &Base);
// The first name made from the pattern that Taken says is free. With Next
// above zero, every name before the numbered one of that number (the
// pattern itself included) is known to be taken, and the search starts
// there; Next then becomes the number of the name returned.
ORVANE_SCHEMA_MODEL_EXPORT QString
MakeUniqueName(const QString &Pattern, const std::function<bool(const QString &Name)> &Taken,
               int *Next = nullptr);
ORVANE_SCHEMA_MODEL_EXPORT int CompareItemNames(TSchemaCollectionItem *A, TSchemaCollectionItem *B);
