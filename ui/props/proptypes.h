// The typed property definitions and the registry of type names that the
// definition text uses: "" (free text), "string", "integer", "enum" and
// "list" are known from the start; RegisterPropType adds more.
#pragma once

#include "ui/props/export.h"

#include "ui/props/propinfo.h"

#include <memory>
#include <vector>

// Integer text within Min..Max (no range check when Min = Max), with named
// aliases for numbers ("Aliases:None=0,All=-1").
class ORVANE_UI_PROPS_EXPORT TDovIntProp : public TDovPropInfo
{
public:
    TDovIntProp(TDovProperties *Owner, const QString &Name, const QString &Attributes);
    ~TDovIntProp() override;

    QString TextToValue(const QString &Text) const override;
    QString ValueToText(const QString &Value) const override;

    int GetMin() const { return FMin; }
    int GetMax() const { return FMax; }
    const TStringList *GetAliases() const { return FAliases.get(); }

private:
    int FMin = 0;
    int FMax = 2147483647;
    std::unique_ptr<TStringList> FAliases;
};

// Free text; with "Values" a drop-down of suggestions, or of the only values
// accepted (ListOnly), or of internal=shown pairs (IsEnum).
class ORVANE_UI_PROPS_EXPORT TDovStrProp : public TDovPropInfo
{
public:
    TDovStrProp(TDovProperties *Owner, const QString &Name, const QString &Attributes);
    ~TDovStrProp() override;

    bool IsListOnly() const override { return FListOnly; }
    bool IsBoolean() const override { return FIsBoolean; }
    TDovEditStyle GetEditStyle() const override;
    void GetValueList(TStrings *List) const override;
    QString TextToValue(const QString &Text) const override;
    QString ValueToText(const QString &Value) const override;

    const TStringList *GetValues() const { return FValues.get(); }
    bool GetIsEnum() const { return FIsEnum; }

protected:
    bool FListOnly = false;
    bool FIsEnum = false;

private:
    // One of the Values split at its first "=": the stored name and the shown
    // text (both the whole item when it has no "=").
    struct TValueItem
    {
        QString Name;
        QString Text;
    };

    std::unique_ptr<TStringList> FValues;
    // The Values split once, for the conversions that run for every value shown.
    std::vector<TValueItem> FItems;
    bool FIsBoolean = false;
};

// One of the Values, stored as the internal name and shown as the display name.
class ORVANE_UI_PROPS_EXPORT TDovEnumProp : public TDovStrProp
{
public:
    TDovEnumProp(TDovProperties *Owner, const QString &Name, const QString &Attributes);
};

// A drop-down of the Values; only those unless "ListOnly:false".
class ORVANE_UI_PROPS_EXPORT TDovListProp : public TDovStrProp
{
public:
    TDovListProp(TDovProperties *Owner, const QString &Name, const QString &Attributes);
    TDovEditStyle GetEditStyle() const override { return esList; }
};

// Makes the definition object of a type.
using TDovPropInfoClass = TDovPropInfo *(*)(TDovProperties *Owner, const QString &Name,
                                            const QString &Attributes);
template <class T>
TDovPropInfo *CreatePropInfo(TDovProperties *Owner, const QString &Name, const QString &Attributes)
{
    return new T(Owner, Name, Attributes);
}

// Adds a type name (letter case ignored; the first registration of a name wins).
ORVANE_UI_PROPS_EXPORT void RegisterPropType(const QString &TypeName, TDovPropInfoClass Class);
// The class of a type name; null when the name is not registered.
ORVANE_UI_PROPS_EXPORT TDovPropInfoClass FindPropType(const QString &TypeName);
