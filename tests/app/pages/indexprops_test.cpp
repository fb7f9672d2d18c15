// The indexes page and its "Index Fields" dialog: a user's way from the tab
// of a table to the create script, and the dialog's rules for kinds, names,
// expressions and the one primary key of a table.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/pages/tables/indexdialog.h"
#include "app/pages/tables/indexprops.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"

#include "diagram/shapes/tableview.h"
#include "schema/model/objects/indexdefinition.h"
#include "ui/controls/tabcontrol.h"
#include "ui/grids/collectionview.h"
#include "ui/props/nodecollection.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class TIndexPages : public TPagesFixture
{
protected:
    TIndexPages()
    {
        FTable = AddTable(*Schema(), QStringLiteral("ORDERS"),
                          {QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NOTE")},
                          QStringLiteral("ID"));
        bool existed = false;
        FDiagram->AddTableView(FTable, QPoint(40, 40), false, false, existed);
    }
    TfrmIndicesProps *Indexes() const { return Page<TfrmIndicesProps>(); }
    // The indexes tab of the table, as the user opens it from the fields page.
    void OpenIndexesTab()
    {
        FModule->EditObject(FTable->GetFieldDefs(), true);
        Host()->TableTabs()->SetTabIndex(2);
    }
    void Apply()
    {
        Host()->UpdateActions();
        Host()->Action(QStringLiteral("actApply"))->trigger();
    }
    TANodeCollectionItem *Row(int Index) const { return Indexes()->Buffer()->GetItem(Index); }
    QString Value(int Index, const QString &Name) const
    {
        return Row(Index)->GetNode().GetValue(Name);
    }
    // A dialog over a buffered index of the page, as ShowIndexDialog makes it.
    std::unique_ptr<TfrmIndex> Dialog(int Index)
    {
        auto dialog = std::make_unique<TfrmIndex>();
        dialog->Load(FTable, Row(Index));
        return dialog;
    }
    static void SetField(TfrmIndex *Dialog, int Row, const QString &Name)
    {
        QString text = Name;
        Dialog->Grid()->SelectCell(0, Row, true, 0);
        Dialog->Grid()->SetCellText(0, Row, text);
    }
    QString CreateScript()
    {
        const QString file = FTest.Path(QStringLiteral("create.sql"));
        FModule->SaveToFile(file, true);
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        return QString::fromUtf8(script.readAll()).remove(QLatin1Char('\r'));
    }

    TTableDefinition *FTable;
};

} // namespace

TEST_F(TIndexPages, AnIndexIsAddedInTheDialogAppliedAndShownEverywhere)
{
    OpenIndexesTab();
    ASSERT_NE(Indexes(), nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Table: ORDERS - Indexes"));
    ASSERT_EQ(Indexes()->Grid()->GetRowCount(), 1);

    // Add Index opens the dialog: Auto is on and the name follows the fields.
    QString before;
    QString after;
    AnswerModal([&](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmIndex *>(Modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->AutoBox()->isChecked());
        EXPECT_FALSE(dialog->NameEdit()->isEnabled());
        before = dialog->NameEdit()->text();
        dialog->AddField();
        SetField(dialog, 0, QStringLiteral("CODE"));
        const QString named = dialog->NameEdit()->text();
        EXPECT_TRUE(named.contains(QStringLiteral("CODE"))) << named.toStdString();
        QTest::mouseClick(dialog->UniqueIndexBox(), Qt::LeftButton);
        after = dialog->NameEdit()->text();
        Keep(dialog, QStringLiteral("index-dialog.png"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    Indexes()->Action(QStringLiteral("actAddIndex"))->trigger();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_NE(before, after);
    ASSERT_EQ(Indexes()->Grid()->GetRowCount(), 2);
    EXPECT_EQ(FTable->GetIndexDefs()->Count(), 1);
    EXPECT_TRUE(PageEditor()->GetModified());

    Apply();
    ASSERT_EQ(FTable->GetIndexDefs()->Count(), 2);
    TIndexDefinition *index = FTable->GetIndexDefs()->Find(after);
    ASSERT_NE(index, nullptr) << FTable->GetIndexDefs()->GetItem(1)->GetName().toStdString();
    EXPECT_TRUE(index->GetUnique());
    EXPECT_EQ(index->GetFields(), QStringLiteral("CODE"));
    // The tree lists it, the box marks the field and the script creates it.
    FWindow->SchemaTreeView()->RefreshSchemaTree();
    EXPECT_NE(FWindow->SchemaTreeView()->Model()->FindNode(index), nullptr);
    TDiagramTableView *box = FindTableView(FDiagram->GetPage(), QStringLiteral("ORDERS"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->FieldFlags(1).testFlag(TDiagramTableView::vfIndex));
    EXPECT_TRUE(CreateScript().contains(QStringLiteral("CREATE UNIQUE INDEX \"%1\"").arg(after)))
        << CreateScript().toStdString();
    Idle();
    Keep(FWindow.get(), QStringLiteral("index-page.png"));

    // Deleting asks; Cancel brings the row back and the table keeps it.
    Indexes()->Grid()->SelectItem(Row(1));
    Indexes()->Action(QStringLiteral("actDelIndex"))->trigger();
    EXPECT_EQ(Asked.constLast(), SDeleteSelectedIndex);
    EXPECT_EQ(Indexes()->Grid()->GetRowCount(), 1);
    Host()->UpdateActions();
    Host()->Action(QStringLiteral("actCancel"))->trigger();
    EXPECT_EQ(Indexes()->Grid()->GetRowCount(), 2);
    EXPECT_EQ(FTable->GetIndexDefs()->Count(), 2);
}

// A field index without fields, or with a column the table does not have,
// is refused with a message: the dialog stays open and nothing changes.
TEST_F(TIndexPages, AFieldIndexWithoutFieldsIsRefusedAndNothingChanges)
{
    OpenIndexesTab();
    const struct
    {
        const char *Typed;
        QString Message;
    } cases[] = {{"", SIndexNeedsField},
                 {"RATING", QStringLiteral("Field \"RATING\" does not exist in table \"ORDERS\"")}};
    for (const auto &c : cases) {
        QString shown;
        bool stayedOpen = false;
        AnswerModal([&](QWidget *Modal) {
            auto *dialog = qobject_cast<TfrmIndex *>(Modal);
            ASSERT_NE(dialog, nullptr);
            QTimer::singleShot(0, [&shown] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    shown = box->text();
                    box->accept();
                }
            });
            if (*c.Typed) {
                dialog->AddField();
                ClickCell(dialog->Grid(), 0, 0);
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.Typed));
            }
            QTest::mouseClick(dialog->UniqueConstraintBox(), Qt::LeftButton);
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
            stayedOpen = dialog->isVisible();
            dialog->reject();
        });
        Indexes()->Action(QStringLiteral("actAddIndex"))->trigger();
        EXPECT_EQ(shown, c.Message);
        EXPECT_TRUE(stayedOpen) << c.Typed;
        // The new row went with the cancelled dialog; the table is as it was.
        EXPECT_EQ(Indexes()->Grid()->GetRowCount(), 1);
        EXPECT_EQ(FTable->GetIndexDefs()->Count(), 1);
    }
}

// Firebird sorts a whole index one way: the dialog refuses fields of both
// directions with a message and stays open; all of them descending make a
// descending index.
TEST_F(TIndexPages, OnFirebirdTheFieldsOfAnIndexSortOneWay)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("Firebird")));
    OpenIndexesTab();
    QString shown;
    bool stayedOpen = false;
    AnswerModal([&](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmIndex *>(Modal);
        ASSERT_NE(dialog, nullptr);
        dialog->AddField();
        SetField(dialog, 0, QStringLiteral("CODE"));
        dialog->AddField();
        SetField(dialog, 1, QStringLiteral("NOTE"));
        ClickCell(dialog->Grid(), 1, 0);
        TickProperty(dialog->ObjectView(), QStringLiteral("Descending"));
        QTimer::singleShot(0, [&shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        stayedOpen = dialog->isVisible();
        ClickCell(dialog->Grid(), 1, 1);
        TickProperty(dialog->ObjectView(), QStringLiteral("Descending"));
        Keep(dialog, QStringLiteral("index-dialog-descending.png"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    Indexes()->Action(QStringLiteral("actAddIndex"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("Firebird 3 and later sorts an index in one direction: mark "
                                    "all its fields Descending, or none."));
    EXPECT_TRUE(stayedOpen);
    Apply();
    ASSERT_EQ(FTable->GetIndexDefs()->Count(), 2);
    EXPECT_EQ(FTable->GetIndexDefs()->GetItem(1)->GetDescFields(), QStringLiteral("CODE;NOTE"));
    EXPECT_TRUE(CreateScript().contains(QStringLiteral("CREATE DESCENDING INDEX")))
        << CreateScript().toStdString();
}

TEST_F(TIndexPages, TheDialogStoresKindsAndKeepsOnePrimaryKey)
{
    AddIndex(FTable, QStringLiteral("IX_CODE"), QStringLiteral("CODE"));
    TIndexDefinition *expression = AddIndex(FTable, QStringLiteral("IX_EXPR"), QString());
    expression->SetIndexExpression(QStringLiteral("UPPER(NOTE)"));
    OpenIndexesTab();
    ASSERT_EQ(Indexes()->Buffer()->Count(), 3);
    EXPECT_EQ(Value(0, QStringLiteral("PrimaryKey")), QStringLiteral("True"));

    // An expression text alone opens the dialog in expression mode.
    EXPECT_EQ(Value(2, QStringLiteral("IsExpression")), QStringLiteral("True"));
    auto dialog = Dialog(2);
    EXPECT_TRUE(dialog->ExpressionMode());
    EXPECT_TRUE(dialog->ExpressionBox()->isChecked());
    EXPECT_EQ(dialog->ExpressionEditor()->toPlainText(), QStringLiteral("UPPER(NOTE)"));
    EXPECT_FALSE(dialog->AutoBox()->isChecked());
    EXPECT_FALSE(dialog->OkButton()->isDefault());

    // OK without a change stores nothing.
    dialog = Dialog(1);
    dialog->show();
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(Row(1)->GetNode().Modified);

    // A unique constraint is unique too.
    dialog = Dialog(1);
    dialog->show();
    QTest::mouseClick(dialog->UniqueConstraintBox(), Qt::LeftButton);
    dialog->accept();
    EXPECT_EQ(Value(1, QStringLiteral("UniqueConstraint")), QStringLiteral("True"));
    EXPECT_EQ(Value(1, QStringLiteral("Unique")), QStringLiteral("True"));
    EXPECT_EQ(Value(1, QStringLiteral("DisplayFields")), QStringLiteral("CODE"));

    // A second primary key takes the mark from the first; one kind at a time.
    dialog = Dialog(1);
    dialog->show();
    QTest::mouseClick(dialog->PrimaryKeyBox(), Qt::LeftButton);
    EXPECT_FALSE(dialog->UniqueConstraintBox()->isChecked());
    dialog->accept();
    EXPECT_EQ(Value(1, QStringLiteral("PrimaryKey")), QStringLiteral("True"));
    EXPECT_EQ(Value(1, QStringLiteral("UniqueConstraint")), QStringLiteral("False"));
    EXPECT_EQ(Value(0, QStringLiteral("PrimaryKey")), QStringLiteral("False"));
    Apply();
    EXPECT_EQ(FTable->GetPrimaryKeyFields(), QStringLiteral("CODE"));
    EXPECT_FALSE(FTable->GetIndexDefs()->GetItem(0)->GetPrimaryKey());
    EXPECT_EQ(FTable->GetIndexDefs()->GetItem(2)->GetIndexExpression(),
              QStringLiteral("UPPER(NOTE)"));
}
