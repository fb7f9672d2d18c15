// The schema properties page: opened from the Schema menu, its rows written
// on Apply with the rename announced, a refused save that changes nothing,
// custom definitions shown in the defaults before they are saved, defaults
// kept across kinds, a target change that converts types and runs the
// consistency test, Set as Default and the naming hints.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/document/schemaactions.h"
#include "app/options/options.h"
#include "app/pages/objects/schemaprops.h"
#include "app/schematools/schematest.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"

#include "rtl/objects/stringlist.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/objects/fielddefinition.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/grids/valueeditor.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Rows are edited with real clicks and keys here, not by writing cell text, so focus and the
// in-place editor take part. Tests finish an edit with Host()->Apply, or with SaveMessage when
// they need the reason of a refusal.
class TSchemaPropsPage : public TPagesFixture
{
protected:
    // The result is null when the page did not come up, so every test checks it before going on.
    TfrmSchemaProps *Open()
    {
        FModule->Actions()->actSchemaProperties->trigger();
        Idle();
        return Page<TfrmSchemaProps>();
    }
    // The centre of a row's value cell, scrolled into sight.
    static QPoint ValueCell(TDovObjectView *View, const QString &Name)
    {
        // The row number is the item's place among the visible items. A hidden row gives -1, which
        // is recorded as a failure.
        const int row = int(View->Props()->VisibleItems().indexOf(View->Props()->FindItem(Name)));
        EXPECT_GE(row, 0) << Name.toStdString();
        // Scrolling comes first because the rectangle depends on the scroll position; one taken
        // earlier could point at another row.
        View->ScrollToCell(1, row);
        return View->GetCellRect(1, row, true).center();
    }
    static void Click(TDovObjectView *View, const QPoint &At)
    {
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, At);
    }
    // Types a value over a row's value as a user does: a click on the cell,
    // its text selected and typed over, Enter.
    static void Set(TDovObjectView *View, const QString &Name, const QString &Value)
    {
        Click(View, ValueCell(View, Name));
        QWidget *editor = View->Editor();
        // A row that opens no text editor is caught here, before keys are sent to it. Check rows
        // go through Toggle instead.
        ASSERT_TRUE(editor->isVisible()) << Name.toStdString();
        // End, then Shift+Home, selects the whole text, and Delete clears it. An empty Value
        // therefore leaves the row empty, which the test of the missing target relies on.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, Value);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Switches a check row over as a user does: a click on the row, Space.
    static void Toggle(TDovObjectView *View, const QString &Name)
    {
        Click(View, ValueCell(View, Name));
        // Space acts on whichever row is current, so the test first makes sure that the click
        // reached the right one.
        ASSERT_EQ(View->GetCurProp()->Name(), Name);
        QTest::keyClick(View, Qt::Key_Space);
    }
    // Save as Apply does, giving the message of a refusal.
    QString SaveMessage()
    {
        // Save is called on the page editor directly, so a refusal arrives as an exception whose
        // text can be compared. An empty result means the save went through.
        try {
            PageEditor()->Save();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    }
    int KindRow(TfrmSchemaProps *Page, const QString &ObjClass) const
    {
        // Each list entry carries its property set as an object pointer under Qt::UserRole. Kinds
        // are matched by the set's class and not by the text shown, and -1 means there is no such
        // kind.
        for (int i = 0; i < Page->KindList()->count(); ++i)
            if (auto *set = qobject_cast<TDovProperties *>(
                    Page->KindList()->item(i)->data(Qt::UserRole).value<QObject *>());
                set && set->GetObjClass() == ObjClass)
                return i;
        return -1;
    }
    void ShowTab(TfrmSchemaProps *Page, const char *Name)
    {
        QTabWidget *tabs = Page->Tabs();
        // Tabs are found by object name, so neither their order nor their captions matter. An
        // unknown name leaves the current tab as it is.
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == QLatin1String(Name))
                tabs->setCurrentIndex(i);
    }
};

// The first Apply renames the schema and the second changes only the company. A listener is put in
// between, so what it hears belongs to the second alone.
TEST_F(TSchemaPropsPage, ApplyWritesTheRowsAndAnnouncesTheRename)
{
    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Schema: Schema1"));
    EXPECT_EQ(page->SchemaView()->GetValue(QStringLiteral("SchemaID")), Schema()->GetSchemaGUID());
    // The row shows the engine's display name, whereas the schema keeps the plain one. Tests that
    // change the target therefore type the display name.
    EXPECT_EQ(page->SchemaView()->GetValue(QStringLiteral("TargetDB")),
              FindEngineProfile(QStringLiteral("SQLite"))->GetDisplayName());
    // The blanks around the name are dropped on saving: "  Sales " is stored as "Sales".
    Set(page->SchemaView(), QStringLiteral("Name"), QStringLiteral("  Sales "));
    Set(page->SchemaView(), QStringLiteral("Author"), QStringLiteral("Ann"));
    // Toggle only flips the value, so the start value has to be known for the result to mean
    // something.
    ASSERT_TRUE(Schema()->GetEncloseIdentifiersInQuotes());
    Toggle(page->SchemaView(), QStringLiteral("EncloseInQuotes"));
    EXPECT_TRUE(page->GetModified());
    Keep(FWindow.get(), QStringLiteral("schemaprops.png"));
    Host()->Apply();
    EXPECT_EQ(Schema()->GetSchemaName(), QStringLiteral("Sales"));
    EXPECT_EQ(Schema()->GetAuthor(), QStringLiteral("Ann"));
    EXPECT_FALSE(Schema()->GetEncloseIdentifiersInQuotes());
    EXPECT_FALSE(page->GetModified());
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Schema: Sales"));
    // Saving again with the same name and target announces no rename.
    QStringList announced;
    const auto notify = Pages()->OnNotify;
    // The listener notes name changes and passes each call on to the handler that was there, so
    // the application still reacts as usual. It refers to a local list, which is why the old
    // handler is put back right after Apply.
    Pages()->OnNotify = [&announced, notify](QObject *Object, TObjectNotifyKind Kind,
                                             const QString &Prop) {
        if (Kind == nkChanged && Prop == QLatin1String("Name"))
            announced.append(Object->metaObject()->className());
        return notify(Object, Kind, Prop);
    };
    Set(page->SchemaView(), QStringLiteral("Company"), QStringLiteral("Acme"));
    Host()->Apply();
    Pages()->OnNotify = notify;
    EXPECT_EQ(Schema()->GetCompanyName(), QStringLiteral("Acme"));
    EXPECT_TRUE(announced.isEmpty()) << announced.join(u',').toStdString();
    // The tree's root follows the new name.
    const TSchemaTreeNode *root = FWindow->SchemaTreeView()->Model()->FindNode(Schema());
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->Caption.contains(QLatin1String("Sales"))) << root->Caption.toStdString();
}

// A Firebird schema is switched off quoting from its check box, by Space
// and by a click on the box.
TEST_F(TSchemaPropsPage, EncloseInQuotesTogglesBySpaceAndClick)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("Firebird")));
    // The flag is set by hand so that the count of flips starts from True, whatever the change of
    // target left.
    Schema()->SetEncloseIdentifiersInQuotes(true);
    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    TDovObjectView *view = page->SchemaView();
    const QString quotes = QStringLiteral("EncloseInQuotes");
    // The helper clicks the centre of the cell and then presses Space. The value is False
    // afterwards, so the centre click selects the row without flipping it.
    Toggle(view, quotes);
    EXPECT_EQ(view->GetValue(quotes), QStringLiteral("False"));
    const QRect cell = view->GetCellRect(1, view->CurRow(), true);
    // Eight pixels in from the cell's left edge lies on the check box, where a click does flip it.
    // The values run True, False, True and, after the last Space, False, which Apply writes.
    Click(view, QPoint(cell.left() + 8, cell.center().y()));
    EXPECT_EQ(view->GetValue(quotes), QStringLiteral("True"));
    QTest::keyClick(view, Qt::Key_Space);
    Keep(page, QStringLiteral("schemaprops-quotes.png"));
    Host()->Apply();
    EXPECT_FALSE(Schema()->GetEncloseIdentifiersInQuotes());
    EXPECT_EQ(Schema()->GetTargetDB(), QStringLiteral("Firebird"));
}

TEST_F(TSchemaPropsPage, CancelPutsTheRowsBack)
{
    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    Set(page->SchemaView(), QStringLiteral("Author"), QStringLiteral("Ann"));
    // Yes confirms that the edits may be dropped. The author was empty before, so an empty row
    // means the old value is back.
    Answer = QMessageBox::Yes;
    Host()->CancelEdits();
    EXPECT_TRUE(page->SchemaView()->GetValue(QStringLiteral("Author")).isEmpty());
    EXPECT_TRUE(Schema()->GetAuthor().isEmpty());
    EXPECT_FALSE(page->GetModified());
}

TEST_F(TSchemaPropsPage, ARefusedSaveChangesNothing)
{
    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    // The author and the custom definition are valid edits made before the bad ones. If a save
    // wrote as it went, they would show up in the schema after the refusal.
    Set(page->SchemaView(), QStringLiteral("Author"), QStringLiteral("Ann"));
    page->CustomPropsMemo()->setPlainText(QStringLiteral("Table.Pages=Integer"));
    // Three blanks count as an empty name, since the name is trimmed before it is checked.
    Set(page->SchemaView(), QStringLiteral("Name"), QStringLiteral("   "));
    EXPECT_EQ(SaveMessage(), SSchemaNameEmpty);
    // The name is put right first, or the second save would stop at it again and never reach the
    // missing target.
    Set(page->SchemaView(), QStringLiteral("Name"), QStringLiteral("Sales"));
    Set(page->SchemaView(), QStringLiteral("TargetDB"), QString());
    EXPECT_EQ(SaveMessage(), SSelectTargetDatabase);
    EXPECT_EQ(Schema()->GetSchemaName(), QStringLiteral("Schema1"));
    EXPECT_TRUE(Schema()->GetAuthor().isEmpty());
    EXPECT_EQ(Schema()->GetCustomProps()->Count(), 0);
    // The page stays modified after a refusal, so the user can correct the edits and save again.
    EXPECT_TRUE(page->GetModified());
}

TEST_F(TSchemaPropsPage, TypedCustomDefinitionsAndEditedDefaultsShowBeforeTheSave)
{
    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    page->CustomPropsMemo()->setFocus();
    // The definition reads as kind, property, type and default: tables get an integer Pages that
    // starts at 10. The defaults view must show that 10 while the schema still has no custom
    // definition.
    QTest::keyClicks(page->CustomPropsMemo(), QStringLiteral("Table.Pages=Integer(Default:10)"));
    ShowTab(page, "tsDefaultValues");
    const int tables = KindRow(page, QStringLiteral("Table"));
    ASSERT_GE(tables, 0);
    page->KindList()->setCurrentRow(tables);
    EXPECT_EQ(page->DefaultsView()->GetValue(QStringLiteral("Pages")), QStringLiteral("10"));
    Set(page->DefaultsView(), QStringLiteral("TypePrefix"), QStringLiteral("T_"));
    const int fields = KindRow(page, QStringLiteral("Field"));
    ASSERT_GE(fields, 0);
    // Going to another kind and back shows that the prefix typed for tables is kept by the page
    // and not lost with the view's rows.
    page->KindList()->setCurrentRow(fields);
    page->KindList()->setCurrentRow(tables);
    EXPECT_EQ(page->DefaultsView()->GetValue(QStringLiteral("TypePrefix")), QStringLiteral("T_"));
    page->KindList()->setCurrentRow(fields);
    // The edits of a kind no longer shown still count.
    EXPECT_TRUE(page->GetModified());
    Host()->Apply();
    EXPECT_EQ(Schema()->GetCustomProps()->Count(), 1);
    // The default has to arrive in two places: the module's property set, which new objects take
    // it from, and the schema's own default values.
    TDovProperties *set = FModule->PropertySets()->FindByObjClass(QStringLiteral("Table"));
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->GetDefaultsText().contains(QLatin1String("TypePrefix=T_")))
        << set->GetDefaultsText().toStdString();
    EXPECT_TRUE(Schema()->GetDefaultValues()->Text().contains(QLatin1String("TypePrefix=T_")));
    // A new table takes the saved default.
    EXPECT_EQ(NewTable()->GetTypePrefix(), QStringLiteral("T_"));
}

TEST_F(TSchemaPropsPage, ATargetChangeConvertsTypesAndRunsTheTest)
{
    const TEngineProfilePtr sqlite = FindEngineProfile(QStringLiteral("SQLite"));
    const TEngineProfilePtr firebird = FindEngineProfile(QStringLiteral("Firebird"));
    TStringList types;
    sqlite->GetSQLFieldTypes(&types, true);
    // The type is searched for and not named, so the test follows the engines' type lists. The
    // loop stops at the first SQLite type that Firebird lacks, and the assertion stops the test if
    // there is none.
    QString foreign;
    for (int i = 0; i < types.Count() && foreign.isEmpty(); ++i)
        if (!firebird->IsSQLTypeSupported(types.Strings(i)))
            foreign = types.Strings(i);
    ASSERT_FALSE(foreign.isEmpty());
    TTableDefinition *table = AddKeyedTable(*Schema(), QStringLiteral("Book"));
    TFieldDefinition *field = AddField(table, QStringLiteral("Body"), ftString);
    field->SetSQLFieldType(foreign);

    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    Set(page->SchemaView(), QStringLiteral("TargetDB"), firebird->GetDisplayName());
    Answer = QMessageBox::Yes;
    // Earlier questions are cleared, so the one found below was asked by this Apply.
    Asked.clear();
    Host()->Apply();
    EXPECT_EQ(Schema()->GetTargetDB(), QStringLiteral("Firebird"));
    EXPECT_TRUE(Asked.contains(SConvertDataTypes));
    EXPECT_TRUE(firebird->IsSQLTypeSupported(field->GetSQLFieldType()))
        << field->GetSQLFieldType().toStdString();
    // The cast gives null when the test's form was not opened. The last check wants it to be the
    // active document as well, so that the user sees the findings.
    auto *test = qobject_cast<TfrmSchemaTest *>(
        FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmSchemaTest>()));
    ASSERT_TRUE(test);
    EXPECT_EQ(test->Tester()->GetSchema(), Schema());
    EXPECT_EQ(FModule->DocumentEditors()->GetActiveEditor()->GetForm(), test);
}

// A UUID of PostgreSQL, which Firebird lacks, becomes a column that holds
// its text.
TEST_F(TSchemaPropsPage, ATargetChangeGivesAUuidTheLengthOfItsText)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
    TTableDefinition *table = AddKeyedTable(*Schema(), QStringLiteral("Book"));
    TFieldDefinition *field = AddField(table, QStringLiteral("Tag"), ftGuid, 0);
    field->SetSQLFieldType(QStringLiteral("UUID"));

    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    Set(page->SchemaView(), QStringLiteral("TargetDB"),
        FindEngineProfile(QStringLiteral("Firebird"))->GetDisplayName());
    Answer = QMessageBox::Yes;
    Host()->Apply();
    EXPECT_EQ(field->GetSQLFieldType(), QStringLiteral("CHAR"));
    // A UUID written as text has 32 hexadecimal digits and 4 hyphens, 36 characters. The field
    // starts with size 0, so the length comes from the conversion.
    EXPECT_EQ(field->GetSize(), 36);
}

// Switching the target engine takes out the properties of the engine left
// (the defaults the designer gave a column, a key and a view), which the new
// one neither writes nor reads back; the new engine's own and the user's
// other properties stay.
TEST_F(TSchemaPropsPage, ATargetSwitchLeavesNoPropertyOfTheEngineLeft)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
    TTableDefinition *table = AddKeyedTable(*Schema(), QStringLiteral("Book"));
    // Item 0 of the fields is the key column of the new table, and item 0 of the indexes is its
    // key.
    TFieldDefinition *id = table->GetFieldDefs()->GetItem(0);
    // The three properties stand for three cases: IdentityCycle belongs to the engine left and
    // goes, Stored is one that SQLite has too and stays, and Shelf is the user's own and stays.
    id->SetPropValue(QStringLiteral("IdentityCycle"), QStringLiteral("False"));
    id->SetPropValue(QStringLiteral("Stored"), QStringLiteral("False"));
    id->SetPropValue(QStringLiteral("Shelf"), QStringLiteral("kept"));
    TIndexDefinition *key = table->GetIndexDefs()->GetItem(0);
    key->SetPropValue(QStringLiteral("Deferrable"), QStringLiteral("False"));
    key->SetPropValue(QStringLiteral("InitiallyDeferred"), QStringLiteral("False"));
    TTableDefinition *view = AddView(*Schema(), QStringLiteral("Shelf"),
                                     QStringLiteral("CREATE VIEW Shelf AS SELECT 1"));
    view->SetPropValue(QStringLiteral("Materialized"), QStringLiteral("False"));

    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    Set(page->SchemaView(), QStringLiteral("TargetDB"),
        FindEngineProfile(QStringLiteral("SQLite"))->GetDisplayName());
    Answer = QMessageBox::Yes;
    Host()->Apply();
    ASSERT_EQ(Schema()->GetTargetDB(), QStringLiteral("SQLite"));
    // What remains keeps its order, one property to a line. The text is trimmed because only the
    // line end between the two matters here.
    EXPECT_EQ(id->GetProps()->Text().trimmed(), QStringLiteral("Stored=False\r\nShelf=kept"));
    EXPECT_EQ(key->GetProps()->Text().trimmed(), QString());
    EXPECT_EQ(view->GetProps()->Text().trimmed(), QString());
}

TEST_F(TSchemaPropsPage, AnEmptySchemaChangesTargetWithoutQuestionOrTest)
{
    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    Set(page->SchemaView(), QStringLiteral("TargetDB"),
        FindEngineProfile(QStringLiteral("PostgreSQL"))->GetDisplayName());
    // The list is cleared after the row is set, so it covers the save caused by the change of tab.
    Asked.clear();
    // Leaving the tab saves the new target first.
    ShowTab(page, "tsDefaultValues");
    EXPECT_EQ(Schema()->GetTargetDB(), QStringLiteral("PostgreSQL"));
    // The save went through, so the change of tab is allowed to finish.
    EXPECT_EQ(page->Tabs()->currentWidget()->objectName(), QStringLiteral("tsDefaultValues"));
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_FALSE(FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmSchemaTest>()));
}

TEST_F(TSchemaPropsPage, SetAsDefaultStoresDefaultsAndTemplatesInTheOptions)
{
    // The options outlive the test: they are put back at its end.
    struct TRestore
    {
        QString Templates = AppOptions()->FNameTemplates;
        QString Defaults = AppOptions()->FDefaultValues;
        ~TRestore()
        {
            AppOptions()->FNameTemplates = Templates;
            AppOptions()->FDefaultValues = Defaults;
        }
    } restore;
    TfrmSchemaProps *page = Open();
    ASSERT_TRUE(page);
    ShowTab(page, "tsNames");
    Set(page->NamingView(), QStringLiteral("Table"), QStringLiteral("T<N>"));
    // The cell is in column 1, row 0. Making a naming row current is what fills the hint below the
    // view.
    page->NamingView()->SetCurCell(1, 0);
    EXPECT_FALSE(page->NamingHint()->text().isEmpty());
    Answer = QMessageBox::Ok;
    Asked.clear();
    page->GetAction(QStringLiteral("setasdefault"), nullptr)->trigger();
    EXPECT_TRUE(Asked.contains(SSaveAsDefaultQuestion));
    EXPECT_TRUE(AppOptions()->FNameTemplates.contains(QLatin1String("Table=T<N>")))
        << AppOptions()->FNameTemplates.toStdString();
    // The options take the defaults of all property sets as one text, not only those of the kind
    // last shown.
    EXPECT_EQ(AppOptions()->FDefaultValues, FModule->PropertySets()->GetDefaultsText());
    // Saved first: new tables take the template.
    EXPECT_EQ(NewTable()->GetName(), QStringLiteral("T1"));
}

} // namespace
