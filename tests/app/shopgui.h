// The main window over a new document, driven as a user drives it: menu
// commands, the fields page's grid and name box, the table's page tabs and
// Apply; the create script written as File > Save As writes it.
#pragma once

#include "pagesfixture.h"

#include "../dbdefs/firebirdtool.h"
#include "tests/support/pgcluster.h"

#include "app/pages/objects/viewprops.h"
#include "app/pages/tables/checkprops.h"
#include "app/pages/tables/fieldprops.h"
#include "app/pages/tables/indexdialog.h"
#include "app/pages/tables/indexprops.h"
#include "app/pages/tables/relationprops.h"
#include "app/pages/tables/relations.h"
#include "app/pages/tables/tableprops.h"
#include "app/schematools/schematest.h"
#include "diagram/dialogs/relationfields.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"
#include "ui/controls/tabcontrol.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/valueeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

class TShopByGui : public TPagesFixture
{
protected:
    // Clicks an item of a menu of the main window's menu bar.
    void MenuCommand(const QString &Menu, const QString &Item)
    {
        ChooseMenuCommand(FWindow.get(), Menu, Item);
        Idle();
    }
    // Clicks a page tab of the table's page.
    void ClickTableTab(int Index)
    {
        TDovTabControl *tabs = Host()->TableTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->TabRect(Index).center());
        Idle();
    }
    // Types into the cell of a grid as the user does: a click, the text, Enter.
    static void TypeCell(TDovGridView *Grid, int Col, int Row, const QString &Text)
    {
        Grid->ScrollToCell(Col, Row);
        ClickCell(Grid, Col, Row);
        ASSERT_NE(qobject_cast<TDovValueEditor *>(QApplication::focusWidget()), nullptr)
            << Text.toStdString();
        ReplaceText(Text);
    }
    static int ColumnOf(TDovCollectionView *Grid, const QString &Name)
    {
        for (int c = 0; c < Grid->GetColCount(); ++c)
            if (Grid->Columns()->GetVisibleColumn(c)->Name() == Name)
                return c;
        return -1;
    }
    TfrmFieldProps *Fields() const { return Page<TfrmFieldProps>(); }
    TDovCollectionView *Grid() const { return Fields()->Grid(); }
    int Column(const char *Name) const { return ColumnOf(Grid(), QString::fromLatin1(Name)); }
    void TypeTableName(const QString &Name)
    {
        QLineEdit *edit = Fields()->NameEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keyClicks(edit, Name);
    }
    // A new field from the page's command, its name typed into its row and
    // its other cells typed as the user types them.
    void NewField(const QString &Name, const QList<std::pair<const char *, QString>> &Cells)
    {
        Fields()->Action(QStringLiteral("actNewField"))->trigger();
        QWidget *editor = QApplication::focusWidget();
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, Name);
        QTest::keyClick(editor, Qt::Key_Return);
        const int row = Grid()->GetRowCount() - 1;
        for (const auto &[column, value] : Cells)
            TypeCell(Grid(), Column(column), row, value);
    }
    using TCells = QList<std::pair<const char *, QString>>;
    // A table from Schema > New Table: its name typed, each field made with
    // its cells typed, the first field made the primary key; applied.
    TTableDefinition *MakeTable(const QString &Name,
                                const QList<std::pair<QString, TCells>> &FieldCells)
    {
        MenuCommand(QStringLiteral("Schema"), QStringLiteral("New Table..."));
        EXPECT_NE(Fields(), nullptr);
        if (!Fields())
            return nullptr;
        TypeTableName(Name);
        for (const auto &[field, cells] : FieldCells)
            NewField(field, cells);
        ClickCell(Grid(), Column("Name"), 0);
        Fields()->Action(QStringLiteral("actPrimaryKey"))->trigger();
        Apply();
        return Schema()->FindTable(Name);
    }
    // Types a line edit's text over as the user does.
    static void TypeLine(QLineEdit *Edit, const QString &Text)
    {
        QTest::mouseClick(Edit, Qt::LeftButton);
        QTest::keySequence(Edit, QKeySequence::SelectAll);
        QTest::keyClicks(Edit, Text);
    }
    // The page of a tab of a table's page: the table opened from its fields
    // and the tab clicked.
    template <class TPage> TPage *TablePage(TTableDefinition *Table, int Tab)
    {
        FModule->EditObject(Table->GetFieldDefs(), true);
        ClickTableTab(Tab);
        return Page<TPage>();
    }
    // A command of a tab's page triggered; False without the page.
    template <class TPage>
    bool RunOnTablePage(TTableDefinition *Table, int Tab, const char *Command)
    {
        TPage *page = TablePage<TPage>(Table, Tab);
        if (page)
            page->Action(QString::fromLatin1(Command))->trigger();
        return page != nullptr;
    }
    // A relationship from the child table's Relations tab: the parent table
    // chosen by typing its name, Auto off, the child key typed into the
    // pairs and, when one is given, the relation name typed into its box;
    // applied.
    void Relate(TTableDefinition *Child, const QString &Parent, const QString &ChildKey,
                const QString &RelationName = QString())
    {
        ASSERT_TRUE(RunOnTablePage<TfrmRelations>(Child, 4, "actNewRelation"));
        auto *relation = Page<TfrmRelationProps>();
        ASSERT_NE(relation, nullptr);
        QComboBox *parent = relation->ParentTableCombo();
        parent->setFocus(Qt::TabFocusReason);
        // A pause, as between two relationships a user makes: the box
        // searches by what was typed within the input interval.
        QTest::qWait(QApplication::keyboardInputInterval());
        QTest::keyClicks(parent, Parent);
        ASSERT_EQ(relation->MasterTable(), Schema()->FindTable(Parent))
            << parent->currentText().toStdString() << " of " << parent->count();
        ASSERT_EQ(relation->Pairs()->Count(), 1);
        // Auto off, the pairs take the child key the user types.
        ASSERT_TRUE(relation->AutoBox()->isChecked());
        QTest::mouseClick(relation->AutoBox(), Qt::LeftButton);
        const int childKey = ColumnOf(relation->Grid(), QStringLiteral("ChildKeyField"));
        TypeCell(relation->Grid(), childKey, 0, ChildKey);
        if (!RelationName.isEmpty())
            TypeLine(relation->ChildNameEdit(), RelationName);
        Apply();
    }
    // An index on one field of the table, from the Indices tab's dialog.
    void AddIndexOn(TTableDefinition *Table, const QString &Field)
    {
        AnswerModal([Field](QWidget *Modal) {
            auto *dialog = qobject_cast<TfrmIndex *>(Modal);
            ASSERT_NE(dialog, nullptr);
            // The window system makes a new dialog the active window; a click
            // into a window not yet active opens no cell editor.
            QApplication::setActiveWindow(dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            dialog->AddField();
            TypeCell(dialog->Grid(), 0, 0, Field);
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(RunOnTablePage<TfrmIndicesProps>(Table, 2, "actAddIndex"));
        // The window system gives the main window back its activation.
        QApplication::setActiveWindow(FWindow.get());
        Apply();
    }
    // A check constraint from the table's Constraints tab.
    void AddCheckOn(TTableDefinition *Table, const QString &Check)
    {
        ASSERT_TRUE(RunOnTablePage<TfrmCheckProps>(Table, 3, "actNewCheck"));
        // The new row's name is being edited: Tab goes on to its check.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), Check);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Apply();
    }
    void Apply()
    {
        Host()->UpdateActions();
        QAction *apply = Host()->Action(QStringLiteral("actApply"));
        ASSERT_TRUE(apply->isEnabled());
        apply->trigger();
    }
    // The create script for an engine, written as File > Save As does.
    QString CreateScript(const QString &Engine)
    {
        FModule->SetTargetDB(Engine);
        const QString file = FTest.Path(Engine + QStringLiteral(".sql"));
        FModule->SaveToFile(file, true);
        return file;
    }
    static QString Run(const QString &Program, const QStringList &Arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(Program, Arguments);
        if (!process.waitForFinished(60000))
            return Program + QStringLiteral(" did not finish");
        const QString output = QString::fromUtf8(process.readAll());
        return process.exitCode() == 0 ? QString() : output;
    }
};
