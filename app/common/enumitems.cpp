/*
 * Copies an enumeration's items into editable rows and, after checks, back again. The enumeration
 * keeps three string lists keyed by value: the items as Value=Name lines and the two kinds of
 * description as Value=text lines. Loading joins them into one row per item, and saving rebuilds
 * all three from the rows.
 */
#include "app/common/enumitems.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/model/objects/enumeration.h"

namespace {

// The cast is unchecked, so the collection must hold TEnumItem rows, as one from
// CreateEnumItemCollection does.
TEnumItem *Row(TCollection *Collection, int Index)
{
    return static_cast<TEnumItem *>(Collection->Items(Index));
}

// True when no other row has the same Value (or Name) without regard to case.
bool IsUnique(TCollection *Collection, int Index, QString TEnumItem::*Field)
{
    const QString &value = Row(Collection, Index)->*Field;
    for (int i = 0; i < Collection->Count(); ++i)
        if (i != Index && SameText(Row(Collection, i)->*Field, value))
            return false;
    return true;
}

} // namespace

TCollection *CreateEnumItemCollection()
{
    return new TCollection(&TEnumItem::staticMetaObject);
}

void LoadEnumItems(TEnumeration *Enumeration, TCollection *Collection)
{
    Collection->BeginUpdate();
    Collection->Clear();
    TStrings *items = Enumeration->GetItems();
    for (int i = 0; i < items->Count(); ++i) {
        auto *row = static_cast<TEnumItem *>(Collection->Add());
        row->FValue = items->Names(i);
        row->FName = items->ValueFromIndex(i);
        // Descriptions are looked up by value, not by position, so their lists may differ in order
        // or lack entries.
        row->FDescription = Enumeration->GetDescriptions()->Values(row->FValue);
        row->FShortDescription = Enumeration->GetShortDescriptions()->Values(row->FValue);
    }
    Collection->EndUpdate();
}

void SaveEnumItems(TCollection *Collection, TEnumeration *Enumeration)
{
    TStrings *items = Enumeration->GetItems();
    TStrings *descriptions = Enumeration->GetDescriptions();
    TStrings *shortDescriptions = Enumeration->GetShortDescriptions();
    items->Clear();
    descriptions->Clear();
    shortDescriptions->Clear();
    for (int i = 0; i < Collection->Count(); ++i) {
        const TEnumItem *row = Row(Collection, i);
        // A value that is no integer raises the conversion error.
        if (Enumeration->GetIntConsts())
            (void)StrToInt(row->FValue);
        // Later rows are compared too, so the first of two equal rows already fails. This comes
        // before the test for an empty name: two rows with empty names report SEnumNotUnique, a
        // single one SEnumNameRequired.
        if (!IsUnique(Collection, i, &TEnumItem::FName) ||
            !IsUnique(Collection, i, &TEnumItem::FValue))
            throw Exception(SEnumNotUnique);
        const QString name = row->FName.trimmed();
        if (name.isEmpty())
            throw Exception(SEnumNameRequired);
        if (!IsValidIdent(name))
            throw Exception(SEnumNameInvalid);
        const QString prefix = row->FValue + QLatin1Char('=');
        items->Add(prefix + row->FName);
        descriptions->Add(prefix + row->FDescription);
        shortDescriptions->Add(prefix + row->FShortDescription);
    }
}
