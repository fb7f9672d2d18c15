// The real main window over a new document (SQLite profile), shown
// off-screen, for the object editor host and its pages; the questions of the
// document module are answered by the test and recorded.
#pragma once

#include "apptest.h"
#include "tests/support/answermodal.h"
#include "tests/support/testpaths.h"

#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/pages/objecteditor.h"
#include "app/pages/tables/fieldprops.h"
#include "app/shell/mainwindow.h"

#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

class TPagesFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadEngineProfiles(&ProfileOwner, TestPaths::Dbdefs()); }
    static void TearDownTestSuite() { FreeEngineProfiles(&ProfileOwner); }

    TPagesFixture()
    {
        FWindow = std::make_unique<TfrmSchemaEditor>(FModule.get(),
                                                     QStringList{QStringLiteral("DovOrvane")});
        FModule->OnAsk = [this](QMessageBox::Icon, const QString &Text,
                                QMessageBox::StandardButtons) {
            Asked.append(Text);
            return Answer;
        };
        FWindow->resize(1000, 700);
        FWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
        QApplication::setActiveWindow(FWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
        CloseStartPage(FModule.get());
        FDiagram = qobject_cast<TfrmDiagram *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmDiagram>()));
    }
    ~TPagesFixture() override
    {
        FModule->OnAsk = [](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        // A page left with invalid edits would stop the close with its error.
        Pages()->CloseAll(false);
        FWindow->close();
    }

    TDatabaseSchema *Schema() const { return FModule->DatabaseSchema(); }
    TfrmObjectEditor *Host() const { return FWindow->ObjectEditor(); }
    TDovEditorList *Pages() const { return FModule->ObjectEditors(); }
    TDovEditor *PageEditor() const { return Host()->GetPageEditor(); }
    template <class T> T *Page() const
    {
        return PageEditor() ? qobject_cast<T *>(PageEditor()->GetForm()) : nullptr;
    }
    // A new table added as a user adds one, which opens its fields page.
    TTableDefinition *NewTable()
    {
        TTableDefinition *table = Schema()->GetTableDefs()->Add();
        FModule->AddNewObject(table, true);
        return table;
    }
    void Idle() { QTest::qWait(20); }
    // Keeps a picture of the widget in ORVANE_GRAB_DIR when it is set.
    void Keep(QWidget *Widget, const QString &Name)
    {
        const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
        if (!folder.isEmpty())
            Widget->grab().save(QDir(folder).filePath(Name));
    }
    // Clicks a cell of a grid or an object view.
    static void ClickCell(TDovGridView *View, int Col, int Row)
    {
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {},
                          View->GetCellRect(Col, Row, true).center());
    }
    // Replaces the text of the cell being edited and applies it with Enter.
    static void ReplaceText(const QString &Text)
    {
        QWidget *editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(editor, Text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The row of a property in an object view; -1 while it is hidden.
    static int ShownRow(const TDovObjectView *View, const QString &Name)
    {
        return int(View->Props()->VisibleItems().indexOf(View->Props()->FindItem(Name)));
    }
    // Sets a property as the user does: scrolled to, a click on its value, the
    // text typed over, Enter.
    static void TypeProperty(TDovObjectView *View, const QString &Name, const QString &Value)
    {
        const int row = ShownRow(View, Name);
        ASSERT_GE(row, 0) << Name.toStdString() << " is not shown";
        View->ScrollToCell(1, row);
        ClickCell(View, 1, row);
        ReplaceText(Value);
    }
    // Ticks a True/False property as the user does: a click on its box.
    static void TickProperty(TDovObjectView *View, const QString &Name)
    {
        const int row = ShownRow(View, Name);
        ASSERT_GE(row, 0) << Name.toStdString() << " is not shown";
        View->ScrollToCell(1, row);
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {},
                          View->GetCellRect(1, row, true).topLeft() + QPoint(8, 8));
    }
    // Answers the next modal window that opens; an answer still waiting ends
    // with the test.
    void AnswerModal(std::function<void(QWidget *)> Answer)
    {
        ::AnswerModal(&FAnswers, std::move(Answer));
    }

    static inline TComponent ProfileOwner{nullptr};
    TTestProfile FTest;
    std::unique_ptr<TdmSchema> FModule =
        std::make_unique<TdmSchema>(FTest.Profile.get(), FTest.Passwords());
    std::unique_ptr<TfrmSchemaEditor> FWindow;
    TfrmDiagram *FDiagram = nullptr;
    QStringList Asked;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;
    QObject FAnswers;
};
