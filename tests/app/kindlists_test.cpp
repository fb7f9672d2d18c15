// Every list of object kinds that the program shows takes its kinds, their
// order and their captions from the schema kinds table: the groups of the
// schema tree window, the object-kind tree, the object tree of the
// documentation dialog and the rows of the statistics dialog.
#include "pagesfixture.h"

#include "app/reports/schemareportform.h"
#include "app/schematools/statistics.h"
#include "app/shell/mainwindow.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"
#include "schema/model/core/schemakinds.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"

#include <QTreeView>
#include <QTreeWidget>

namespace {

class TKindLists : public TPagesFixture
{
protected:
    // The captions the table gives a list, in the list's order.
    static QStringList TableCaptions(TSchemaKindList List)
    {
        QStringList captions;
        for (const TSchemaObjectKind *kind : SchemaKindsOfList(List))
            captions << kind->Places[List].Caption;
        return captions;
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
    // Every list shows kinds, and no kind twice.
    for (const TSchemaKindList list :
         {sklSchemaTree, sklKindTree, sklDocumentation, sklStatistics}) {
        const QStringList captions = TableCaptions(list);
        EXPECT_FALSE(captions.isEmpty()) << list;
        EXPECT_EQ(QSet<QString>(captions.begin(), captions.end()).size(), captions.size())
            << list;
    }

    // The schema tree: the diagrams' group, then one group per kind.
    const TSchemaTree *tree = FWindow->SchemaTreeView()->Model();
    ASSERT_TRUE(tree->RootNode());
    EXPECT_EQ(Captions(tree->RootNode()),
              QStringList(SDiagramsNode) + TableCaptions(sklSchemaTree));

    // The object-kind tree: the kinds, then one node per custom-object set.
    QTreeView view;
    TSchemaTree kinds(&view);
    kinds.BuildObjectKindTree(true);
    const QStringList kindCaptions = TableCaptions(sklKindTree);
    EXPECT_EQ(Captions(kinds.InvisibleRoot()).mid(0, kindCaptions.size()), kindCaptions);

    // The documentation dialog: the kinds, then the diagram.
    TfrmSchemaReport report(FModule.get(), QString(), FWindow.get());
    report.Fill();
    auto *objects = report.findChild<QTreeWidget *>(QStringLiteral("tvObjects"));
    ASSERT_TRUE(objects);
    QStringList documented;
    for (int i = 0; i < objects->topLevelItemCount(); ++i)
        documented << objects->topLevelItem(i)->text(0);
    EXPECT_EQ(documented, TableCaptions(sklDocumentation) + QStringList{"Diagram"});

    // The statistics: the kinds' rows keep the table's order among the rows
    // of their own, in the table's group.
    TfrmStatistics statistics;
    statistics.Fill(FModule.get());
    const TDovObjectView *rows = statistics.StatView();
    const QStringList statCaptions = TableCaptions(sklStatistics);
    QStringList shown;
    for (int i = 0; i < rows->Props()->Count(); ++i) {
        TDovPropItem *row = rows->Props()->GetRow(i);
        const qsizetype kind = statCaptions.indexOf(row->Caption());
        if (kind < 0)
            continue;
        shown << row->Caption();
        EXPECT_EQ(row->CategoryName(),
                  SchemaKindsOfList(sklStatistics)[kind]->Places[sklStatistics].Group);
    }
    EXPECT_EQ(shown, statCaptions);
}
