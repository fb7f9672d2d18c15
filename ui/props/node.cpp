/*
 * Buffers an object's property texts by definition index, so value i belongs to definition i of
 * Props. Loading fills the texts without marks, edits and copies mark them, and ApplyToItem writes
 * the marked ones and then loads again from the object. SetProps keeps the number of values equal
 * to the number of definitions, which the loops over Values rely on.
 */
#include "ui/props/node.h"

#include "ui/props/properties.h"
#include "ui/props/propinfo.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <QStringList>
#include <algorithm>
#include <numeric>

void TANode::SetProps(TDovProperties *AProps)
{
    const int count = AProps ? AProps->GetCount() : 0;
    if (AProps == Props && Values.size() == count)
        return;
    Props = AProps;
    const TAProps previous = Values;
    Values = TAProps(count);
    for (int i = 0; i < count; ++i) {
        const TAProp before = i < previous.size() ? previous[i] : TAProp();
        TAProp &value = Values[i];
        value.Value = AProps->GetProp(i)->GetDefaultValue();
        // A fresh buffer is compared with empty text: a default of "0" is marked and so gets
        // written to a new object, while an empty default is not.
        value.Modified = before.Modified || value.Value != before.Value;
        Modified = Modified || value.Modified;
    }
}

int TANode::IndexOf(const QString &PropName) const
{
    return Props ? Props->IndexOfProp(PropName) : -1;
}

QString TANode::GetValue(const QString &PropName) const
{
    const int index = IndexOf(PropName);
    return index >= 0 && index < Values.size() ? Values[index].Value : QString();
}

void TANode::SetValue(const QString &PropName, const QString &Value)
{
    const int index = IndexOf(PropName);
    if (index < 0 || index >= Values.size())
        return;
    TAProp &prop = Values[index];
    // Setting the earlier text back does not clear the mark, because only the last buffered text
    // is known here.
    if (prop.Value != Value)
        prop.Modified = true;
    prop.Value = Value;
    if (prop.Modified)
        Modified = true;
}

bool TANode::IsModified(const QString &PropName) const
{
    const int index = IndexOf(PropName);
    return index >= 0 && index < Values.size() && Values[index].Modified;
}

void TANode::LoadFromItem(QObject *Item, TDovProperties *AProps, const QString &PropFilter)
{
    // Must come first: it sizes Values for the set. The defaults and marks it leaves are
    // overwritten below.
    SetProps(AProps);
    Source = Item;
    if (!Props)
        return;
    // Whole names only: "Name" is not listed in "TableName;".
    const QStringList filter = UpperCase(Trim(PropFilter)).split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < Values.size(); ++i) {
        const TDovPropInfo *info = Props->GetProp(i);
        TAProp &value = Values[i];
        const bool listed = filter.isEmpty() || filter.contains(UpperCase(info->GetName()));
        // An unlisted property is left empty but unmarked, so a later apply does not write that
        // empty text to the object.
        value.Value = listed ? info->GetValue(Item) : QString();
        value.Modified = false;
    }
    Modified = false;
}

void TANode::CopyFromItem(QObject *Item, TDovProperties *AProps, bool NonEmptyOnly)
{
    if (!Props || !AProps || !Item)
        return;
    for (int i = 0; i < Values.size(); ++i) {
        const TDovPropInfo *info = Props->GetProp(i);
        if (info->IsReadOnly())
            continue;
        const TDovPropInfo *other = AProps->FindProp(info->GetName());
        if (!other || other->IsPrivate())
            continue;
        const QString value = other->GetValue(Item);
        if (NonEmptyOnly && value.isEmpty())
            continue;
        // Marked even when the text is the same as before, so that the next apply writes it.
        Values[i] = {value, true};
    }
    Modified = true;
}

bool TANode::ApplyToItem(QObject *Item, const TNotifyEvent &AfterApply,
                         const TApplyErrorEvent &OnError)
{
    QObject *target = Item ? Item : Source.data();
    // Without a set or a target there is nothing to write, which counts as success.
    if (!Props || !target)
        return true;
    Source = nullptr;
    // The values that enable others go first: what the others mean can hang
    // on them (a new field's type decides where its scale is kept).
    const QStringList deps = Props->GetEnabledDeps().split(u';', Qt::SkipEmptyParts);
    QList<int> order(Values.size());
    std::iota(order.begin(), order.end(), 0);
    // Both groups keep their definition order: with Name, Scale, DataType and DATATYPE listed, the
    // order becomes 2, 0, 1. Only the definition's name is upper-cased, so the listed names match
    // in upper case only.
    std::stable_partition(order.begin(), order.end(), [this, &deps](int I) {
        return deps.contains(UpperCase(Props->GetProp(I)->GetName()));
    });
    QList<int> failed;
    for (int i : order) {
        const TDovPropInfo *info = Props->GetProp(i);
        TAProp &value = Values[i];
        if (!value.Modified || info->IsReadOnly())
            continue;
        try {
            info->SetValue(target, value.Value);
            value.Modified = false;
        } catch (const Exception &error) {
            failed.append(i);
            if (OnError)
                OnError(target, info->GetName(), error);
        }
    }
    // Runs even after refused values and before the reload, so what it changes in the object shows
    // up in the buffer. It gets Item as passed, which is null when Source was the target.
    if (AfterApply)
        AfterApply(Item);
    // The buffer mirrors the object again; what it refused stays as the user
    // typed it, marked, so that the edit is neither lost nor looks saved.
    const TAProps refused = Values;
    LoadFromItem(target, Props, QString());
    for (int i : failed)
        Values[i] = refused[i];
    Modified = !failed.isEmpty();
    return failed.isEmpty();
}
