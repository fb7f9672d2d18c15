// The search and replace of the schema manager: the property values of the
// schema's objects, as their property sets show them, matched with a text;
// each match is one hit that the manager lists and edits.
#pragma once

#include "app/schematools/export.h"

#include "app/common/wildcard.h"
#include "rtl/objects/collection.h"

#include <functional>

class TDatabaseSchema;
class TDovPropInfo;
class TDovProperties;
class TDovPropsList;
class TSchemaCollectionItem;

// One hit: the object and the property in which the text was found.
class ORVANE_APP_SCHEMATOOLS_EXPORT TSearchResult : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool Selected READ GetSelected WRITE SetSelected)
    Q_PROPERTY(QString ObjectType READ GetObjectType)
    Q_PROPERTY(QString ObjectName READ GetObjectName)
    Q_PROPERTY(QString PropName READ GetPropName)
public:
    Q_INVOKABLE explicit TSearchResult(TCollection *Collection = nullptr);

    bool GetSelected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }
    const QString &GetObjectType() const { return FObjectType; }
    const QString &GetObjectName() const { return FObjectName; }
    const QString &GetPropName() const { return FPropName; }
    // The object of the hit, null once it no longer exists.
    TSchemaCollectionItem *Object() const;
    // Records the object with its class and shown name.
    void SetObject(TSchemaCollectionItem *Item, const QString &PropName);

private:
    TSchemaCollectionItem *FObject = nullptr;
    QString FObjectType;
    QString FObjectName;
    QString FPropName;
    bool FSelected = true;
};

// What to search: the objects of Set (every object with the set of its own
// class when AnyObject), in the property Prop (every property of the set when
// null), for FindText.
struct TSchemaSearch
{
    TDovProperties *Set = nullptr;
    bool AnyObject = false;
    const TDovPropInfo *Prop = nullptr;
    QString FindText;
    TWildcardOptions Options;
};

// Clears Results and fills it with the hits, in the schema's order; Sets
// gives each object its set when searching any object.
ORVANE_APP_SCHEMATOOLS_EXPORT void SearchSchema(TDatabaseSchema *Schema, const TDovPropsList *Sets,
                                                const TSchemaSearch &Search, TCollection *Results);

// Replaces Pattern with Replacement in the value of Def of every selected hit
// whose object still exists, and writes the changed values; Written is told
// of each object as soon as it is written. Returns the number written. An
// error while writing stops the replace; the values written stay.
ORVANE_APP_SCHEMATOOLS_EXPORT int
ReplaceInResults(TCollection *Results, const TDovPropInfo *Def, const QString &Pattern,
                 const QString &Replacement, TWildcardOptions Options,
                 const std::function<void(TSchemaCollectionItem *Item)> &Written);
