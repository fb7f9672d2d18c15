/*
 * Packs the eight When flags of a script into one byte and answers from it when the script is to
 * run. SetWhen and GetWhen apply the same range check, and AppliesTo also asks for a text.
 */
#include "schema/model/objects/sqlscript.h"

namespace {

// Must match the number of TScriptWhen values and fit the bits of FWhen.
constexpr int WhenFlagCount = 8;

} // namespace

TSQLScript::TSQLScript(TCollection *Collection) : TSchemaCollectionItem(Collection) {}

bool TSQLScript::GetWhen(int Index) const
{
    return Index >= 0 && Index < WhenFlagCount && (FWhen & (1u << Index)) != 0;
}

void TSQLScript::SetWhen(int Index, bool Value)
{
    if (Index < 0 || Index >= WhenFlagCount)
        return;
    // Index 2 has the mask 4: setting ORs it in, clearing ANDs with 0xFB, which leaves the other
    // seven bits.
    if (Value)
        FWhen |= quint8(1u << Index);
    else
        FWhen &= quint8(~(1u << Index));
}

bool TSQLScript::AppliesTo(int Index) const
{
    return GetWhen(Index) && !FDefinition.isEmpty();
}

QString TSQLScript::GetDisplayName() const
{
    return GetName();
}

QString TSQLScript::GetSchemaClassName() const
{
    return QStringLiteral("SQLScript");
}

TSQLScripts::TSQLScripts(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TSQLScript::staticMetaObject)
{}
