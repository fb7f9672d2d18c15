#include "schema/model/objects/storedproc.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/definitiontext.h"
#include "schema/model/core/routinetext.h"

TStoredProcDefinition::TStoredProcDefinition(TCollection *Collection)
    : TSchemaCollectionItem(Collection), FDefinition(new TStringList)
{}

TStoredProcDefinition::~TStoredProcDefinition()
{
    delete FDefinition;
}

void TStoredProcDefinition::SetDefinition(TStrings *Value)
{
    FDefinition->Assign(Value);
}

void TStoredProcDefinition::SetPropValue(const QString &PropName, const QString &Value)
{
    if (SameText(PropName, QStringLiteral("AddDefinition")))
        AddDefinitionText(FDefinition, Value, TDefinitionJoin::djAppend);
    else if (SameText(PropName, QStringLiteral("AddDefinitionInLine")))
        AddDefinitionText(FDefinition, Value, TDefinitionJoin::djInLine);
    else if (SameText(PropName, QStringLiteral("AddDefinitionText")))
        AddDefinitionText(FDefinition, Value, TDefinitionJoin::djText);
    else if (SameText(PropName, QStringLiteral("AddParams")))
        AddParams();
    else
        TSchemaCollectionItem::SetPropValue(PropName, Value);
}

void TStoredProcDefinition::AddParams()
{
    TStrings *props = GetProps();
    QStringList params;
    for (int i = 0;; ++i) {
        const QString name = QStringLiteral("PARAM%1").arg(i);
        const QString value = props->Values(name);
        if (value.isEmpty())
            break;
        params.append(QStringLiteral("  ") + value);
        props->SetValue(name, QString());
    }
    if (params.isEmpty())
        return;
    const QString list = QLatin1Char('(') + sLineBreak +
                         params.join(QLatin1Char(',') + sLineBreak) + sLineBreak + QLatin1Char(')');
    AddDefinitionText(FDefinition, list, TDefinitionJoin::djAppend);
}

QString TStoredProcDefinition::GetSignature() const
{
    return RoutineSignature(FDefinition->Text());
}

QString TStoredProcDefinition::GetReplacingDefinition() const
{
    return ReplacingRoutineText(FDefinition->Text());
}

QString TStoredProcDefinition::GetAlteringDefinition() const
{
    return ReplacingRoutineText(FDefinition->Text(), QStringLiteral("OR ALTER"));
}

QString TStoredProcDefinition::GetSchemaClassName() const
{
    return QStringLiteral("StoredProc");
}

bool TStoredProcDefinition::Compare(TCompareItem *Node)
{
    auto *dest = qobject_cast<TStoredProcDefinition *>(Node->Dest());
    const bool equal = TSchemaCollectionItem::Compare(Node) &&
                       SameSQLText(QStringLiteral("Definition"), FDefinition->Text(),
                                   dest->FDefinition->Text()) &&
                       FIsFunction == dest->FIsFunction;
    Node->SetEqual(equal);
    return equal;
}

void TStoredProcDefinition::NameChanged(const QString &OldName)
{
    RenameInDefinitionHeader(FDefinition, OldName, GetName());
}

void TStoredProcDefinition::UpdateDefinition(const QString &QuoteStyle)
{
    if (FDefinition->Count() == 0)
        return;
    const QString header =
        FIsFunction ? QStringLiteral("CREATE FUNCTION ") : QStringLiteral("CREATE PROCEDURE ");
    FDefinition->Insert(0, header + QuotedObjectName(this, QuoteStyle));
}

TStoredProcDefinitions::TStoredProcDefinitions(TPersistent *AOwner)
    : TSchemaItemsCollection(AOwner, &TStoredProcDefinition::staticMetaObject)
{}
