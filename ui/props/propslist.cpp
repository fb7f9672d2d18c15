/*
 * Keeps pointers to property sets it does not own and walks them in the order they were added, so
 * the earlier set wins a lookup when two match. Saving turns each set into one class-qualified
 * line and joins the lines into a single text. Loading splits such a text with the same delimiter
 * and quote and hands each set the line that names its class.
 */
#include "ui/props/propslist.h"

#include "ui/props/properties.h"
#include "ui/props/propstrings.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"

namespace {

// Lines of the whole defaults text: ";"-delimited, items in double quotes.
void PrepareDefaultsLines(TStrings &Lines)
{
    Lines.SetDelimiter(u';');
    Lines.SetQuoteChar(u'"');
}

} // namespace

void TDovPropsList::AddProps(const QString &DisplayName, TDovProperties *Props,
                             const QMetaObject *ClassRef)
{
    // A repeated set returns here before the setters, so it keeps its place, caption and class.
    if (FItems.contains(Props))
        return;
    FItems.append(Props);
    Props->SetDisplayName(DisplayName);
    Props->SetClassRef(ClassRef);
}

void TDovPropsList::GetNames(TStrings *Strings, bool All) const
{
    const TUpdateGuard update(Strings);
    Strings->Clear();
    for (TDovProperties *props : FItems)
        if (All || !props->GetRuntimeCreated())
            Strings->AddObject(props->GetDisplayName(), props);
}

TDovProperties *TDovPropsList::FindByObjClass(const QString &Name) const
{
    for (TDovProperties *props : FItems)
        if (SameText(props->GetObjClass(), Name))
            return props;
    return nullptr;
}

TDovProperties *TDovPropsList::FindByClass(const QMetaObject *ClassRef) const
{
    // Sets added without a class hold null, so a null ClassRef finds the first of those.
    for (TDovProperties *props : FItems)
        if (props->GetClassRef() == ClassRef)
            return props;
    return nullptr;
}

void TDovPropsList::MergeDefs(const TStrings *Lines)
{
    for (TDovProperties *props : FItems)
        props->MergeDefs(Lines, true);
}

void TDovPropsList::LoadDefaults(const TStrings *Lines)
{
    for (TDovProperties *props : FItems) {
        const QString rest = FindClassLine(Lines, props->GetObjClass());
        // A set with no line, or with nothing after its "Class." prefix, keeps its current
        // defaults.
        if (!rest.isEmpty())
            props->SetDefaultsText(rest, true);
    }
}

void TDovPropsList::SaveDefaults(TStrings *Lines) const
{
    const TUpdateGuard update(Lines);
    Lines->Clear();
    for (TDovProperties *props : FItems)
        Lines->Add(props->GetObjClass() + u'.' + props->GetDefaultsText());
}

void TDovPropsList::SetDefaultsText(const QString &Text)
{
    TStringList lines;
    // Must come before the split, which reads the delimiter and quote from the list itself.
    PrepareDefaultsLines(lines);
    SplitDelimited(&lines, Text);
    LoadDefaults(&lines);
}

QString TDovPropsList::GetDefaultsText() const
{
    TStringList lines;
    PrepareDefaultsLines(lines);
    SaveDefaults(&lines);
    return lines.DelimitedText();
}

void TDovPropsList::ApplyDefaultsTo(QObject *Instance, const QString &ObjClass) const
{
    if (!Instance)
        return;
    // The instance's own class name is used as it stands; base classes are not tried.
    TDovProperties *props = FindByObjClass(
        ObjClass.isEmpty() ? QString::fromLatin1(Instance->metaObject()->className()) : ObjClass);
    if (props)
        props->ApplyDefaultsTo(Instance, true);
}
