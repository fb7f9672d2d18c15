// TDovProperties: the editable properties of one kind of object, declared as
// definition text (PropDefs), one line "Name=Type(Key:Value;...)" each. The
// object views build their rows from it and the edit buffers keep one value
// per definition; values are read and written as the object's published
// properties, or through the set's events for properties kept elsewhere.
// Default values that override the declared ones are kept per set (Defaults)
// and saved as one text for all sets (ui/props/propslist.h).
#pragma once

#include "ui/props/export.h"

#include "rtl/objects/component.h"
#include "rtl/objects/stringlist.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDovPropInfo;

class TDovProperties;
struct TPropInfo;
// Info is the instance's published property of that name, or null.
using TDovGetPropValueEvent =
    std::function<void(TDovProperties *Sender, QObject *Instance, const QString &PropName,
                       const TPropInfo *Info, QString &Value)>;
using TDovSetPropValueEvent = std::function<void(TDovProperties *Sender, QObject *Instance,
                                                 const QString &PropName, const QString &Value)>;
using TDovGetDefaultValueEvent =
    std::function<void(TDovProperties *Sender, const QString &PropName, QString &Value)>;

class ORVANE_UI_PROPS_EXPORT TDovProperties : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TStrings *PropDefs READ GetPropDefs WRITE SetPropDefs)
    Q_PROPERTY(QString ObjClass READ GetObjClass WRITE SetObjClass)
public:
    Q_INVOKABLE explicit TDovProperties(TComponent *AOwner = nullptr);
    // A new set with the definition text of Source (as loaded and as it is
    // now); nothing else is copied.
    static TDovProperties *CreateCopy(TComponent *AOwner, const TDovProperties *Source);
    ~TDovProperties() override;

    // The definition text as it is now becomes the one merges return to,
    // and the set no longer counts as made at run time.
    void Loaded() override;

    // The parsed definitions, in the order of their last line.
    int GetCount() const;
    TDovPropInfo *GetProp(int Index) const;
    TDovPropInfo *FindProp(const QString &Name) const;
    int IndexOfProp(const QString &Name) const;
    // Raises "Property not found: <Name>".
    TDovPropInfo *PropByName(const QString &Name) const;
    // Drops the parsed definitions; the next lookup parses PropDefs again.
    void ClearCache();

    // Appends the lines of Lines qualified with ObjClass to the definitions
    // (after going back to the loaded definitions with Reset), then applies
    // the changed defaults.
    void MergeDefs(const TStrings *Lines, bool Reset);
    // Makes the Defaults list the definitions' defaults: with OnlyChanged
    // only the listed values that differ; without, every definition's default
    // becomes its listed value or empty.
    void ApplyDefaults(bool OnlyChanged);
    // Defaults := the lines of Lines qualified with ObjClass, then ApplyDefaults.
    void LoadDefaults(const TStrings *Lines, bool OnlyChanged);
    // Defaults as ";"-delimited text (items with blanks, ";" or quotes quoted).
    void SetDefaultsText(const QString &Text, bool OnlyChanged);
    QString GetDefaultsText() const;

    // The property of the instance as text: OnGetPropValue when assigned,
    // else the published property of that name, else empty.
    QString GetPropValue(QObject *Instance, const QString &PropName) const;
    // The same with the instance's published property of that name (or
    // null) already looked up.
    QString GetPropValue(QObject *Instance, const QString &PropName, const TPropInfo *Info) const;
    // OnSetPropValue when assigned, else the published property of that name
    // (names that are none, and read-only properties, are ignored).
    void SetPropValue(QObject *Instance, const QString &PropName, const QString &Value) const;
    // Writes every non-empty default into the instance; unless Overwrite,
    // values the instance already has stay. A default that fails is skipped.
    void ApplyDefaultsTo(QObject *Instance, bool Overwrite) const;
    // The caption the set was listed with, else ObjClass.
    QString GetDisplayName() const;

    TStrings *GetPropDefs() const;
    void SetPropDefs(TStrings *Value);
    const QString &GetObjClass() const { return FObjClass; }
    void SetObjClass(const QString &Value) { FObjClass = Value; }
    TStringList *GetDefaults() const { return FDefaults.get(); }
    const QString &GetLoadedDefs() const { return FLoadedDefs; }
    bool GetRuntimeCreated() const { return FRuntimeCreated; }
    // The upper-case names the Enabled conditions refer to, each followed by ";".
    QString GetEnabledDeps() const;
    const QMetaObject *GetClassRef() const { return FClassRef; }
    void SetClassRef(const QMetaObject *Value) { FClassRef = Value; }
    void SetDisplayName(const QString &Value) { FDisplayName = Value; }

    TDovGetPropValueEvent OnGetPropValue;
    TDovSetPropValueEvent OnSetPropValue;
    TDovGetDefaultValueEvent OnGetDefaultValue;

private:
    friend class TDovPropInfo;
    void ParseDefs() const;
    // Records the property an Enabled condition ("PROP=V1,V2,") refers to.
    void AddEnabledDep(const QString &Condition) const;

    const QMetaObject *FClassRef = nullptr;
    QString FLoadedDefs;
    mutable std::unique_ptr<std::vector<std::unique_ptr<TDovPropInfo>>> FParsed;
    std::unique_ptr<TStringList> FPropDefs;
    std::unique_ptr<TStringList> FDefaults;
    QString FObjClass;
    bool FRuntimeCreated = true;
    mutable QString FEnabledDeps;
    QString FDisplayName;
};
