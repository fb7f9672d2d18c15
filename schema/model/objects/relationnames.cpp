/*
 * Upper-cases both names, collects the forms of the full table name and then of the name without a
 * final S, and returns them as one sorted list.
 */
#include "schema/model/objects/relationnames.h"

namespace {

void AddRelationNameForms(QStringList &List, const QString &Name, const QString &Key)
{
    List << Name << Name + QStringLiteral("ID") << Name + QStringLiteral("_ID") << Name + Key
         << Name + u'_' + Key;
}

} // namespace

QStringList RelationCandidates(const QString &TableName, const QString &PrimaryKey)
{
    QString name = TableName.toUpper();
    QString key = PrimaryKey.toUpper();
    if (key.isEmpty() || key.contains(u';'))
        return {};
    // Leading underscores go, so that _ID gives CUSTOMERS_ID and not CUSTOMERS__ID.
    while (key.startsWith(u'_'))
        key.remove(0, 1);
    if (key.isEmpty())
        return {};
    QStringList list;
    AddRelationNameForms(list, name, key);
    if (key != QStringLiteral("ID"))
        list << key;
    if (name.endsWith(u'S')) {
        name.chop(1);
        AddRelationNameForms(list, name, key);
    }
    list.sort();
    // The key ID yields ORDERID twice, from the suffix and from the key.
    list.removeDuplicates();
    return list;
}
