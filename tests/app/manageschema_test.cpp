// The schema manager on the reference schema, in the real main window: the
// lists of object kinds and properties, searching (an empty text lists every
// object and property, a kind leaves out other kinds), the value columns,
// editing a value in the list, the "< error >" of a deleted object, replacing
// in the selected hits with the options of the last search, the histories,
// and every change marking the document modified and telling the editors.
#include "pagesfixture.h"

#include "../dbdefs/referenceschema.h"
#include "app/options/options.h"
#include "app/schematools/manageschema.h"
#include "app/schematools/schemasearch.h"
#include "app/schematools/schematest.h"

#include "schema/engine/engineprofile.h"
#include "schema/model/core/schemaitem.h"
#include "ui/controls/navpanel.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/props/propinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Each test gets a fresh instance: the constructor fills the document with the reference schema,
// empties the program-wide histories and puts a recorder in front of the editors' notification
// handler, and the destructor undoes the last two. The static helpers work the window through its
// own combos and actions and read back either the hits or the grid cells, so a test covers the way
// from control to schema and back.
class TSchemaManagerWindow : public TPagesFixture
{
protected:
    TSchemaManagerWindow()
    {
        const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("SQLite"));
        TReferenceTexts texts;
        texts.View = QStringLiteral("CREATE VIEW V_ORDERS AS SELECT O.ID, C.NAME FROM ORDERS O "
                                    "JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID");
        BuildReferenceSchema(*Schema(), *profile, texts);
        // The options belong to the program and outlive the test. Both histories are set aside and
        // emptied because the tests check exact entries, such as "*" in first place or a count of
        // two.
        FSearchHistory = AppOptions()->FSchemaSearchHistory;
        FReplaceHistory = AppOptions()->FSchemaReplaceHistory;
        AppOptions()->FSchemaSearchHistory.clear();
        AppOptions()->FSchemaReplaceHistory.clear();
        // The recorder goes in after the schema is built, so building it leaves nothing in
        // Changed.
        TDovEditorList *pages = FModule->ObjectEditors();
        FNotify = pages->OnNotify;
        pages->OnNotify = [this](QObject *Object, TObjectNotifyKind Kind, const QString &Prop) {
            if (Kind == nkChanged)
                Changed.append(qobject_cast<TSchemaCollectionItem *>(Object)->GetName() +
                               QLatin1Char('.') + Prop);
            // Every notification goes on to the earlier handler, whose result is returned, so the
            // editors still hear of each change; without an earlier handler the answer is false.
            return FNotify ? FNotify(Object, Kind, Prop) : false;
        };
    }
    ~TSchemaManagerWindow() override
    {
        // The recorder captures this fixture, so it has to be taken out here, before the members
        // it writes to are destroyed.
        FModule->ObjectEditors()->OnNotify = FNotify;
        AppOptions()->FSchemaSearchHistory = FSearchHistory;
        AppOptions()->FSchemaReplaceHistory = FReplaceHistory;
    }

    // Opens the window from the Tools menu as the user does.
    TfrmManageSchema *OpenFromMenu()
    {
        QMenu *tools = FWindow->Menu(QStringLiteral("mnuTools"));
        EXPECT_TRUE(tools);
        QAction *command = nullptr;
        // The command is looked up by its object name; its caption and shortcut are checked
        // separately below.
        for (QAction *action : tools->actions())
            if (action->objectName() == QLatin1String("actToolSchemaManager"))
                command = action;
        EXPECT_TRUE(command);
        // The EXPECT above does not leave the function, and an ASSERT cannot be used in one that
        // returns a value, hence this explicit return. Callers check the result with ASSERT_TRUE
        // before they use the form.
        if (!command)
            return nullptr;
        EXPECT_EQ(command->text(), QStringLiteral("Schema Manager"));
        EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Shift+F11")));
        command->trigger();
        Idle();
        // The form is looked up among the document editors, as the menu command hands none back.
        // The result is null when no form of that class is found there.
        return qobject_cast<TfrmManageSchema *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmManageSchema>()));
    }
    // Picks an entry by its exact text, as findText gives -1 for a missing one. The ASSERT then
    // leaves only this helper: the test is marked as failed but goes on with the old choice.
    static void Choose(QComboBox *Combo, const QString &Text)
    {
        const int index = Combo->findText(Text);
        ASSERT_GE(index, 0) << Text.toStdString();
        Combo->setCurrentIndex(index);
    }
    // Searches Kind's Prop for Text through the window's controls.
    static void Search(TfrmManageSchema *Form, const QString &Kind, const QString &Prop,
                       const QString &Text)
    {
        // The kind is chosen before the property because the list of properties goes with the
        // kind. All other boxes (wildcards, whole value, case) keep the state the test gave them,
        // also from one search to the next.
        Choose(Form->ObjectTypeCombo(), Kind);
        Choose(Form->PropertyCombo(), Prop);
        Form->FindTextCombo()->setEditText(Text);
        Form->Action(QStringLiteral("actSearch"))->trigger();
    }
    // The hits as "object name.property".
    static QStringList Hits(const TfrmManageSchema *Form)
    {
        // The hits come in the order of the results, which the tests compare exactly. The object
        // name of a field includes its table, so the Required property of field NAME reads
        // "CUSTOMERS.NAME.Required".
        QStringList hits;
        for (int i = 0; i < Form->Results()->Count(); ++i)
            hits.append(Form->Result(i)->GetObjectName() + QLatin1Char('.') +
                        Form->Result(i)->GetPropName());
        return hits;
    }
    // The visible column of that caption, or -1.
    static int ColumnOf(TfrmManageSchema *Form, const QString &Caption)
    {
        // The index counts visible columns only, and it is the same index that Cell, SetCellText
        // and GetCellState take. It has to be looked up after the search, since the value column
        // depends on the searched property.
        TDovColumns *columns = Form->Grid()->Columns();
        for (int i = 0; i < columns->GetVisibleCount(); ++i)
            if (columns->GetVisibleColumn(i)->Caption() == Caption)
                return i;
        return -1;
    }
    static QString Cell(TfrmManageSchema *Form, int Col, int Row)
    {
        QString text;
        Form->Grid()->GetCellText(Col, Row, text);
        return text;
    }
    TTableDefinition *Table(const QString &Name) const { return Schema()->FindTable(Name); }

    // Saves the document, which clears its modification mark.
    void SaveDocument()
    {
        // Tests call this after their own preparations, so that a later Modified() can only come
        // from the step they check. The file goes to the temporary folder, which is removed with
        // the fixture.
        FModule->SaveToFile(FFolder.filePath(QStringLiteral("shop.dsd")), false);
        ASSERT_FALSE(FModule->Modified());
    }

    // The changes as "object name.property", in the order they were notified. Preparations made by
    // a test are recorded too, so it clears the list just before the step it checks.
    QStringList Changed;

private:
    QTemporaryDir FFolder;
    // The handler found at the start: the recorder passes every notification on to it, and the
    // destructor puts it back.
    std::function<bool(QObject *, TObjectNotifyKind, const QString &)> FNotify;
    QString FSearchHistory;
    QString FReplaceHistory;
};

TEST_F(TSchemaManagerWindow, OpensFromToolsMenuWithKindsAndProperties)
{
    TfrmManageSchema *form = OpenFromMenu();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Schema Manager"));
    QComboBox *kinds = form->ObjectTypeCombo();
    EXPECT_EQ(kinds->itemText(0), QStringLiteral("[Any Object]"));
    // findText gives -1 for a missing entry, so "at least 1" checks both that the kind is there
    // and that it comes after "[Any Object]".
    EXPECT_GE(kinds->findText(QStringLiteral("Table")), 1);
    EXPECT_GE(kinds->findText(QStringLiteral("View")), 1);
    EXPECT_EQ(form->PropertyCombo()->itemText(0), QStringLiteral("[Everywhere]"));
    // The Replace panel starts collapsed, its controls out of sight.
    TDovNavPanel *replacePanel = nullptr;
    for (TDovNavPanel *panel : form->findChildren<TDovNavPanel *>())
        if (panel->GetCaption() == QLatin1String("Replace"))
            replacePanel = panel;
    ASSERT_TRUE(replacePanel);
    EXPECT_TRUE(replacePanel->GetCollapsed());
    // The visible region is empty for a hidden control and also for one that is merely clipped
    // away by its collapsed panel, which isVisible alone would not tell.
    EXPECT_TRUE(form->ReplaceCombo()->visibleRegion().isEmpty());
    replacePanel->SetCollapsed(false);
    Idle();
    EXPECT_FALSE(form->ReplaceCombo()->visibleRegion().isEmpty());
    replacePanel->SetCollapsed(true);
    // While this box is checked, the replace takes its property and its text from the search, so
    // both controls for them are disabled. Replace itself is still disabled because nothing has
    // been searched yet.
    EXPECT_TRUE(form->SamePropBox()->isChecked());
    EXPECT_FALSE(form->EditPropertyCombo()->isEnabled());
    EXPECT_FALSE(form->FindReplaceTextCombo()->isEnabled());
    EXPECT_FALSE(form->Action(QStringLiteral("actReplace"))->isEnabled());

    // A kind's properties: sorted for the search, the editable ones in
    // their order for the replace.
    Choose(kinds, QStringLiteral("Table"));
    QStringList search;
    // Starts at 1 to pass over the leading "[Everywhere]", which is no property and has no place
    // in the sorting.
    for (int i = 1; i < form->PropertyCombo()->count(); ++i)
        search.append(form->PropertyCombo()->itemText(i));
    QStringList sorted = search;
    // The comparison ignores case as the expected order does; a plain one would put all capitals
    // before the small letters.
    std::sort(sorted.begin(), sorted.end(), [](const QString &A, const QString &B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(search, sorted);
    EXPECT_TRUE(search.contains(QStringLiteral("Name")));
    QStringList replace;
    // Starts at 0, unlike the loop above: this list has no entry for every property. Name can be
    // searched but is not offered for replacing.
    for (int i = 0; i < form->EditPropertyCombo()->count(); ++i)
        replace.append(form->EditPropertyCombo()->itemText(i));
    EXPECT_FALSE(replace.contains(QStringLiteral("Name")));
    EXPECT_EQ(replace.first(), QStringLiteral("Category"));

    // Unchecking "Replace in the same property" frees the replace choices.
    form->SamePropBox()->setChecked(false);
    EXPECT_TRUE(form->EditPropertyCombo()->isEnabled());
    EXPECT_TRUE(form->FindReplaceTextCombo()->isEnabled());
}

TEST_F(TSchemaManagerWindow, EmptyTextListsEveryObjectAndProperty)
{
    TfrmManageSchema *form = OpenFromMenu();
    ASSERT_TRUE(form);
    Search(form, QStringLiteral("[Any Object]"), QStringLiteral("[Everywhere]"), QString());
    EXPECT_TRUE(form->WildcardBox()->isChecked());
    const QStringList hits = Hits(form);
    // Every property that has a value.
    for (const char *hit :
         {"CUSTOMERS.ProduceSQL", "CUSTOMERS.NAME.Required", "V_ORDERS.Name", "D_CITY.SqlFieldType",
          "SEQ_ORDERS.Increment", "FK_ORDERS_CUSTOMERS.MasterRecordOptional"})
        EXPECT_TRUE(hits.contains(QString::fromLatin1(hit))) << hit;
    // A search leaves every hit selected, so a replace straight after it works on all of them
    // unless the user deselects some.
    for (int i = 0; i < form->Results()->Count(); ++i)
        EXPECT_TRUE(form->Result(i)->GetSelected());
    EXPECT_EQ(form->Grid()->GetRowCount(), hits.size());
    // "[Everywhere]" shows no value column.
    EXPECT_EQ(form->Grid()->Columns()->GetVisibleCount(), 3);
    EXPECT_EQ(Cell(form, 1, 0), form->Result(0)->GetObjectType());
    EXPECT_TRUE(form->Action(QStringLiteral("actSelectAll"))->isEnabled());
    // The empty text was searched as "*" and enters the history in that form.
    EXPECT_EQ(form->FindTextCombo()->itemText(0), QStringLiteral("*"));
    Keep(form, QStringLiteral("schemamanager_everything.png"));
}

TEST_F(TSchemaManagerWindow, KindSearchLeavesOtherKindsOut)
{
    TfrmManageSchema *form = OpenFromMenu();
    ASSERT_TRUE(form);
    Search(form, QStringLiteral("Table"), QStringLiteral("Name"), QString());
    // Exactly the five tables and no view, in an order that is not alphabetical, so the list must
    // not be sorted by name.
    EXPECT_EQ(Hits(form), (QStringList{"CUSTOMERS.Name", "PRODUCTS.Name", "ORDERS.Name", "LOG.Name",
                                       "ALL_TYPES.Name"}));
    // Without wildcards a "*" is a plain character.
    form->WildcardBox()->setChecked(false);
    Search(form, QStringLiteral("Table"), QStringLiteral("Name"), QStringLiteral("*"));
    EXPECT_TRUE(Hits(form).isEmpty());
    // Without the whole value option a part is enough and case is ignored: "order" is found inside
    // "V_ORDERS".
    Search(form, QStringLiteral("View"), QStringLiteral("Name"), QStringLiteral("order"));
    EXPECT_EQ(Hits(form), QStringList{"V_ORDERS.Name"});
    // Whole value, case, and the first "*" as the only wildcard.
    form->WholeValueBox()->setChecked(true);
    // "ORDER" is only a part of "ORDERS", so it no longer matches once the whole value is asked
    // for.
    Search(form, QStringLiteral("Table"), QStringLiteral("Name"), QStringLiteral("ORDER"));
    EXPECT_TRUE(Hits(form).isEmpty());
    form->WildcardBox()->setChecked(true);
    // The whole name must now end in "RS": CUSTOMERS and ORDERS do, PRODUCTS ends in "TS". The
    // same pattern in small letters finds nothing below, once case counts.
    Search(form, QStringLiteral("Table"), QStringLiteral("Name"), QStringLiteral("*RS"));
    EXPECT_EQ(Hits(form), (QStringList{"CUSTOMERS.Name", "ORDERS.Name"}));
    form->CaseSensitiveBox()->setChecked(true);
    Search(form, QStringLiteral("Table"), QStringLiteral("Name"), QStringLiteral("*rs"));
    EXPECT_TRUE(Hits(form).isEmpty());
}

// Values are searched as the lists show them: enumerations by their shown
// names, data types in braces when the engine does not know them.
TEST_F(TSchemaManagerWindow, ValuesAreSearchedAsShown)
{
    TFieldDefinition *qty =
        Table(QStringLiteral("ORDERS"))->GetFieldDefs()->Find(QStringLiteral("QTY"));
    TFieldDefinition *price =
        Table(QStringLiteral("PRODUCTS"))->GetFieldDefs()->Find(QStringLiteral("PRICE"));
    TFieldDefinition *note =
        Table(QStringLiteral("ORDERS"))->GetFieldDefs()->Find(QStringLiteral("NOTE"));
    TFieldDefinition *code =
        Table(QStringLiteral("CUSTOMERS"))->GetFieldDefs()->Find(QStringLiteral("CODE"));
    ASSERT_TRUE(qty && price && note && code);
    // Three ways to a type shown in braces: two fields get a type name the engine does not know,
    // shown as "{GEOMETRY}", and PRICE gets none at all, which is shown as "{FLOAT}".
    qty->SetSQLFieldType(QStringLiteral("GEOMETRY"));
    note->SetSQLFieldType(QStringLiteral("GEOMETRY"));
    price->SetSQLFieldType(QString());
    code->SetAggregateType(aSum);
    TfrmManageSchema *form = OpenFromMenu();
    ASSERT_TRUE(form);
    struct TCase
    {
        const char *Text;
        bool WholeValue;
        QStringList Hits;
    };
    // "Sum" finds the aggregate by its shown name, while "aSum", the name in the code, finds
    // nothing. "cascade" matches as a whole value because case is ignored. "*_ID" finds the two
    // key fields by name and by label, and the foreign key by its list of fields.
    const TCase cases[] = {
        {"{",
         false,
         {"PRODUCTS.PRICE.SqlFieldType", "ORDERS.QTY.SqlFieldType", "ORDERS.NOTE.SqlFieldType"}},
        {"Sum", true, {"CUSTOMERS.CODE.AggregateType"}},
        {"aSum", false, {}},
        {"cascade", true, {"FK_ORDERS_CUSTOMERS.DeleteAction"}},
        {"*_ID",
         false,
         {"ORDERS.CUSTOMER_ID.Name", "ORDERS.CUSTOMER_ID.DisplayLabel", "ORDERS.PRODUCT_ID.Name",
          "ORDERS.PRODUCT_ID.DisplayLabel", "FK_ORDERS_CUSTOMERS.DetailKeyFields"}},
    };
    for (const TCase &test : cases) {
        // Both boxes are set anew for each case, as they would otherwise keep the state of the
        // case before.
        form->WildcardBox()->setChecked(true);
        form->WholeValueBox()->setChecked(test.WholeValue);
        Search(form, QStringLiteral("[Any Object]"), QStringLiteral("[Everywhere]"),
               QString::fromLatin1(test.Text));
        EXPECT_EQ(Hits(form), test.Hits) << test.Text;
    }
    form->WholeValueBox()->setChecked(false);
    Search(form, QStringLiteral("Field"), QStringLiteral("SqlFieldType"), QStringLiteral("{"));
    // The value column exists only because a single property was searched; the searches everywhere
    // in the loop above had none.
    const int value = ColumnOf(form, QStringLiteral("SqlFieldType"));
    ASSERT_GE(value, 0);
    QStringList shown;
    // Column 2 is the object name, so each row is checked as a pair of object and shown value.
    for (int row = 0; row < form->Results()->Count(); ++row)
        shown.append(Cell(form, 2, row) + QLatin1Char('=') + Cell(form, value, row));
    EXPECT_EQ(shown, (QStringList{"PRODUCTS.PRICE={FLOAT}", "ORDERS.QTY={GEOMETRY}",
                                  "ORDERS.NOTE={GEOMETRY}"}));
}

TEST_F(TSchemaManagerWindow, ValuesAreEditedInTheListAndGoneObjectsShowAnError)
{
    // Every table gets a description that contains "about", so the search below hits all five and
    // row 0 is CUSTOMERS.
    for (int i = 0; i < Schema()->GetTableDefs()->Count(); ++i) {
        TTableDefinition *table = Schema()->GetTableDefs()->GetItem(i);
        table->SetDescription(QStringLiteral("about ") + table->GetName());
    }
    TfrmManageSchema *form = OpenFromMenu();
    ASSERT_TRUE(form);
    Search(form, QStringLiteral("Table"), QStringLiteral("Description"), QStringLiteral("about"));
    ASSERT_EQ(Hits(form).size(), 5);
    const int value = ColumnOf(form, QStringLiteral("Description"));
    ASSERT_GE(value, 0);
    // The replace property is the same one: no second value column.
    EXPECT_EQ(form->Grid()->Columns()->GetVisibleCount(), 4);
    // The descriptions set above have modified the document and filled the list of changes; both
    // are reset so that the checks below see only the edit in the grid.
    SaveDocument();
    Changed.clear();

    QString text = QStringLiteral("Customers of the shop");
    form->Grid()->SetCellText(value, 0, text);
    EXPECT_EQ(Table(QStringLiteral("CUSTOMERS"))->GetDescription(), text);
    EXPECT_EQ(Cell(form, value, 0), text);
    EXPECT_TRUE(FModule->Modified());
    // One edit gives exactly one notification, for the edited property.
    EXPECT_EQ(Changed, QStringList{"CUSTOMERS.Description"});

    // A deleted object shows the error text and is left alone by replace.
    ASSERT_TRUE(FModule->DeleteObject(Table(QStringLiteral("ORDERS")), false, true, true, true));
    // The hit stays in the list and still gives its object name and property after the table is
    // gone; only its Object() has become null. That is why the row can still be found by its text.
    const int orders = Hits(form).indexOf(QStringLiteral("ORDERS.Description"));
    ASSERT_GE(orders, 0);
    EXPECT_EQ(Cell(form, value, orders), QStringLiteral("< error >"));
    EXPECT_TRUE(form->Grid()->GetCellState(value, orders, {}).testFlag(csReadOnly));
    EXPECT_EQ(form->Result(orders)->Object(), nullptr);
    Keep(form, QStringLiteral("schemamanager_values.png"));

    // Opening a gone object tells so; a live one opens its page.
    form->Grid()->SetCurCell(2, orders);
    // The message shown for the gone object is collected here, so the list is emptied first to
    // compare it exactly.
    Asked.clear();
    form->Action(QStringLiteral("actEditObject"))->trigger();
    EXPECT_EQ(Asked, QStringList(SInvalidEditObject));
    // The command works on the current row, so moving back to row 0 makes it open CUSTOMERS.
    form->Grid()->SetCurCell(2, 0);
    form->Action(QStringLiteral("actEditObject"))->trigger();
    ASSERT_TRUE(PageEditor());
    EXPECT_EQ(PageEditor()->GetObj(), Table(QStringLiteral("CUSTOMERS")));
}

TEST_F(TSchemaManagerWindow, ReplaceUsesTheLastSearchOptionsOnSelectedHits)
{
    // The same word in three spellings shows that both the search and the replace ignore case.
    // ORDERS and ALL_TYPES get no description and stay out of the hits.
    Table(QStringLiteral("CUSTOMERS"))->SetDescription(QStringLiteral("Customers of the Shop"));
    Table(QStringLiteral("PRODUCTS"))->SetDescription(QStringLiteral("What the SHOP sells"));
    Table(QStringLiteral("LOG"))->SetDescription(QStringLiteral("shop log"));
    TfrmManageSchema *form = OpenFromMenu();
    ASSERT_TRUE(form);
    Search(form, QStringLiteral("Table"), QStringLiteral("Description"), QStringLiteral("shop"));
    ASSERT_EQ(Hits(form),
              (QStringList{"CUSTOMERS.Description", "PRODUCTS.Description", "LOG.Description"}));
    // With "Replace in the same property" checked, the text to replace follows the searched text.
    EXPECT_EQ(form->FindReplaceTextCombo()->currentText(), QStringLiteral("shop"));
    EXPECT_TRUE(form->Action(QStringLiteral("actReplace"))->isEnabled());
    // LOG contains the word too, so its unchanged description below proves that the replace keeps
    // to the selected hits.
    form->Result(2)->SetSelected(false);
    // Checked after the search: the replace still ignores case.
    form->CaseSensitiveBox()->setChecked(true);
    SaveDocument();
    Changed.clear();
    form->ReplaceCombo()->setEditText(QStringLiteral("store"));
    form->Action(QStringLiteral("actReplace"))->trigger();
    // Only the matching part is replaced: "Shop" becomes "store" and the rest of the text stays.
    EXPECT_EQ(Table(QStringLiteral("CUSTOMERS"))->GetDescription(),
              QStringLiteral("Customers of the store"));
    EXPECT_EQ(Table(QStringLiteral("PRODUCTS"))->GetDescription(),
              QStringLiteral("What the store sells"));
    EXPECT_EQ(Table(QStringLiteral("LOG"))->GetDescription(), QStringLiteral("shop log"));
    EXPECT_TRUE(FModule->Modified());
    // One notification for each changed table, in the order of the hits, and none for the
    // deselected LOG.
    EXPECT_EQ(Changed, (QStringList{"CUSTOMERS.Description", "PRODUCTS.Description"}));

    // "*" alone with wildcards turns every selected value into the replacement.
    form->CaseSensitiveBox()->setChecked(false);
    form->WildcardBox()->setChecked(true);
    Search(form, QStringLiteral("Table"), QStringLiteral("Description"), QStringLiteral("*"));
    ASSERT_EQ(Hits(form),
              (QStringList{"CUSTOMERS.Description", "PRODUCTS.Description", "LOG.Description"}));
    // The new search has selected all hits again. Selecting only the first and the last leaves
    // PRODUCTS between them as the one that must not change.
    form->Action(QStringLiteral("actSelectNone"))->trigger();
    form->Result(0)->SetSelected(true);
    form->Result(2)->SetSelected(true);
    form->ReplaceCombo()->setEditText(QStringLiteral("kept"));
    form->Action(QStringLiteral("actReplace"))->trigger();
    EXPECT_EQ(Table(QStringLiteral("CUSTOMERS"))->GetDescription(), QStringLiteral("kept"));
    EXPECT_EQ(Table(QStringLiteral("LOG"))->GetDescription(), QStringLiteral("kept"));
    EXPECT_EQ(Table(QStringLiteral("PRODUCTS"))->GetDescription(),
              QStringLiteral("What the store sells"));

    // Another property than the searched one gets a column of its own; an
    // empty value becomes the replacement whatever the pattern.
    form->SamePropBox()->setChecked(false);
    Choose(form->EditPropertyCombo(), QStringLiteral("TypePrefix"));
    // The column of the replace property appears as soon as it is chosen, without another search,
    // next to that of the searched one.
    EXPECT_GE(ColumnOf(form, QStringLiteral("Description")), 0);
    EXPECT_GE(ColumnOf(form, QStringLiteral("TypePrefix")), 0);
    // "zzz" occurs in no value. LOG is still selected and its TypePrefix is empty, so it becomes
    // "T" all the same; PRODUCTS is not selected and stays empty.
    form->FindReplaceTextCombo()->setEditText(QStringLiteral("zzz"));
    form->ReplaceCombo()->setEditText(QStringLiteral("T"));
    form->Action(QStringLiteral("actReplace"))->trigger();
    EXPECT_EQ(Table(QStringLiteral("LOG"))->GetPropValue(QStringLiteral("TypePrefix")),
              QStringLiteral("T"));
    EXPECT_EQ(Table(QStringLiteral("PRODUCTS"))->GetPropValue(QStringLiteral("TypePrefix")),
              QString());
    Keep(form, QStringLiteral("schemamanager_replace.png"));
}

TEST_F(TSchemaManagerWindow, HistoriesAreKeptInTheOptions)
{
    // The description contains both words, so each of the searches below has a hit and the last
    // one leaves something to replace.
    Table(QStringLiteral("CUSTOMERS"))->SetDescription(QStringLiteral("CUST and PROD"));
    TfrmManageSchema *form = OpenFromMenu();
    ASSERT_TRUE(form);
    // The repeated text moves to the front instead of being entered twice: after "CUST" and "PROD"
    // the history is PROD, CUST, and the second "CUST" makes it CUST, PROD.
    for (const char *text : {"CUST", "PROD", "CUST"})
        Search(form, QStringLiteral("Table"), QStringLiteral("Description"),
               QString::fromLatin1(text));
    // The space is there on purpose: the history is kept as comma text, and "X Y" has to come back
    // from it as one entry, not two.
    form->ReplaceCombo()->setEditText(QStringLiteral("X Y"));
    form->Action(QStringLiteral("actReplace"))->trigger();
    TStringList search;
    search.SetCommaText(AppOptions()->FSchemaSearchHistory);
    EXPECT_EQ(search.ToStringList(), (QStringList{"CUST", "PROD"}));
    TStringList replace;
    replace.SetCommaText(AppOptions()->FSchemaReplaceHistory);
    EXPECT_EQ(replace.ToStringList(), QStringList{"X Y"});
    EXPECT_EQ(Table(QStringLiteral("CUSTOMERS"))->GetDescription(), QStringLiteral("X Y and PROD"));
    // A new window starts with them.
    TfrmManageSchema other;
    // This window is made directly, not through the menu, and no search is run in it, so its
    // entries can only come from the saved histories.
    EXPECT_EQ(other.FindTextCombo()->itemText(0), QStringLiteral("CUST"));
    EXPECT_EQ(other.FindTextCombo()->count(), 2);
    EXPECT_EQ(other.ReplaceCombo()->itemText(0), QStringLiteral("X Y"));
}

} // namespace
