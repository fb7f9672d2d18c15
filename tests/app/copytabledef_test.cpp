// The "Copy Table Definition" dialog on a small schema: the source and
// destination trees, the add and remove rules, the question before an item
// of the same name is overwritten, relation ends joining their relationship,
// the message when nothing was added, and a schema file as the source.
#include "pagesfixture.h"
#include "tests/support/choosefile.h"
#include "tests/support/schemabuilder.h"

#include "app/document/diagrameditor.h"
#include "app/schematools/copytabledef.h"
#include "app/tree/schematree.h"
#include "diagram/shapes/schemaloader.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/controls/action.h"

#include <QComboBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// Runs the dialog on a schema built afresh for each test: CUSTOMERS is the destination, ADDRESSES
// the source. A test marks items with Add, reads the pending result from the destination tree with
// DestGroup, then copies with CopyItems or accept and checks the table itself. Adding changes only
// the tree; the schema changes at the copy. Asked collects the messages shown and Answer is the
// reply they get, so a test sets Answer before it copies.
class TCopyTableDefDialog : public TPagesFixture
{
protected:
    TCopyTableDefDialog()
    {
        Dest = AddTable(*Schema(), QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")},
                        QStringLiteral("ID"));
        // NAME is 20 long here and 60 in ADDRESSES, so its size after a copy tells whose
        // definition the field holds. CITY exists in the source only and has no namesake to
        // overwrite.
        AddField(Dest, QStringLiteral("NAME"), ftString, 20);
        Source = AddTable(*Schema(), QStringLiteral("ADDRESSES"), {QStringLiteral("ID")},
                          QStringLiteral("ID"));
        AddField(Source, QStringLiteral("NAME"), ftString, 60);
        AddField(Source, QStringLiteral("CITY"), ftString, 40);
        AddView(*Schema(), QStringLiteral("ALL_CITIES"), QStringLiteral("select 1"));
        Dialog = std::make_unique<TfrmCopyTableDef>(FModule.get(), FWindow.get());
        Dialog->SetTable(Dest);
        Dialog->show();
    }

    // Selects the source nodes of Items and adds them for copying.
    void Add(const QList<QObject *> &Items)
    {
        TSchemaTree *model = Dialog->SourceModel();
        // Without this, items selected by an earlier call would be added again along with the new
        // ones.
        Dialog->SourceTree()->selectionModel()->clearSelection();
        for (QObject *item : Items) {
            TSchemaTreeNode *node = model->FindNode(item);
            // A failed assertion leaves only this helper, before CopySelected runs; the calling
            // test goes on with nothing added.
            ASSERT_TRUE(node);
            Dialog->SourceTree()->selectionModel()->select(
                model->IndexOf(node), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        Dialog->CopySelected();
    }
    // The captions under the destination group Caption, added ones marked "*".
    QStringList DestGroup(const QString &Caption) const
    {
        QStringList captions;
        // The first child of the root is the destination table, and its children are the groups. A
        // caption that matches no group gives an empty list.
        const TSchemaTreeNode *table = Dialog->DestModel()->InvisibleRoot()->Child(0);
        for (const auto &group : table->Children)
            if (group->Caption == Caption)
                for (const auto &child : group->Children)
                    captions.append(child->Caption +
                                    (child->Added ? QStringLiteral("*") : QString()));
        return captions;
    }
    // One string for each top node, its caption and its children's captions, such as
    // "Tables:ADDRESSES,CUSTOMERS". A group without children still gets its colon: "Views:".
    QStringList TopCaptions(const TSchemaTree *Model) const
    {
        QStringList captions;
        for (const auto &node : Model->InvisibleRoot()->Children) {
            QStringList children;
            for (const auto &child : node->Children)
                children.append(child->Caption);
            captions.append(node->Caption + u':' + children.join(u','));
        }
        return captions;
    }

    TTableDefinition *Dest;
    TTableDefinition *Source;
    // Tests replace the dialog to start without pending items or with another destination. An
    // assignment builds the new dialog before the old one is destroyed. As a member of the derived
    // class it goes before the members of the base fixture.
    std::unique_ptr<TfrmCopyTableDef> Dialog;
};

// The cast is unchecked and a missing field has to be expected as null, so a caller that goes on
// to use the field must know that it exists.
TFieldDefinition *FieldOf(TTableDefinition *Table, const QString &Name)
{
    return static_cast<TFieldDefinition *>(Table->GetFieldDefs()->Find(Name));
}

} // namespace

TEST_F(TCopyTableDefDialog, ShowsTheSchemaAndAddsOtherTablesItemsOnce)
{
    EXPECT_TRUE(Dialog->UseCurrentSchema());
    EXPECT_EQ(Dialog->SourceList()->currentText(), SCurrentSchema);
    EXPECT_EQ(Dialog->SourceList()->itemText(1), SOpenSchemaFile);
    // The tables come in order of name: CUSTOMERS was created first but stands second.
    EXPECT_EQ(TopCaptions(Dialog->SourceModel()),
              (QStringList{QStringLiteral("Tables:ADDRESSES,CUSTOMERS"),
                           QStringLiteral("Views:ALL_CITIES")}));
    EXPECT_EQ(DestGroup(QStringLiteral("Fields")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));

    // The same field twice, and a field of the destination table itself.
    Add({FieldOf(Source, QStringLiteral("CITY")), FieldOf(Source, QStringLiteral("NAME"))});
    Add({FieldOf(Source, QStringLiteral("CITY")), FieldOf(Dest, QStringLiteral("ID"))});
    // Four captions, not six: the second CITY and the table's own ID were ignored. NAME stands
    // before CITY, as in ADDRESSES, although CITY was passed first. An added caption carries its
    // source table.
    EXPECT_EQ(DestGroup(QStringLiteral("Fields")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"),
                           QStringLiteral("ADDRESSES.NAME*"), QStringLiteral("ADDRESSES.CITY*")}));
    // From the root: the table, its Fields group, then the fourth field, which is the added
    // ADDRESSES.CITY.
    const QModelIndex added = Dialog->DestModel()->IndexOf(
        Dialog->DestModel()->InvisibleRoot()->Child(0)->Child(0)->Child(3));
    EXPECT_TRUE(added.data(Qt::FontRole).value<QFont>().bold());
    Keep(Dialog.get(), QStringLiteral("copytabledef.png"));

    // Own nodes are only deselected; added ones go.
    QItemSelectionModel *selection = Dialog->DestTree()->selectionModel();
    selection->clearSelection();
    const TSchemaTreeNode *fields = Dialog->DestModel()->InvisibleRoot()->Child(0)->Child(0);
    // Row 0 is the table's own ID, row 2 the added ADDRESSES.NAME; only the second may disappear.
    for (int row : {0, 2})
        selection->select(Dialog->DestModel()->IndexOf(fields->Child(row)),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Dialog->DeleteSelected();
    EXPECT_EQ(DestGroup(QStringLiteral("Fields")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("NAME"),
                           QStringLiteral("ADDRESSES.CITY*")}));
    // Adding and deleting nodes has not touched the table, which still has ID and NAME only.
    EXPECT_EQ(Dest->GetFieldDefs()->Count(), 2);
}

TEST_F(TCopyTableDefDialog, AsksBeforeOverridingAnItemOfTheSameName)
{
    // One answer to the overwrite question and what it must leave behind: the count CopyItems
    // returns, the field names of CUSTOMERS, and the size of its NAME. Yes takes the source's size
    // 60; No keeps 20 and puts the copy beside it as NAME2; Cancel copies nothing.
    struct TCase
    {
        QMessageBox::StandardButton Answer;
        int Copied;
        QStringList Fields;
        int NameSize;
    };
    const QStringList kept{QStringLiteral("ID"), QStringLiteral("NAME")};
    for (const TCase &test :
         {TCase{QMessageBox::Yes, 1, kept, 60},
          TCase{QMessageBox::No, 1, kept + QStringList{QStringLiteral("NAME2")}, 20},
          TCase{QMessageBox::Cancel, 0, kept, 20}}) {
        TFieldDefinition *name = FieldOf(Dest, QStringLiteral("NAME"));
        // Read before the copy, since an overwritten field must keep its identity: with Yes the
        // size changes from 20 to 60 but the ID stays.
        const int id = name->GetItemID();
        Dialog = std::make_unique<TfrmCopyTableDef>(FModule.get(), FWindow.get());
        Dialog->SetTable(Dest);
        Add({FieldOf(Source, QStringLiteral("NAME"))});
        // Cleared just before the copy, so that the check below counts only the questions
        // CopyItems asks.
        Asked.clear();
        Answer = test.Answer;
        EXPECT_EQ(Dialog->CopyItems(), test.Copied);
        EXPECT_EQ(Asked, QStringList{SOverrideItem.arg(QStringLiteral("NAME"))});
        QStringList fields;
        for (int i = 0; i < Dest->GetFieldDefs()->Count(); ++i)
            fields.append(
                static_cast<TFieldDefinition *>(Dest->GetFieldDefs()->Items(i))->GetName());
        EXPECT_EQ(fields, test.Fields) << int(test.Answer);
        EXPECT_EQ(FieldOf(Dest, QStringLiteral("NAME"))->GetSize(), test.NameSize);
        EXPECT_EQ(FieldOf(Dest, QStringLiteral("NAME"))->GetItemID(), id);
        // Puts CUSTOMERS back to ID and NAME with size 20 for the next case. After No, index 2 is
        // NAME2; after Yes, the size has to come down from 60 again.
        if (test.Answer == QMessageBox::No)
            Dest->GetFieldDefs()->Delete(2);
        else
            FieldOf(Dest, QStringLiteral("NAME"))->SetSize(20);
    }
}

TEST_F(TCopyTableDefDialog, NothingToCopyKeepsTheDialogOpen)
{
    Dialog->accept();
    EXPECT_EQ(Asked, QStringList{SNoItemsToCopy});
    EXPECT_TRUE(Dialog->isVisible());

    // Every added item skipped counts as nothing copied.
    Add({FieldOf(Source, QStringLiteral("NAME"))});
    Asked.clear();
    Answer = QMessageBox::Cancel;
    Dialog->accept();
    // Two messages in this order: the question about NAME, answered with Cancel, and then the
    // notice that nothing was copied.
    EXPECT_EQ(Asked, (QStringList{SOverrideItem.arg(QStringLiteral("NAME")), SNoItemsToCopy}));
    EXPECT_TRUE(Dialog->isVisible());

    // Answer is still Cancel, but CITY has no namesake in CUSTOMERS, so it reaches the table and
    // the dialog closes as accepted.
    Add({FieldOf(Source, QStringLiteral("CITY"))});
    Dialog->accept();
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(FieldOf(Dest, QStringLiteral("CITY")));
}

TEST_F(TCopyTableDefDialog, ACopiedRelationEndRebuildsItsRelationship)
{
    AddField(Source, QStringLiteral("CUSTOMER_ID"));
    TRelationship *key =
        AddForeignKey(*Schema(), QStringLiteral("FK_ADDRESSES"), QStringLiteral("ADDRESSES"),
                      QStringLiteral("CUSTOMERS"), QStringLiteral("CUSTOMER_ID"));
    // ORDERS has a CUSTOMER_ID of its own, the field that the copied relation end names as its
    // key.
    TTableDefinition *orders =
        AddTable(*Schema(), QStringLiteral("ORDERS"),
                 {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")}, QStringLiteral("ID"));
    // The fixture's dialog was built before the key and ORDERS existed and has CUSTOMERS as its
    // destination, so a new one is needed.
    Dialog = std::make_unique<TfrmCopyTableDef>(FModule.get(), FWindow.get());
    Dialog->SetTable(orders);
    Add({Source->GetRelations()->Items(0)});
    EXPECT_EQ(DestGroup(QStringLiteral("Relations")).size(), 1);
    EXPECT_EQ(Dialog->CopyItems(), 1);
    ASSERT_EQ(orders->GetRelations()->Count(), 1);
    auto *end = static_cast<TRelation *>(orders->GetRelations()->Items(0));
    TRelationship *relationship = end->GetRelationship();
    ASSERT_TRUE(relationship);
    // The end joins a relationship of its own from ORDERS to the same master.
    EXPECT_NE(relationship, key);
    // The name is made from the detail and the master table, ORDERS and CUSTOMERS, and not taken
    // from FK_ADDRESSES.
    EXPECT_EQ(relationship->GetName(), QStringLiteral("ORDERS_CUSTOMERS"));
    EXPECT_EQ(relationship->GetTable(rsMaster), Dest);
    EXPECT_EQ(relationship->GetTable(rsDetail), orders);
    EXPECT_EQ(end->GetKeyFields(), QStringLiteral("CUSTOMER_ID"));
    // The source keeps its relation end and its relationship; with the new one the schema has two.
    EXPECT_EQ(Source->GetRelations()->Count(), 1);
    EXPECT_EQ(key->GetTable(rsDetail), Source);
    EXPECT_EQ(Schema()->GetRelationships()->Count(), 2);
}

TEST_F(TCopyTableDefDialog, TakesItemsFromASchemaFile)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("other.dbs"));
    {
        // This schema lives only inside the block. It is gone when the dialog opens the file, so
        // what the tree shows can only have been read from disk.
        TDatabaseSchema other;
        TTableDefinition *phones =
            AddTable(other, QStringLiteral("PHONES"), {QStringLiteral("ID")}, QStringLiteral("ID"));
        AddField(phones, QStringLiteral("NUMBER"), ftString, 30);
        other.SaveToFile(fileName);
    }
    // The answer has to be in place before SelectSource, because the modal file dialog holds up
    // that call until it is closed.
    AnswerModal([&fileName](QWidget *Modal) {
        auto *files = qobject_cast<QFileDialog *>(Modal);
        ASSERT_TRUE(files);
        ChooseFile(files, fileName);
    });
    Dialog->SelectSource(1);
    EXPECT_FALSE(Dialog->UseCurrentSchema());
    EXPECT_EQ(Dialog->SourceList()->currentText(), fileName);
    EXPECT_EQ(TopCaptions(Dialog->SourceModel()),
              (QStringList{QStringLiteral("Tables:PHONES"), QStringLiteral("Views:")}));
    TSchemaTreeNode *phones = Dialog->SourceModel()->InvisibleRoot()->Child(0)->Child(0);
    // The next line reads the node's children directly, without the tree being expanded, so they
    // are fetched first.
    Dialog->SourceModel()->FetchParts(phones);
    // The first group is Fields; its second child is NUMBER, after the key field ID.
    auto *number = phones->Child(0)->Child(1)->Object.data();
    Add({number});
    EXPECT_EQ(DestGroup(QStringLiteral("Fields")).last(), QStringLiteral("PHONES.NUMBER*"));
    // The open document stays as it was until OK.
    EXPECT_EQ(Dest->GetFieldDefs()->Count(), 2);
    EXPECT_FALSE(FModule->Modified());
    EXPECT_EQ(Dialog->CopyItems(), 1);
    // The size 30 has come through the saved file and the copy unchanged.
    EXPECT_EQ(FieldOf(Dest, QStringLiteral("NUMBER"))->GetSize(), 30);

    // Back to the open schema, and to the file again without a dialog.
    Dialog->SelectSource(0);
    EXPECT_TRUE(Dialog->UseCurrentSchema());
    EXPECT_EQ(TopCaptions(Dialog->SourceModel()).first(),
              QStringLiteral("Tables:ADDRESSES,CUSTOMERS"));
    // The file chosen above now has an entry of its own, after the current schema at 0 and the
    // open command at 1.
    Dialog->SelectSource(2);
    EXPECT_EQ(TopCaptions(Dialog->SourceModel()).first(), QStringLiteral("Tables:PHONES"));
}

TEST_F(TCopyTableDefDialog, TheDiagramCommandOpensItForTheSelectedTable)
{
    // With the fixture's dialog gone, the window answered below can only be the one the command
    // opens.
    Dialog.reset();
    QString title;
    AnswerModal([&title](QWidget *Modal) {
        title = Modal->windowTitle();
        qobject_cast<QDialog *>(Modal)->reject();
    });
    ASSERT_TRUE(FDiagram);
    FModule->DocumentEditors()->ActivateEditor(FDiagram->GetEditor());
    bool existed = false;
    TDiagramObject *shape = FDiagram->AddTableView(Dest, QPoint(40, 40), false, false, existed);
    FDiagram->DiagramControl()->SelectObject(shape, false);
    // Brings the actions up to date with the new selection before the visibility of the command is
    // checked.
    FDiagram->UpdateActions();
    ASSERT_TRUE(FDiagram->Action(QStringLiteral("actCopyTableDef"))->isVisible());
    // Returns only after the modal dialog has been rejected, so the title is filled in by the time
    // it is compared.
    FDiagram->Action(QStringLiteral("actCopyTableDef"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Copy Table Definition to CUSTOMERS"));
}
