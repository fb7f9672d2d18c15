/*
 * Turns a schema comparison into rows of a tree widget. FillDifferencesTree clears the tree and
 * starts AddNodes, which calls AddNode for each child; AddNode adds the object's row and its
 * differing properties, then goes back to AddNodes for the parts below it. Rows are created first
 * and removed again if nothing turns up beneath them, so unchanged branches disappear from the
 * bottom up.
 */
#include "tools/versions/differencestree.h"

#include "rtl/objects/stringlist.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/schemaitem.h"
#include "schema/model/objects/relationship.h"

#include <QRegularExpression>
#include <QTreeWidget>

namespace {

// The limit leaves out the added dots, so a cut text can take 35 characters.
constexpr int MaxShownLength = 32;

// The property names of both items, sorted, each once.
QStringList MergedPropNames(TSchemaCollectionItem *Source, TSchemaCollectionItem *Dest)
{
    TStringList names;
    for (TSchemaCollectionItem *item : {Source, Dest}) {
        if (item)
            item->GetPropNames(&names);
    }
    QStringList list;
    for (int i = 0; i < names.Count(); ++i)
        list.append(names.Strings(i));
    list.sort(Qt::CaseInsensitive);
    // A property present in both items is collected twice, which would otherwise give two
    // identical rows.
    list.removeDuplicates();
    return list;
}

QTreeWidgetItem *NewRow(QTreeWidgetItem *Parent, QTreeWidget *Tree, const QString &Text, int State)
{
    // A null parent puts the row at the top level of the tree. Either way the new row is owned by
    // the widget or its parent row.
    auto *row = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
    row->setText(0, Text);
    row->setData(0, DifferenceStateRole, State);
    return row;
}

void AddNodes(QTreeWidget *Tree, QTreeWidgetItem *Parent, TCompareItem *Node);

// A row for one compared object; an altered (or unchanged) one keeps its row
// only with differing properties or changed parts below it.
void AddNode(QTreeWidget *Tree, QTreeWidgetItem *Parent, TCompareItem *Node)
{
    // Leaving here drops the relation together with everything below it.
    if (dynamic_cast<TRelation *>(Node->GetObject()))
        return;
    TSchemaCollectionItem *item = Node->GetSchemaItem();
    if (!item)
        return;
    const TCompareAction action = GetCompareAction(Node);
    QTreeWidgetItem *row =
        NewRow(Parent, Tree, item->GetSchemaClassName() + QLatin1Char(' ') + item->GetName(),
               int(action) + 1);
    // The row keeps a plain pointer to the schema item and does not own it, so it is usable only
    // while that item exists.
    row->setData(0, Qt::UserRole, QVariant::fromValue<QObject *>(item));
    // Created and dropped objects are shown as a single row, without their properties or parts.
    if (action != caAlter && action != caNone)
        return;
    if (auto *pair = dynamic_cast<TCompareSchemaItem *>(Node)) {
        TSchemaCollectionItem *source = pair->GetSource();
        TSchemaCollectionItem *dest = pair->GetDest();
        for (const QString &name : MergedPropNames(source, dest)) {
            // A missing side counts as an empty value, so only its counterpart's non-empty
            // properties produce rows.
            const QString old = source ? source->GetPropValue(name) : QString();
            const QString now = dest ? dest->GetPropValue(name) : QString();
            if (old != now)
                NewRow(row, Tree,
                       QStringLiteral("%1: %2 -> %3")
                           .arg(name, ShortenDifferenceText(old), ShortenDifferenceText(now)),
                       2);
        }
    }
    AddNodes(Tree, row, Node);
    // Deleting the item also takes it out of its parent or the tree. The parent makes the same
    // test afterwards, so it sees the reduced child count.
    if (row->childCount() == 0)
        delete row;
}

void AddNodes(QTreeWidget *Tree, QTreeWidgetItem *Parent, TCompareItem *Node)
{
    if (!Node->Items())
        return;
    for (TCompareItem *child : *Node->Items())
        AddNode(Tree, Parent, child);
}

} // namespace

QString ShortenDifferenceText(const QString &Text)
{
    const qsizetype lineEnd = Text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    // A line break always adds the dots, even when the first line is short: "abc" followed by a
    // second line gives "abc...", and a text starting with a break gives just "...".
    if (lineEnd >= 0)
        return Text.left(qMin<qsizetype>(lineEnd, MaxShownLength)) + QStringLiteral("...");
    if (Text.size() > MaxShownLength)
        return Text.left(MaxShownLength) + QStringLiteral("...");
    return Text;
}

void FillDifferencesTree(QTreeWidget *Tree, TCompareItem *Root)
{
    Tree->clear();
    AddNodes(Tree, nullptr, Root);
    // State 0 sets this message apart from rows of compared objects, whose state is the action
    // plus one.
    if (Tree->topLevelItemCount() == 0)
        NewRow(nullptr, Tree, SNoDifferences, 0);
}
