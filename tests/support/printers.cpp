/*
 * Turns comparison trees and query rows into plain lines of text that a test can compare whole.
 * CompareTreeLines starts a depth-first walk in which each node's line comes before those of its
 * children.
 */
#include "tests/support/printers.h"

#include "schema/model/core/compareitem.h"
#include "schema/model/core/schemaitem.h"

QString SchemaObjectName(TPersistent *Object)
{
    auto *item = qobject_cast<TSchemaCollectionItem *>(Object);
    return item ? item->GetName() : QStringLiteral("-");
}

namespace {

void Describe(const TCompareItem *Node, QStringList &Lines, const QString &Indent)
{
    // The cast result is used unchecked, so GetObject must give a schema item; Source or Dest may
    // be null, and an object only in the source ends in "NAME>-".
    auto *object = qobject_cast<TSchemaCollectionItem *>(Node->GetObject());
    Lines.append(Indent + object->GetSchemaClassName() + u' ' + SchemaObjectName(Node->Source()) +
                 u'>' + SchemaObjectName(Node->Dest()) +
                 (Node->Equal() ? QStringLiteral(" =") : QString()));
    if (Node->Items())
        for (const TCompareItem *child : *Node->Items())
            Describe(child, Lines, Indent + QStringLiteral("  "));
}

} // namespace

QStringList CompareTreeLines(const TCompareItem &Root)
{
    QStringList lines;
    if (Root.Items())
        for (const TCompareItem *node : *Root.Items())
            Describe(node, lines, QString());
    return lines;
}

QStringList RowLines(const QList<QVariantList> &Rows)
{
    QStringList result;
    for (const QVariantList &row : Rows) {
        QStringList values;
        // A null value becomes empty text, so 1, NULL, x gives "1||x", the same as with an empty
        // string.
        for (const QVariant &value : row)
            values.append(value.toString());
        result.append(values.join(u'|'));
    }
    return result;
}
