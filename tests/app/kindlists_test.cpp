// Every list of object kinds that the program shows takes its kinds, their
// order and their captions from the schema kinds table, and the parts of a
// table from the table parts table: the groups of the schema tree window and
// a table's part nodes in it, the object-kind tree, the object tree of the
// documentation dialog and the rows of the statistics dialog.
#include "pagesfixture.h"

#include "app/common/objectkinds.h"
#include "app/pages/objects/schemalistprops.h"
#include "app/reports/schemareportform.h"
#include "app/schematools/statistics.h"
#include "app/shell/mainwindow.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/sequence.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"

#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

namespace {

class TKindLists : public TPagesFixture
{
protected:
    template <class TKind>
    static QStringList KindCaptions(const QList<const TKind *> &Kinds, TSchemaKindList List)
    {
        QStringList captions;
        for (const TKind *kind : Kinds)
            captions << kind->Places[List].Caption;
        return captions;
    }

    // The captions the kinds table gives a list, in the list's order.
    static QStringList TableCaptions(TSchemaKindList List)
    {
        return KindCaptions(SchemaKindsOfList(List), List);
    }

    // The captions the table parts table gives a list, in the list's order.
    static QStringList PartCaptions(TSchemaKindList List)
    {
        return KindCaptions(TablePartKindsOfList(List), List);
    }

    // The tables' caption in a list.
    static QString TablesCaption(TSchemaKindList List)
    {
        for (const TSchemaObjectKind &kind : SchemaObjectKinds())
            if (kind.ItemClass == &TTableDefinition::staticMetaObject)
                return kind.Places[List].Caption;
        return {};
    }

    static const TSchemaTreeNode *ChildOf(const TSchemaTreeNode *Node, const QString &Caption)
    {
        for (const auto &child : Node->Children)
            if (child->Caption == Caption)
                return child.get();
        return nullptr;
    }

    static QStringList Captions(const TSchemaTreeNode *Node)
    {
        QStringList captions;
        for (const auto &child : Node->Children)
            captions << child->Caption;
        return captions;
    }
};

} // namespace

TEST_F(TKindLists, EachListShowsTheTablesKindsInItsOrderWithItsCaptions)
{
    // Every list shows kinds and table parts, and none twice.
    for (const TSchemaKindList list :
         {sklSchemaTree, sklKindTree, sklDocumentation, sklStatistics}) {
        for (const QStringList &captions : {TableCaptions(list), PartCaptions(list)}) {
            EXPECT_FALSE(captions.isEmpty()) << list;
            EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size())
                << list;
        }
    }

    // The schema tree: the diagrams' group, then one group per kind.
    const TSchemaTree *tree = FWindow->SchemaTreeView()->Model();
    ASSERT_TRUE(tree->RootNode());
    EXPECT_EQ(Captions(tree->RootNode()),
              QStringList(SDiagramsNode) + TableCaptions(sklSchemaTree));

    // A table's node in the schema tree: one node per part, each naming
    // and picturing the part's collection as the parts table does.
    TTableDefinition *table = Schema()->GetTableDefs()->Add();
    table->SetName(QStringLiteral("Orders"));
    QTreeView schemaView;
    TSchemaTree schemaTree(&schemaView);
    schemaTree.BuildSchemaTree(Schema(), 0);
    TSchemaTreeNode *tableNode = schemaTree.FindNode(table);
    ASSERT_TRUE(tableNode);
    schemaTree.FetchParts(tableNode);
    EXPECT_EQ(Captions(tableNode), PartCaptions(sklSchemaTree));
    for (const TTablePartKind &part : TablePartKinds()) {
        const QObject *collection = part.Collection(table);
        EXPECT_EQ(GetObjectKindPluralName(collection), part.PluralName);
        EXPECT_EQ(GetObjectImageIndex(collection), part.CollectionImage);
        EXPECT_EQ(GetItemClassImageIndex(part.ItemClass), part.ItemImage);
    }

    // The object-kind tree: the kinds, then one node per custom-object set;
    // the tables' node holds the parts, in their items' pictures.
    QTreeView view;
    TSchemaTree kinds(&view);
    kinds.BuildObjectKindTree(true);
    const QStringList kindCaptions = TableCaptions(sklKindTree);
    EXPECT_EQ(Captions(kinds.InvisibleRoot()).mid(0, kindCaptions.size()), kindCaptions);
    const TSchemaTreeNode *tables = ChildOf(kinds.InvisibleRoot(), TablesCaption(sklKindTree));
    ASSERT_TRUE(tables);
    EXPECT_EQ(Captions(tables), PartCaptions(sklKindTree));
    const QList<const TTablePartKind *> kindParts = TablePartKindsOfList(sklKindTree);
    for (int i = 0; i < tables->ChildCount() && i < kindParts.size(); ++i)
        EXPECT_EQ(tables->Child(i)->ImageIndex, kindParts[i]->ItemImage) << i;

    // The documentation dialog: the kinds, then the diagram; the parts under
    // the tables.
    TfrmSchemaReport report(FModule.get(), QString(), FWindow.get());
    report.Fill();
    auto *objects = report.findChild<QTreeWidget *>(QStringLiteral("tvObjects"));
    ASSERT_TRUE(objects);
    QStringList documented;
    for (int i = 0; i < objects->topLevelItemCount(); ++i)
        documented << objects->topLevelItem(i)->text(0);
    EXPECT_EQ(documented, TableCaptions(sklDocumentation) + QStringList{"Diagram"});
    const auto documentedTables =
        objects->findItems(TablesCaption(sklDocumentation), Qt::MatchExactly);
    ASSERT_EQ(documentedTables.size(), 1);
    QStringList documentedParts;
    for (int i = 0; i < documentedTables[0]->childCount(); ++i)
        documentedParts << documentedTables[0]->child(i)->text(0);
    EXPECT_EQ(documentedParts, PartCaptions(sklDocumentation));

    // The statistics: the rows of the kinds and of the table parts keep the
    // tables' order among the rows of their own, in the tables' groups.
    QList<TSchemaKindPlace> places;
    for (const TSchemaObjectKind *kind : SchemaKindsOfList(sklStatistics))
        places.append(kind->Places[sklStatistics]);
    for (const TTablePartKind *part : TablePartKindsOfList(sklStatistics))
        places.append(part->Places[sklStatistics]);
    std::stable_sort(
        places.begin(), places.end(),
        [](const TSchemaKindPlace &A, const TSchemaKindPlace &B) { return A.Order < B.Order; });
    QStringList statCaptions;
    for (const TSchemaKindPlace &place : places)
        statCaptions << place.Caption;
    TfrmStatistics statistics;
    statistics.Fill(FModule.get());
    const TDovObjectView *rows = statistics.StatView();
    QStringList shown;
    for (int i = 0; i < rows->Props()->Count(); ++i) {
        TDovPropItem *row = rows->Props()->GetRow(i);
        const qsizetype kind = statCaptions.indexOf(row->Caption());
        if (kind < 0)
            continue;
        shown << row->Caption();
        EXPECT_EQ(row->CategoryName(), places[kind].Group);
    }
    EXPECT_EQ(shown, statCaptions);
}

TEST_F(TKindLists, TheListPagesAreCaptionedByTheirKinds)
{
    for (const QMetaObject *itemClass :
         {&TDomain::staticMetaObject, &TSequence::staticMetaObject}) {
        const TSchemaObjectKind *kind = SchemaObjectKindOf(itemClass);
        ASSERT_TRUE(kind);
        FModule->EditObject(kind->Collection(Schema()), true);
        auto *page = Page<TfrmSchemaListProps>();
        ASSERT_TRUE(page) << kind->PluralName.toStdString();
        EXPECT_EQ(page->windowTitle(), kind->PluralName);
        EXPECT_EQ(PageEditor()->GetCaption(), kind->PluralName);
    }
}
