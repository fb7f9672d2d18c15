// A user SQL script that the script generator puts before or after the
// scripts it writes, as its When flags say.
#pragma once

#include "schema/model/export.h"

#include "schema/model/core/schemaitem.h"

// The eight When properties have no fields of their own: each getter and setter passes its
// TScriptWhen index to GetWhen or SetWhen, which work on one bit of FWhen. A script may have
// several flags set at once, or none, and then it applies nowhere.
class ORVANE_SCHEMA_MODEL_EXPORT TSQLScript : public TSchemaCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Definition READ GetDefinition WRITE SetDefinition)
    Q_PROPERTY(bool IgnoreSQLError READ GetIgnoreSQLError WRITE SetIgnoreSQLError)
    Q_PROPERTY(bool BeforeUpdate READ GetBeforeUpdate WRITE SetBeforeUpdate)
    Q_PROPERTY(bool AfterUpdate READ GetAfterUpdate WRITE SetAfterUpdate)
    Q_PROPERTY(bool BeforeUpdates READ GetBeforeUpdates WRITE SetBeforeUpdates)
    Q_PROPERTY(bool AfterUpdates READ GetAfterUpdates WRITE SetAfterUpdates)
    Q_PROPERTY(bool BeforeCreate READ GetBeforeCreate WRITE SetBeforeCreate)
    Q_PROPERTY(bool AfterCreate READ GetAfterCreate WRITE SetAfterCreate)
    Q_PROPERTY(bool BeforeDrop READ GetBeforeDrop WRITE SetBeforeDrop)
    Q_PROPERTY(bool AfterDrop READ GetAfterDrop WRITE SetAfterDrop)
    Q_CLASSINFO("default:IgnoreSQLError", "False")
public:
    // Indexes of the When flags.
    enum TScriptWhen {
        // Each value is a bit number in FWhen, from 0 here to 7 for swAfterDrop, not a mask. A
        // ninth value would need a wider FWhen and a larger limit in GetWhen and SetWhen.
        swBeforeUpdate,
        swAfterUpdate,
        swBeforeUpdates,
        swAfterUpdates,
        swBeforeCreate,
        swAfterCreate,
        swBeforeDrop,
        swAfterDrop
    };

    // Invokable, so that a script can be made through the class's meta-object.
    Q_INVOKABLE explicit TSQLScript(TCollection *Collection = nullptr);

    const QString &GetDefinition() const { return FDefinition; }
    void SetDefinition(const QString &Value) { FDefinition = Value; }
    bool GetIgnoreSQLError() const { return FIgnoreSQLError; }
    void SetIgnoreSQLError(bool Value) { FIgnoreSQLError = Value; }

    // One When flag by index; indexes above 7 are never set.
    bool GetWhen(int Index) const;
    // An index outside 0 to 7 is ignored, without an error.
    void SetWhen(int Index, bool Value);
    bool GetBeforeUpdate() const { return GetWhen(swBeforeUpdate); }
    void SetBeforeUpdate(bool Value) { SetWhen(swBeforeUpdate, Value); }
    bool GetAfterUpdate() const { return GetWhen(swAfterUpdate); }
    void SetAfterUpdate(bool Value) { SetWhen(swAfterUpdate, Value); }
    bool GetBeforeUpdates() const { return GetWhen(swBeforeUpdates); }
    void SetBeforeUpdates(bool Value) { SetWhen(swBeforeUpdates, Value); }
    bool GetAfterUpdates() const { return GetWhen(swAfterUpdates); }
    void SetAfterUpdates(bool Value) { SetWhen(swAfterUpdates, Value); }
    bool GetBeforeCreate() const { return GetWhen(swBeforeCreate); }
    void SetBeforeCreate(bool Value) { SetWhen(swBeforeCreate, Value); }
    bool GetAfterCreate() const { return GetWhen(swAfterCreate); }
    void SetAfterCreate(bool Value) { SetWhen(swAfterCreate, Value); }
    bool GetBeforeDrop() const { return GetWhen(swBeforeDrop); }
    void SetBeforeDrop(bool Value) { SetWhen(swBeforeDrop, Value); }
    bool GetAfterDrop() const { return GetWhen(swAfterDrop); }
    void SetAfterDrop(bool Value) { SetWhen(swAfterDrop, Value); }

    // True when the When flag is set and there is a script text.
    bool AppliesTo(int Index) const;
    QString GetDisplayName() const override;
    QString GetSchemaClassName() const override;

private:
    // One bit per TScriptWhen value: swBeforeCreate is bit 4, so a script with that flag alone
    // holds 16. Zero means that no moment is chosen yet.
    quint8 FWhen = 0;
    QString FDefinition;
    // The initial value must agree with the default given in Q_CLASSINFO above.
    bool FIgnoreSQLError = false;
};

class ORVANE_SCHEMA_MODEL_EXPORT TSQLScripts : public TSchemaItemsCollection
{
    Q_OBJECT
public:
    explicit TSQLScripts(TPersistent *AOwner);

    // The casts here rely on the constructor naming TSQLScript as the item class.
    TSQLScript *Add() { return static_cast<TSQLScript *>(TCollection::Add()); }
    TSQLScript *GetItem(int Index) const { return static_cast<TSQLScript *>(Items(Index)); }
};
