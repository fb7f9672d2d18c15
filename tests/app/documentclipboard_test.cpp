// Tables, views and lines copied from the diagram of one open document and
// pasted into the diagram of another, through the real windows with the keys
// and the pop-up menu a user takes: a pasted box shows the table of its name
// in the target, a line the relationship of its tables there, and what the
// target lacks is not pasted and is warned of. The target's schema is never
// changed by a paste.
#include "apptest.h"
#include "tests/support/answermodal.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/document/editactionlist.h"
#include "app/document/editactions.h"
#include "app/shell/mainwindow.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/view/diagramclipboard.h"
#include "diagram/view/diagramcontrol.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One open document: its module, main window and diagram editor.
struct TOpenDocument
{
    explicit TOpenDocument(TDovAppProfile *Profile)
        : Module(std::make_unique<TdmSchema>(Profile)),
          Window(std::make_unique<TfrmSchemaEditor>(Module.get(),
                                                    QStringList{QStringLiteral("DovOrvane")}))
    {
        Module->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        Window->resize(900, 650);
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        CloseStartPage(Module.get());
        Form = qobject_cast<TfrmDiagram *>(
            Module->DocumentEditors()->FindForm(EditorFormClass<TfrmDiagram>()));
        View()->OnWarning = [this](const QString &Text) { Warnings.append(Text); };
    }
    ~TOpenDocument() { Window->close(); }

    TDatabaseSchema &Schema() const { return *Module->DatabaseSchema(); }
    TDiagramControl *View() const { return Form->DiagramControl(); }
    TDiagramPage *Page() const { return Form->GetPage(); }

    TDiagramTableView *Place(const QString &Table, QPoint At)
    {
        bool existed = false;
        return qobject_cast<TDiagramTableView *>(
            Form->AddTableView(Schema().FindTable(Table), At, false, false, existed));
    }
    TDiagramRelation *Line(const QString &Relationship)
    {
        bool existed = false;
        return Form->AddRelationLine(Schema().GetRelationships()->Find(Relationship), existed);
    }

    // Brings the window forward and gives its diagram the keyboard.
    void Focus() const
    {
        QApplication::setActiveWindow(Window.get());
        View()->setFocus();
        QApplication::processEvents();
    }
    // The shapes of the page: "table" for a box, "detail>master:relationship"
    // for a line, each with the schema object it shows in this document.
    QStringList Shapes() const
    {
        QStringList shapes;
        for (int i = 0; i < Page()->GetObjectCount(); ++i) {
            TDiagramObject *shape = Page()->GetObject(i);
            if (auto *box = qobject_cast<TDiagramTableView *>(shape)) {
                TTableDefinition *table = box->GetTable();
                shapes << (table && table->GetSchema() == &Schema() ? table->GetName()
                                                                     : QStringLiteral("?"));
            } else if (auto *line = qobject_cast<TDiagramRelation *>(shape)) {
                TRelationship *relationship = line->GetRelationship();
                shapes << line->GetSrcTableView()->GetTableName() + u'>' +
                              line->GetDestTableView()->GetTableName() + u':' +
                              (relationship ? relationship->GetDetailTableName() + u'>' +
                                                  relationship->GetMasterTableName()
                                            : QStringLiteral("none"));
            }
        }
        return shapes;
    }
    // The schema as a script would show it: tables with their fields, and
    // the relationships.
    QString SchemaFacts() const
    {
        QStringList facts;
        for (int i = 0; i < Schema().GetTableDefs()->Count(); ++i) {
            TTableDefinition *table = Schema().GetTableDefs()->GetItem(i);
            QStringList fields;
            for (int f = 0; f < table->GetFieldDefs()->Count(); ++f)
                fields << table->GetFieldDefs()->GetItem(f)->GetName();
            facts << table->GetName() + u'(' + fields.join(u',') + u')';
        }
        for (int i = 0; i < Schema().GetRelationships()->Count(); ++i) {
            TRelationship *relationship = Schema().GetRelationships()->GetItem(i);
            facts << relationship->GetName() + u':' + relationship->GetDetailTableName() + u'>' +
                         relationship->GetMasterTableName();
        }
        return facts.join(u' ');
    }

    std::unique_ptr<TdmSchema> Module;
    std::unique_ptr<TfrmSchemaEditor> Window;
    TfrmDiagram *Form = nullptr;
    QStringList Warnings;
};

class DocumentClipboardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    DocumentClipboardTest()
    {
        Source.Module->SetTargetDB(QStringLiteral("Firebird"));
        Target.Module->SetTargetDB(QStringLiteral("Firebird"));
        QGuiApplication::clipboard()->clear();
    }

    // The shop of the source: customers, their orders (a foreign key to the
    // customers) and a view of the orders, all on its page with the line.
    void BuildSource()
    {
        AddTable(Source.Schema(), QStringLiteral("CUSTOMER"),
                 {QStringLiteral("ID"), QStringLiteral("REGION")}, QStringLiteral("ID"));
        AddTable(Source.Schema(), QStringLiteral("ORDERS"),
                 {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")}, QStringLiteral("ID"));
        AddForeignKey(Source.Schema(), QStringLiteral("FK_ORDERS_CUSTOMER"),
                      QStringLiteral("ORDERS"), QStringLiteral("CUSTOMER"),
                      QStringLiteral("CUSTOMER_ID"));
        AddView(Source.Schema(), QStringLiteral("BIG_ORDERS"),
                QStringLiteral("CREATE VIEW BIG_ORDERS AS SELECT ID FROM ORDERS"));
        Source.Place(QStringLiteral("CUSTOMER"), {40, 40});
        Source.Place(QStringLiteral("ORDERS"), {300, 40});
        Source.Place(QStringLiteral("BIG_ORDERS"), {300, 300});
        ASSERT_NE(Source.Line(QStringLiteral("FK_ORDERS_CUSTOMER")), nullptr);
        ASSERT_EQ(Source.Shapes(),
                  QStringList({"CUSTOMER", "ORDERS", "BIG_ORDERS",
                               "ORDERS>CUSTOMER:ORDERS>CUSTOMER"}));
    }

    // Selects every shape of the source's page and copies them with the
    // keys a user presses.
    void CopyAllFromSource()
    {
        Source.Focus();
        QTest::keyClick(Source.View(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(Source.View()->GetSelectionCount(), Source.Page()->GetObjectCount());
        QTest::keyClick(Source.View(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(Target.View()->CanPaste());
    }

    // Pastes into the target with Ctrl+V, the mouse over its page.
    void PasteIntoTarget()
    {
        Target.Focus();
        QCursor::setPos(Target.View()->viewport()->mapToGlobal(QPoint(30, 30)));
        QTest::keyClick(Target.View(), Qt::Key_V, Qt::ControlModifier);
    }

    // Pastes into the target through its pop-up menu, Edit > Paste.
    void PasteIntoTargetByMenu()
    {
        Target.Focus();
        const QPoint at(30, 30);
        QCursor::setPos(Target.View()->viewport()->mapToGlobal(at));
        ChooseFromDiagramPopupMenu(Target.Form, at, QStringLiteral("Edit"),
                                   Target.Module->EditActions()->actEditPaste);
        QApplication::processEvents();
    }

    static inline TComponent ProfileOwner{nullptr};
    TTestProfile FTest;
    TOpenDocument Source{FTest.Profile.get()};
    TOpenDocument Target{FTest.Profile.get()};
};

// The target holds tables of the same names (with other fields): the boxes
// show the target's own tables and the line the target's own foreign key,
// and the target's schema stays as it was.
TEST_F(DocumentClipboardTest, BoxesShowTheTargetsTablesOfTheirNames)
{
    BuildSource();
    AddTable(Target.Schema(), QStringLiteral("ORDERS"),
             {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID"), QStringLiteral("TOTAL")},
             QStringLiteral("ID"));
    AddTable(Target.Schema(), QStringLiteral("CUSTOMER"), {QStringLiteral("ID")},
             QStringLiteral("ID"));
    AddView(Target.Schema(), QStringLiteral("BIG_ORDERS"),
            QStringLiteral("CREATE VIEW BIG_ORDERS AS SELECT ID, TOTAL FROM ORDERS"));
    AddForeignKey(Target.Schema(), QStringLiteral("FK_ORDERS_CUSTOMER"), QStringLiteral("ORDERS"),
                  QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMER_ID"));
    const QString facts = Target.SchemaFacts();
    CopyAllFromSource();
    PasteIntoTarget();
    EXPECT_EQ(Target.Shapes(), QStringList({"CUSTOMER", "ORDERS", "BIG_ORDERS",
                                            "ORDERS>CUSTOMER:ORDERS>CUSTOMER"}));
    EXPECT_TRUE(Target.Warnings.isEmpty()) << Target.Warnings.join(u'\n').toStdString();
    EXPECT_EQ(Target.SchemaFacts(), facts);
    EXPECT_EQ(Source.Shapes().size(), 4);
}

// A line knows its relationship by an ID of the document it was copied
// from: in the target that ID belongs to another relationship, between
// other tables. The pasted line shows the target's foreign key between the
// two boxes, never the other one.
TEST_F(DocumentClipboardTest, ALineShowsTheTargetsRelationshipOfItsTablesNotOneOfTheSameID)
{
    BuildSource();
    TDatabaseSchema &target = Target.Schema();
    AddTable(target, QStringLiteral("CUSTOMER"), {QStringLiteral("ID")}, QStringLiteral("ID"));
    AddTable(target, QStringLiteral("ORDERS"), {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID")},
             QStringLiteral("ID"));
    AddTable(target, QStringLiteral("ITEM"), {QStringLiteral("ID"), QStringLiteral("ORDER_ID")},
             QStringLiteral("ID"));
    TRelationship *orders = AddForeignKey(target, QStringLiteral("FK_ORDERS_CUSTOMER"),
                                          QStringLiteral("ORDERS"), QStringLiteral("CUSTOMER"),
                                          QStringLiteral("CUSTOMER_ID"));
    // The foreign key of the items has the ID that the source's foreign key
    // has there; the one of the orders has another.
    const int sourceID =
        Source.Schema().GetRelationships()->Find(QStringLiteral("FK_ORDERS_CUSTOMER"))->GetItemID();
    AddForeignKey(target, QStringLiteral("FK_ITEM_ORDERS"), QStringLiteral("ITEM"),
                  QStringLiteral("ORDERS"), QStringLiteral("ORDER_ID"))
        ->SetItemID(sourceID);
    ASSERT_NE(orders->GetItemID(), sourceID);
    CopyAllFromSource();
    PasteIntoTarget();
    // The view is not in the target: its box is not pasted, and said so.
    EXPECT_EQ(Target.Shapes(),
              QStringList({"CUSTOMER", "ORDERS", "ORDERS>CUSTOMER:ORDERS>CUSTOMER"}));
    EXPECT_EQ(Target.Warnings, QStringList({SPasteMismatch}));
}

// The target lacks the master table of the foreign key and the view's
// table, and its own ORDERS has no foreign key: only the boxes of tables it
// has are pasted, no line points to nothing, and the target's schema is
// unchanged; undo takes the paste away.
TEST_F(DocumentClipboardTest, WhatTheTargetLacksIsNotPastedAndIsWarnedOf)
{
    BuildSource();
    AddTable(Target.Schema(), QStringLiteral("ORDERS"), {QStringLiteral("ID")},
             QStringLiteral("ID"));
    AddView(Target.Schema(), QStringLiteral("BIG_ORDERS"),
            QStringLiteral("CREATE VIEW BIG_ORDERS AS SELECT ID FROM ORDERS"));
    const QString facts = Target.SchemaFacts();
    CopyAllFromSource();
    PasteIntoTarget();
    EXPECT_EQ(Target.Shapes(), QStringList({"ORDERS", "BIG_ORDERS"}));
    EXPECT_EQ(Target.Warnings, QStringList({SPasteMismatch}));
    EXPECT_EQ(Target.SchemaFacts(), facts);
    QTest::keyClick(Target.View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Target.Shapes().isEmpty());
}

// Edit > Paste of the diagram's pop-up menu pastes into the diagram it
// opened on: the menu, which has the focus while it is open, leaves the edit
// commands working on the diagram.
TEST_F(DocumentClipboardTest, ThePopUpMenuPastesIntoItsDiagram)
{
    BuildSource();
    AddTable(Target.Schema(), QStringLiteral("CUSTOMER"), {QStringLiteral("ID")},
             QStringLiteral("ID"));
    CopyAllFromSource();
    PasteIntoTargetByMenu();
    EXPECT_EQ(Target.Shapes(), QStringList({"CUSTOMER"}));
    EXPECT_EQ(Target.Warnings, QStringList({SPasteMismatch}));
    // The edit commands follow the focus again once the menu is gone.
    QTest::qWait(20);
    EXPECT_EQ(Target.Module->EditActions()->actEditPaste->GetTargetControl(), nullptr);
}

// A document of another engine takes the boxes of the tables it has by
// name, as one of the same engine does.
TEST_F(DocumentClipboardTest, ADocumentOfAnotherEngineTakesTheBoxesOfItsTables)
{
    BuildSource();
    ASSERT_TRUE(Target.Module->SetTargetDB(QStringLiteral("SQLite")));
    AddTable(Target.Schema(), QStringLiteral("customer"), {QStringLiteral("id")},
             QStringLiteral("id"));
    const QString facts = Target.SchemaFacts();
    CopyAllFromSource();
    PasteIntoTarget();
    EXPECT_EQ(Target.Shapes(), QStringList({"customer"}));
    EXPECT_EQ(Target.Warnings, QStringList({SPasteMismatch}));
    EXPECT_EQ(Target.SchemaFacts(), facts);
    EXPECT_EQ(Target.Schema().GetTargetDB(), QStringLiteral("SQLite"));
}

} // namespace
