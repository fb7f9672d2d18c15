#include "tests/support/schemadifferences.h"

#include "rtl/objects/typinfo.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"

#include <functional>

namespace {

QString PropertyDifferences(TCompareItem *Node)
{
    auto *source = qobject_cast<TSchemaCollectionItem *>(Node->Source());
    auto *dest = qobject_cast<TSchemaCollectionItem *>(Node->Dest());
    if (!source || !dest)
        return QString();
    QString text;
    for (const TPropInfo *info : GetPropList(source->metaObject())) {
        if (!IsStoredProp(source, *info))
            continue;
        const QString before = source->GetPropValue(info->Name);
        const QString after = dest->GetPropValue(info->Name);
        if (before != after)
            text += QStringLiteral(" [%1: %2 | %3]").arg(info->Name, before, after);
    }
    return text;
}

} // namespace

QStringList SchemaDifferences(TDatabaseSchema *Source, TDatabaseSchema *Dest)
{
    QStringList result;
    std::function<void(TCompareItem *, const QString &)> walk = [&](TCompareItem *Node,
                                                                    const QString &Path) {
        QString path = Path;
        if (auto *item = qobject_cast<TSchemaCollectionItem *>(Node->GetObject()))
            path += u'/' + item->GetSchemaClassName() + u' ' + item->GetName() +
                    (Node->Source() && Node->Dest() ? QString()
                     : Node->Source()               ? QStringLiteral(" (only before)")
                                                    : QStringLiteral(" (only after)"));
        if (!Node->Equal())
            result.append(path + PropertyDifferences(Node));
        for (int i = 0; i < Node->ItemCount(); ++i)
            walk(Node->Items()->at(i), path);
    };
    TCompareSchema root(Source, Dest);
    walk(&root, QString());
    return result;
}
