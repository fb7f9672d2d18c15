/*
 * Translates a definition's edit style into a grid item's editor and tests Enabled conditions by
 * splitting them at the equals sign and comparing the listed values.
 */
#include "ui/grids/propbinding.h"

#include "rtl/objects/stringlist.h"
#include "ui/grids/griditems.h"
#include "ui/props/propinfo.h"

void ApplyDefinitionEditType(TDovGridItem &Item, const TDovPropInfo &Def)
{
    switch (Def.GetEditStyle()) {
    case esDialog:
        Item.SetEditType(etDialog);
        break;
    case esList: {
        if (Def.IsListOnly())
            Item.SetEditType(Def.IsBoolean() ? etCheck : etValueListOnly);
        else
            Item.SetEditType(etValueList);
        TStringList values;
        Def.GetValueList(&values);
        Item.SetValueList(values.ToStringList());
        break;
    }
    default:
        Item.SetEditType(etValue);
    }
}

QString ConditionProperty(const QString &Condition)
{
    // Without an equals sign, indexOf gives -1 and left returns the whole text, so the condition
    // is taken as a bare name.
    return Condition.left(Condition.indexOf(QLatin1Char('='))).trimmed();
}

bool EnabledByValue(const QString &Condition, const QString &ControllingValue)
{
    const QString value = ControllingValue.trimmed().toUpper();
    if (value.isEmpty())
        return false;
    // Whole items only: "CHAR" is not one of "VARCHAR,".
    const QStringList items =
        Condition.mid(Condition.indexOf(QLatin1Char('=')) + 1).split(QLatin1Char(','));
    for (const QString &listed : items) {
        const QString item = listed.trimmed();
        // Dropping the last bracket turns "INT[]" into the prefix "INT[", which "INT[3]" has and
        // "INT" lacks. The empty item after a trailing comma can't match, since value is not
        // empty.
        if (item == value ||
            (item.endsWith(u"[]") && value.startsWith(QStringView(item).chopped(1))))
            return true;
    }
    return false;
}
