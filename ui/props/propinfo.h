// TDovPropInfo: one parsed property definition of a TDovProperties set, as a
// line "Name=Type(Key:Value;...)" gives it: how the property is edited and
// checked, its default, category, caption and hint, and when it is enabled.
// The typed definitions (integer, string, enumeration, list) are in
// ui/props/proptypes.h.
#pragma once

#include "ui/props/export.h"

#include <QString>

#include <memory>

class QMetaObject;
class QObject;
class TDovProperties;
struct TPropInfo;
class TStringList;
class TStrings;

// How the value cell of a property is edited.
enum TDovEditStyle { esPlain = 0, esDialog = 1, esList = 2 };

// Bits of TDovPropInfo::GetFlags (flags 0 to 7 exist).
enum TDovPropFlag { pfVisible = 0, pfReadOnly = 1, pfKey = 2, pfPrivate = 3 };

class ORVANE_UI_PROPS_EXPORT TDovPropInfo
{
public:
    // Parses the attribute text; a failure propagates and leaves nothing behind.
    TDovPropInfo(TDovProperties *Owner, const QString &Name, const QString &Attributes);
    virtual ~TDovPropInfo();
    TDovPropInfo(const TDovPropInfo &) = delete;
    TDovPropInfo &operator=(const TDovPropInfo &) = delete;

    // Only the listed values are accepted.
    virtual bool IsListOnly() const { return false; }
    // The values are a pair of which one is "True".
    virtual bool IsBoolean() const { return false; }
    // Fills List with the choices of the drop-down (none by default).
    virtual void GetValueList(TStrings *List) const;
    // Stored value to shown text, and back; TextToValue raises InvalidValue
    // (or the integer conversion error) on a value it does not accept.
    virtual QString ValueToText(const QString &Value) const;
    virtual QString TextToValue(const QString &Text) const;
    // Raises "\"<Value>\" is not a valid value for property <Name>".
    [[noreturn]] virtual void InvalidValue(const QString &Value) const;
    virtual TDovEditStyle GetEditStyle() const;

    // The attribute of that key (letter case ignored), empty when absent.
    QString GetParam(const QString &Key) const;
    // Whether TextToValue accepts Text; unless Silent, its error propagates.
    bool CheckValue(const QString &Text, bool Silent) const;
    // CheckValue of the instance's current value, not silent.
    bool CheckItemValue(QObject *Instance) const;
    // The instance's value as shown text (empty for no instance).
    QString GetValue(QObject *Instance) const;
    // Converts Text and writes it into the instance (nothing for no instance).
    void SetValue(QObject *Instance, const QString &Text) const;
    // The default, as the owner's OnGetDefaultValue may change it; a changed
    // value that CheckValue refuses gives the declared default.
    QString GetDefaultValue() const;
    // Stores Value as the default when CheckValue accepts it.
    void SetDefaultValue(const QString &Value);
    // The caption: DisplayName, or the name when that is empty.
    QString GetDisplayName() const;
    // The hint with every "|" made a line break.
    QString GetHint() const;
    // Flags 0 to 7 (TDovPropFlag); others read False and are not stored.
    bool GetFlag(int N) const;
    void SetFlag(int N, bool Value);
    // True without an Enabled condition; otherwise whether the property the
    // condition names has, on this instance, one of the listed values.
    bool IsEnabledFor(QObject *Instance) const;

    bool IsVisible() const { return GetFlag(pfVisible); }
    bool IsReadOnly() const { return GetFlag(pfReadOnly); }
    bool IsKey() const { return GetFlag(pfKey); }
    bool IsPrivate() const { return GetFlag(pfPrivate); }

    TDovProperties *GetOwner() const { return FOwner; }
    const QString &GetName() const { return FName; }
    // The attribute items (Key:Value); null when the definition has none.
    const TStringList *GetParams() const { return FParams.get(); }
    const QString &GetDefault() const { return FDefault; }
    const QString &GetCategory() const { return FCategory; }
    quint8 GetFlags() const { return FFlags; }
    bool GetNullable() const { return FNullable; }
    // The condition in upper case followed by ","; empty when none.
    const QString &GetEnabled() const { return FEnabled; }
    bool GetListOnlyAttr() const { return FListOnlyAttr; }

protected:
    // An attribute read as a Boolean: "true" / "false" in any letter case.
    bool ParamIs(const QString &Key, const char *Value) const;

private:
    void ReadAttributes();
    // The published property of this name of the instance's class, looked
    // up once for each class in turn: the values of a definition are mostly
    // read from many objects of one class.
    const TPropInfo *PublishedProp(const QObject *Instance) const;

    TDovProperties *FOwner;
    QString FName;
    std::unique_ptr<TStringList> FParams;
    TDovEditStyle FEditStyle = esPlain;
    QString FDefault;
    QString FCategory;
    QString FDisplayName;
    QString FHint;
    quint8 FFlags = 0;
    bool FNullable = true;
    QString FEnabled;
    bool FListOnlyAttr = true;
    mutable const QMetaObject *FPublishedClass = nullptr;
    mutable const TPropInfo *FPublished = nullptr;
};
