/*
 * Turns the comparison tree of two schemas into lines of text, so that a failing test can show
 * where they part. The walk starts at a root built on both schemas, goes depth first, hands the
 * path of kinds and names down to the children, and reports an unequal node before what lies below
 * it. SchemaDifferences collects the lines of that walk; the property texts at their ends come
 * from ForEachDifferingProperty, which also works alone on a single node.
 */
#include "tests/support/schemadifferences.h"

#include "rtl/objects/typinfo.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaitem.h"

#include <functional>

void ForEachDifferingProperty(TCompareItem *Node,
                              const std::function<void(const QString &Name, const QString &Before,
                                                       const QString &After)> &Visit)
{
    auto *source = qobject_cast<TSchemaCollectionItem *>(Node->Source());
    auto *dest = qobject_cast<TSchemaCollectionItem *>(Node->Dest());
    // A node with one side missing has no pair of texts to compare, so it ends here without a
    // visit.
    if (!source || !dest)
        return;
    // The source decides which properties count; the destination is read under the same names.
    for (const TPropInfo *info : GetPropList(source->metaObject())) {
        if (!IsStoredProp(source, *info))
            continue;
        const QString before = source->GetPropValue(info->Name);
        const QString after = dest->GetPropValue(info->Name);
        if (before != after)
            Visit(info->Name, before, after);
    }
}

namespace {

QString PropertyDifferences(TCompareItem *Node)
{
    QString text;
    ForEachDifferingProperty(Node,
                             [&](const QString &Name, const QString &Before, const QString &After) {
                                 text += QStringLiteral(" [%1: %2 | %3]").arg(Name, Before, After);
                             });
    return text;
}

} // namespace

void ForEachDifference(TDatabaseSchema *Source, TDatabaseSchema *Dest,
                       const std::function<void(TCompareItem *Node, const QString &Line)> &Visit)
{
    std::function<void(TCompareItem *, const QString &)> walk = [&](TCompareItem *Node,
                                                                    const QString &Path) {
        QString path = Path;
        // A node whose object is no collection item adds nothing, and its children continue the
        // parent's path.
        if (auto *item = qobject_cast<TSchemaCollectionItem *>(Node->GetObject()))
            path += u'/' + item->GetSchemaClassName() + u' ' + item->GetName() +
                    (Node->Source() && Node->Dest() ? QString()
                     : Node->Source()               ? QStringLiteral(" (only before)")
                                                    : QStringLiteral(" (only after)"));
        if (!Node->Equal())
            Visit(Node, path + PropertyDifferences(Node));
        // Children are walked below equal nodes too, so the walk does not rely on a parent
        // reflecting its children.
        for (int i = 0; i < Node->ItemCount(); ++i)
            walk(Node->Items()->at(i), path);
    };
    // The root dies with this call, so Visit must not keep the node it is given.
    TCompareSchema root(Source, Dest);
    walk(&root, QString());
}

QStringList SchemaDifferences(TDatabaseSchema *Source, TDatabaseSchema *Dest)
{
    QStringList result;
    ForEachDifference(Source, Dest,
                      [&](TCompareItem *, const QString &Line) { result.append(Line); });
    return result;
}
