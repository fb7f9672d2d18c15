#include "schema/model/objects/triggerdefinition.h"

#include "rtl/text/sysutils.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/definitiontext.h"

#include <QRegularExpression>

TTriggerDefinition::TTriggerDefinition(TCollection *Collection) : TTableCollectionItem(Collection)
{}

bool TTriggerDefinition::OmitsCreateHeader() const
{
    const TDatabaseSchema *schema = GetSchema();
    const QString target = schema ? schema->GetTargetDB() : QString();
    return target.isEmpty() || SameText(target, QStringLiteral("DBISAM3")) ||
           SameText(target, QStringLiteral("DBISAM4")) ||
           SameText(target, QStringLiteral("Nexus1"));
}

QString TTriggerDefinition::GetDisplayName() const
{
    return GetName();
}

void TTriggerDefinition::SetPropValue(const QString &PropName, const QString &Value)
{
    if (SameText(PropName, QStringLiteral("AddDefinition")))
        FDefinition += sLineBreak + Value;
    else
        TTableCollectionItem::SetPropValue(PropName, Value);
}

QString TTriggerDefinition::GetSchemaClassName() const
{
    return QStringLiteral("Trigger");
}

void TTriggerDefinition::UpdateDefinition(const QString &QuoteStyle)
{
    if (FDefinition.isEmpty() || OmitsCreateHeader())
        return;
    FDefinition = QStringLiteral("CREATE TRIGGER ") + QuotedObjectName(this, QuoteStyle) +
                  sLineBreak + FDefinition;
}

TTriggerDefinitions::TTriggerDefinitions(TPersistent *AOwner)
    : TTableDefItemsCollection(AOwner, &TTriggerDefinition::staticMetaObject)
{}

bool TTriggerDefinition::GetOwnRoutine() const
{
    static const QRegularExpression routine(
        QStringLiteral(R"(\bCREATE\s+(OR\s+REPLACE\s+)?(FUNCTION|PROCEDURE)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return routine.match(FDefinition).hasMatch();
}
