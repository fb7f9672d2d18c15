// The enumeration, domain, sequence and custom object pages driven as a
// user drives them: opened from the tree, edited, applied, cancelled and
// refused, with the twin list pages writing their whole list in one step.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/pages/objects/customobjectprops.h"
#include "app/pages/objects/enumprops.h"
#include "app/pages/objects/schemalistprops.h"
#include "app/tree/schematree.h"
#include "app/tree/schematreeview.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/objects/customobject.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/enumeration.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/sequence.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// The tests open a page through the tree, change what it holds with SetCell and SetProperty, and
// end the edit with Apply or Cancel. They hold pointers to the schema objects throughout, so the
// same object can be read before and after Apply to tell what the page holds from what the schema
// holds.
class TSchemaObjectPages : public TPagesFixture
{
protected:
    // The tree is rebuilt first because the tests add objects straight to the schema, and
    // FocusObject has to find them. A failed assertion here leaves only this helper, so each
    // caller still checks its page against null before using it.
    void OpenFromTree(QObject *Object)
    {
        TfrmSchemaTreeView *tree = FWindow->SchemaTreeView();
        tree->RefreshSchemaTree();
        ASSERT_TRUE(tree->FocusObject(Object));
        tree->actProperties->trigger();
        Idle();
    }
    // An object without a node gives an empty string, so a comparison with an expected caption
    // fails instead of reading through a null pointer.
    QString TreeCaption(QObject *Object) const
    {
        const TSchemaTreeNode *node = FWindow->SchemaTreeView()->Model()->FindNode(Object);
        return node ? node->Caption : QString();
    }
    // The index counts visible columns only, and the name must match in case. A hidden or unknown
    // column gives -1, which SetCell and Cell pass on unchecked, so they must be given a column
    // the grid shows.
    static int Column(TDovCollectionView *Grid, const char *Name)
    {
        for (int c = 0; c < Grid->GetColCount(); ++c)
            if (Grid->Columns()->GetVisibleColumn(c)->Name() == QString::fromLatin1(Name))
                return c;
        return -1;
    }
    // Sets a cell as the in-place editor does when the user leaves it.
    static void SetCell(TDovCollectionView *Grid, int Row, const char *ColumnName,
                        const QString &Value)
    {
        QString text = Value;
        // The row becomes current before its text is written. The grid's calls take the column
        // before the row, the reverse of this helper's own parameters.
        Grid->SelectCell(Column(Grid, ColumnName), Row, true, 0);
        Grid->SetCellText(Column(Grid, ColumnName), Row, text);
    }
    static QString Cell(TDovCollectionView *Grid, int Row, const char *ColumnName)
    {
        QString text;
        Grid->GetCellText(Column(Grid, ColumnName), Row, text);
        return text;
    }
    // Sets a row of an object view as the user does.
    static void SetProperty(TDovObjectView *View, const QString &Name, const QString &Value)
    {
        // Only visible rows are searched, without regard to case, and the first match is written.
        // A property that is hidden for the current type counts as missing: the failure is
        // recorded at the end and the test goes on.
        for (int row = 0; row < View->GetRowCount(); ++row)
            if (const TDovPropItem *item = View->Props()->GetVisibleItem(row);
                item && item->Name().compare(Name, Qt::CaseInsensitive) == 0) {
                QString text = Value;
                // Column 1 of an object view is the value; the name is matched through the item
                // and not through a cell.
                View->SetCellText(1, row, text);
                return;
            }
        ADD_FAILURE() << "no row " << Name.toStdString();
    }
    // Runs a command as the user does; the text of the error box it shows.
    QString RunShowingErrors(QAction *Command)
    {
        QString shown;
        // The answer is set up before the command is triggered, because the box comes up while the
        // command is still running. A modal window that is not a message box is left alone, and
        // the returned text stays empty, which the tests read as success.
        AnswerModal([&shown](QWidget *Modal) {
            if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
                shown = box->text();
                box->accept();
            }
        });
        // The actions are brought up to date first, since QAction::trigger does nothing on a
        // disabled action and an edit just made may be what enables this one.
        Host()->UpdateActions();
        Command->trigger();
        Idle();
        // The handler holds a reference to the local string, so pending answers are removed before
        // the function returns, even when no box was shown.
        qDeleteAll(FAnswers.children());
        return shown;
    }
    QString Apply() { return RunShowingErrors(Host()->Action(QStringLiteral("actApply"))); }
    // Answer stays at Yes afterwards, and questions asked later in the same test get that reply
    // unless the test sets another one.
    void Cancel()
    {
        Answer = QMessageBox::Yes;
        Host()->UpdateActions();
        Host()->Action(QStringLiteral("actCancel"))->trigger();
    }
    // The script is written to a file and read back, so it is the text a user would get. Carriage
    // returns are dropped to let expectations be written with plain line feeds.
    QString CreateScript()
    {
        const QString file = FTest.Path(QStringLiteral("create.sql"));
        FModule->SaveToFile(file, true);
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        return QString::fromUtf8(script.readAll()).remove(QLatin1Char('\r'));
    }
};

} // namespace

// One page goes through a whole life here: a rename with new items, the preview, two kinds of
// refusal, Cancel and deletion. The steps build on each other, so the grid's content at any point
// is what the steps before it left.
TEST_F(TSchemaObjectPages, AnEnumerationIsEditedPreviewedAndRefused)
{
    TEnumeration *colors = Schema()->GetEnumerations()->Add();
    colors->SetName(QStringLiteral("COLORS"));
    // An item is stored as value=name text. The grid splits it, so "1=Red" shows 1 under Value and
    // Red under Name.
    colors->GetItems()->Add(QStringLiteral("1=Red"));
    OpenFromTree(colors);
    auto *page = Page<TfrmEnumProps>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Enumeration: COLORS"));
    Host()->SetPageEditor(PageEditor());
    EXPECT_FALSE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("finddiagram"))));
    EXPECT_TRUE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("new"))));
    TDovCollectionView *grid = page->Grid();
    ASSERT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(Cell(grid, 0, "Name"), QStringLiteral("Red"));

    // A new name, a second item and integer constants, written on Apply.
    page->NameEdit()->setFocus();
    // The old name is selected so that the typed text replaces it; without this the keys would be
    // added to COLORS.
    page->NameEdit()->selectAll();
    QTest::keyClicks(page->NameEdit(), QStringLiteral("SHADES"));
    page->Action(QStringLiteral("actNewItem"))->trigger();
    SetCell(grid, 1, "Value", QStringLiteral("2"));
    SetCell(grid, 1, "Name", QStringLiteral("Green"));
    // The row takes words while the enumeration stores a flag: "Integer" is written as true and
    // "String" as false.
    SetProperty(page->ObjectView(), QStringLiteral("IntConsts"), QStringLiteral("Integer"));
    // The grid has two rows by now but the enumeration still has one item, so the edits live in
    // the page until Apply.
    EXPECT_EQ(colors->GetItems()->Count(), 1);
    EXPECT_EQ(Apply(), QString());
    EXPECT_EQ(colors->GetName(), QStringLiteral("SHADES"));
    EXPECT_EQ(colors->GetItems()->ToStringList(),
              (QStringList{QStringLiteral("1=Red"), QStringLiteral("2=Green")}));
    EXPECT_TRUE(colors->GetIntConsts());
    // The test does not refresh the tree or the caption itself, so both must follow the rename as
    // part of Apply.
    EXPECT_EQ(TreeCaption(colors), QStringLiteral("SHADES"));
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Enumeration: SHADES"));

    // The preview shows the declaration of what the page holds.
    page->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(page->Tabs()->currentIndex(), 1);
    EXPECT_TRUE(page->Preview()->toPlainText().startsWith(QStringLiteral("\nconst\n")));
    EXPECT_TRUE(page->Preview()->toPlainText().contains(QStringLiteral("Green")));
    Keep(FWindow.get(), QStringLiteral("enumprops-preview.png"));
    page->Tabs()->setCurrentIndex(0);

    // "String" constants store false.
    SetProperty(page->ObjectView(), QStringLiteral("IntConsts"), QStringLiteral("String"));
    EXPECT_EQ(Apply(), QString());
    EXPECT_FALSE(colors->GetIntConsts());

    // A duplicate value keeps the page on its items and the enumeration as it was.
    page->Action(QStringLiteral("actNewItem"))->trigger();
    // The rows are now 1=Red, 2=Green and 1=Blue. The names all differ, so the value 1 used twice
    // is enough for the refusal.
    SetCell(grid, 2, "Value", QStringLiteral("1"));
    SetCell(grid, 2, "Name", QStringLiteral("Blue"));
    QString shown;
    // A change of tab is no action, so RunShowingErrors cannot drive it and its steps are spelled
    // out: set up the answer, cause the box, let it run, then remove the pending answer before the
    // captured string is gone.
    AnswerModal([&shown](QWidget *Modal) {
        if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
            shown = box->text();
            box->accept();
        }
    });
    page->Tabs()->setCurrentIndex(1);
    Idle();
    qDeleteAll(FAnswers.children());
    EXPECT_EQ(shown, QStringLiteral("All values and names must be unique"));
    // The preview needs valid items, so the refused switch leaves the first tab current.
    EXPECT_EQ(page->Tabs()->currentIndex(), 0);
    EXPECT_EQ(Apply(), QStringLiteral("All values and names must be unique"));
    EXPECT_EQ(colors->GetItems()->Count(), 2);
    EXPECT_TRUE(PageEditor()->GetModified());
    // An empty name is refused too.
    page->NameEdit()->clear();
    EXPECT_EQ(Apply(), QStringLiteral("Please enter a valid enumeration name"));
    EXPECT_EQ(colors->GetName(), QStringLiteral("SHADES"));

    // Cancel takes the applied enumeration back.
    Cancel();
    // Cancel goes back to the last applied state, SHADES with two items, and not to COLORS with
    // one item as the page first opened.
    EXPECT_EQ(page->NameEdit()->text(), QStringLiteral("SHADES"));
    EXPECT_EQ(grid->GetRowCount(), 2);
    Idle();
    Keep(FWindow.get(), QStringLiteral("enumprops.png"));

    // Deleting the enumeration asks, then closes its page.
    Answer = QMessageBox::Ok;
    page->Action(QStringLiteral("actDeleteEnum"))->trigger();
    Idle();
    EXPECT_TRUE(Asked.constLast().startsWith(QStringLiteral("Delete Enumeration \"SHADES\"?")))
        << Asked.constLast().toStdString();
    EXPECT_EQ(Schema()->GetEnumerations()->Count(), 0);
    EXPECT_EQ(Page<TfrmEnumProps>(), nullptr);
}

// The page edits the whole domain collection. A field is tied to its domain by name, and a changed
// domain has to reach that field in the same Apply that writes the list.
TEST_F(TSchemaObjectPages, TheDomainListIsWrittenInOneStepAndReappliedToFields)
{
    TDomain *name = AddDomain(*Schema(), QStringLiteral("D_NAME"), ftString, 20);
    name->SetSQLFieldType(QStringLiteral("VARCHAR"));
    TTableDefinition *customers = AddTable(*Schema(), QStringLiteral("CUSTOMERS"));
    TFieldDefinition *field = AddField(customers, QStringLiteral("NAME"), ftString, 20);
    field->SetSQLFieldType(QStringLiteral("VARCHAR"));
    field->SetDomain(QStringLiteral("D_NAME"));
    OpenFromTree(name);
    auto *page = Page<TfrmDomainProps>();
    ASSERT_NE(page, nullptr);
    // Opening a single domain brings up the page of the collection, which is why the caption names
    // no domain.
    EXPECT_EQ(page->GetCollection(), Schema()->GetDomains());
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Domains"));
    Host()->SetPageEditor(PageEditor());
    EXPECT_FALSE(Host()->IsButtonShown(Host()->CommandButton(QStringLiteral("finddiagram"))));
    TDovCollectionView *grid = page->Grid();
    ASSERT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(Cell(grid, 0, "SqlFieldType"), QStringLiteral("VARCHAR"));

    // A wider name and a new domain: nothing changes before Apply, then
    // everything at once.
    SetCell(grid, 0, "Size", QStringLiteral("60"));
    page->Action(QStringLiteral("actAddDomain"))->trigger();
    ASSERT_EQ(grid->GetRowCount(), 2);
    // The action gives a new row a name of its own, so the row is never blank before the user
    // renames it.
    EXPECT_FALSE(Cell(grid, 1, "Name").isEmpty());
    SetCell(grid, 1, "Name", QStringLiteral("D_CODE"));
    SetCell(grid, 1, "SqlFieldType", QStringLiteral("INTEGER"));
    EXPECT_EQ(Schema()->GetDomains()->Count(), 1);
    EXPECT_EQ(field->GetSize(), 20);
    EXPECT_EQ(Apply(), QString());
    ASSERT_EQ(Schema()->GetDomains()->Count(), 2);
    // The pointer was taken before Apply, so the existing domain must be written in place.
    // Replacing it with a new object would leave this pointer dangling.
    EXPECT_EQ(name->GetSize(), 60);
    EXPECT_EQ(Schema()->GetDomains()->GetItem(1)->GetName(), QStringLiteral("D_CODE"));
    EXPECT_EQ(field->GetSize(), 60);
    EXPECT_EQ(TreeCaption(Schema()->GetDomains()->GetItem(1)), QStringLiteral("D_CODE"));
    EXPECT_TRUE(CreateScript().contains(QStringLiteral("VARCHAR(60)")));

    // Two rows of one name: refused, the schema keeps its domains.
    SetCell(grid, 1, "Name", QStringLiteral("d_name"));
    EXPECT_EQ(Apply(), QStringLiteral("Duplicate name for Domain object: d_name"));
    EXPECT_EQ(Schema()->GetDomains()->GetItem(1)->GetName(), QStringLiteral("D_CODE"));
    // The refused name has to be taken back here, or the Apply after the deletion would meet the
    // state left by this edit.
    Cancel();
    EXPECT_EQ(Cell(grid, 1, "Name"), QStringLiteral("D_CODE"));

    // Deleting asks first and takes effect on Apply.
    grid->SelectCell(0, 1, true, 0);
    page->Action(QStringLiteral("actDelDomain"))->trigger();
    EXPECT_EQ(Asked.constLast(), QStringLiteral("Delete selected domain?"));
    EXPECT_EQ(Schema()->GetDomains()->Count(), 2);
    EXPECT_EQ(Apply(), QString());
    EXPECT_EQ(Schema()->GetDomains()->Count(), 1);
    Idle();
    Keep(FWindow.get(), QStringLiteral("domainprops.png"));
}

// A money domain as a user makes it: NUMERIC picked in the grid, precision
// and scale set in its properties; the engines write them and the fields of
// the domain take them over.
TEST_F(TSchemaObjectPages, AMoneyDomainGetsThePrecisionAndScaleSetInItsProperties)
{
    // Domain and field both start with no type and size 0, so every value checked at the end must
    // come from the edits on the page.
    TDomain *money = AddDomain(*Schema(), QStringLiteral("D_MONEY"), ftUnknown, 0);
    TFieldDefinition *total = AddField(AddTable(*Schema(), QStringLiteral("ORDERS")),
                                       QStringLiteral("TOTAL"), ftUnknown, 0);
    total->SetDomain(QStringLiteral("D_MONEY"));
    OpenFromTree(money);
    auto *page = Page<TfrmDomainProps>();
    ASSERT_NE(page, nullptr);
    // The type is entered by click and typing and not through SetCell, so the in-place editor
    // itself is part of what is tested.
    ClickCell(page->Grid(), Column(page->Grid(), "SqlFieldType"), 0);
    ReplaceText(QStringLiteral("NUMERIC"));
    // ShownRow gives -1 for a row that is not shown: a NUMERIC domain is offered no Enumeration
    // row.
    EXPECT_EQ(ShownRow(page->ObjectView(), QStringLiteral("Enumeration")), -1);
    TypeProperty(page->ObjectView(), QStringLiteral("Precision"), QStringLiteral("12"));
    TypeProperty(page->ObjectView(), QStringLiteral("Scale"), QStringLiteral("2"));
    EXPECT_EQ(Apply(), QString());

    EXPECT_EQ(money->GetSQLFieldType(), QStringLiteral("NUMERIC"));
    // For NUMERIC the size holds the scale. The 2 typed as Scale comes back through GetSize, while
    // the 12 is kept as the Precision property.
    EXPECT_EQ(money->GetSize(), 2);
    EXPECT_EQ(money->GetPropValue(QStringLiteral("Precision")), QStringLiteral("12"));
    // The field was never edited itself; its precision and scale arrive through the domain's name
    // when the page is applied.
    EXPECT_EQ(total->GetPrecision(), 12);
    EXPECT_EQ(total->GetPropValue(QStringLiteral("Scale")), QStringLiteral("2"));
    // The engines differ only in the space after the comma, "12, 2" against "12,2", so each has
    // its own expected text. Both scripts are made from the same schema, without changing its
    // target.
    for (const auto &[engine, domain] :
         {std::pair{"PostgreSQL", "CREATE DOMAIN \"D_MONEY\" AS NUMERIC(12, 2)"},
          std::pair{"Firebird", "CREATE DOMAIN \"D_MONEY\" AS NUMERIC(12,2)"}}) {
        const QString script =
            FindEngineProfile(QString::fromLatin1(engine))->GetCreateSchemaSQL(Schema());
        EXPECT_TRUE(script.contains(QString::fromLatin1(domain))) << script.toStdString();
    }
}

// No domain numbers itself on PostgreSQL, which writes a SERIAL domain as an
// INTEGER one: the type list of the domain page offers none of those types,
// which that of the fields page offers.
TEST_F(TSchemaObjectPages, APostgreSQLDomainIsOfferedNoTypeThatNumbersItself)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
    TDomain *code = AddDomain(*Schema(), QStringLiteral("D_CODE"), ftInteger, 0);
    code->SetSQLFieldType(QStringLiteral("INTEGER"));
    OpenFromTree(code);
    auto *page = Page<TfrmDomainProps>();
    ASSERT_NE(page, nullptr);
    ClickCell(page->Grid(), Column(page->Grid(), "SqlFieldType"), 0);
    // The click leaves the keyboard focus in the cell's editor. Its list is found as a child
    // widget, which works whether or not the list is dropped down.
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    auto *list = editor->findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
        offered << list->item(i)->text();
    // INTEGER has to be present, since an empty list would pass the three checks that follow.
    EXPECT_TRUE(offered.contains(QStringLiteral("INTEGER"))) << offered.join(u',').toStdString();
    for (const char *serial : {"SERIAL", "BIGSERIAL", "SMALLSERIAL"})
        EXPECT_FALSE(offered.contains(QString::fromLatin1(serial))) << serial;
    TStringList fieldTypes;
    // The module's own list, asked for the same property, still has SERIAL. This shows that the
    // types are left out for domains and not for the engine as a whole.
    FModule->FillPropPickList(QStringLiteral("SqlFieldType"), &fieldTypes);
    EXPECT_GE(fieldTypes.IndexOf(QStringLiteral("SERIAL")), 0);
}

// A character set typed into a Firebird domain's properties that is NONE or
// the database's default reads as none, as does a collation named as its
// set, or without a set as NONE or the default; the catalog gives them so.
TEST_F(TSchemaObjectPages, AFirebirdDomainCharacterSetThatIsTheDefaultReadsAsNone)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("Firebird")));
    TDomain *name = AddDomain(*Schema(), QStringLiteral("D_NAME"), ftString, 20);
    OpenFromTree(name);
    auto *page = Page<TfrmDomainProps>();
    ASSERT_NE(page, nullptr);
    // The cases run in order on one domain, and each starts from what the last one left. WIN1252
    // is set in the fourth and still holds in the fifth, where the collation "win1252" names the
    // set itself and reads as none. In the sixth NONE differs from the set and is kept, although
    // it read as none in the second, where there was no set.
    const struct
    {
        const char *Property, *Typed, *CharacterSet, *Collation;
    } cases[] = {{"CharacterSet", "none", "", ""},
                 {"Collation", "NONE", "", ""},
                 {"CharacterSet", "UTF8", "", ""},
                 {"CharacterSet", "WIN1252", "WIN1252", ""},
                 {"Collation", "win1252", "WIN1252", ""},
                 {"Collation", "NONE", "WIN1252", "NONE"}};
    for (const auto &c : cases) {
        TypeProperty(page->ObjectView(), QString::fromLatin1(c.Property),
                     QString::fromLatin1(c.Typed));
        // Each case is applied before it is read, because the expected values are those of the
        // domain and not of the page.
        EXPECT_EQ(Apply(), QString());
        EXPECT_EQ(name->PropsValue(QStringLiteral("CharacterSet")), QLatin1String(c.CharacterSet))
            << c.Property << ' ' << c.Typed;
        EXPECT_EQ(name->PropsValue(QStringLiteral("Collation")), QLatin1String(c.Collation))
            << c.Property << ' ' << c.Typed;
    }
}

// As with domains, the page edits the whole collection, and both a change to an old row and a new
// row must wait for Apply.
TEST_F(TSchemaObjectPages, TheSequenceListIsWrittenInOneStep)
{
    TSequence *orders = AddSequence(*Schema(), QStringLiteral("SEQ_ORDERS"));
    OpenFromTree(orders);
    auto *page = Page<TfrmSequenceProps>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Sequences"));
    TDovCollectionView *grid = page->Grid();
    SetCell(grid, 0, "Increment", QStringLiteral("5"));
    page->Action(QStringLiteral("actAddSequence"))->trigger();
    SetCell(grid, 1, "Name", QStringLiteral("SEQ_LINES"));
    SetCell(grid, 1, "InitialValue", QStringLiteral("100"));
    EXPECT_EQ(Schema()->GetSequences()->Count(), 1);
    EXPECT_EQ(Apply(), QString());
    ASSERT_EQ(Schema()->GetSequences()->Count(), 2);
    EXPECT_EQ(orders->GetIncrement(), 5);
    // The added row becomes item 1, after the existing sequence. The cast is needed to read the
    // initial value, which the base type of GetItem is not used for.
    const auto *lines = static_cast<TSequence *>(Schema()->GetSequences()->GetItem(1));
    EXPECT_EQ(lines->GetName(), QStringLiteral("SEQ_LINES"));
    EXPECT_EQ(lines->GetInitialValue(), 100);
    EXPECT_EQ(TreeCaption(Schema()->GetSequences()->GetItem(1)), QStringLiteral("SEQ_LINES"));
    // An empty name is refused before anything is written.
    SetCell(grid, 1, "Name", QString());
    SetCell(grid, 0, "Increment", QStringLiteral("7"));
    EXPECT_EQ(Apply(), QStringLiteral("Name of a Sequence must not be empty"));
    EXPECT_EQ(orders->GetIncrement(), 5);
    Cancel();
    EXPECT_EQ(Cell(grid, 1, "Name"), QStringLiteral("SEQ_LINES"));
    Idle();
    Keep(FWindow.get(), QStringLiteral("sequenceprops.png"));
}

TEST_F(TSchemaObjectPages, ACustomObjectShowsItsDefinitionOnlyWhenItsSetHasOne)
{
    // A class whose set defines a "Definition", and one whose set does not.
    TDovProperties synonyms(nullptr);
    synonyms.SetName(QStringLiteral("SynonymProps"));
    synonyms.SetObjClass(QStringLiteral("Synonym"));
    TStringList lines;
    lines.Add(QStringLiteral("Name=String"));
    lines.Add(QStringLiteral("Description=String"));
    lines.Add(QStringLiteral("Definition=String"));
    // Each line is a name and its type. The line "Definition" is the one that decides whether the
    // page shows its text editor.
    synonyms.SetPropDefs(&lines);
    synonyms.Loaded();
    FModule->PropertySets()->AddProps(QStringLiteral("Synonym"), &synonyms);
    TCustomObject *synonym = Schema()->GetCustomObjects()->Add(QStringLiteral("Synonym"));
    synonym->SetName(QStringLiteral("S_ORDERS"));
    synonym->SetDefinition(QStringLiteral("CREATE SYNONYM S_ORDERS FOR ORDERS"));
    TCustomObject *role = Schema()->GetCustomObjects()->Add(QStringLiteral("Role"));
    role->SetName(QStringLiteral("R_CLERK"));

    OpenFromTree(synonym);
    auto *page = Page<TfrmCustomObjectProps>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Synonym: S_ORDERS"));
    EXPECT_TRUE(page->Editor()->isVisible());
    EXPECT_EQ(page->Editor()->toPlainText(), QStringLiteral("CREATE SYNONYM S_ORDERS FOR ORDERS"));
    page->Editor()->setFocus();
    page->Editor()->selectAll();
    QTest::keyClicks(page->Editor(), QStringLiteral("CREATE SYNONYM S_ORDERS FOR ORDERS_2024"));
    SetProperty(page->ObjectView(), QStringLiteral("Name"), QStringLiteral("S_CURRENT"));
    // The name typed in the view is still held by the page, so the object keeps the old one until
    // Apply.
    EXPECT_EQ(synonym->GetName(), QStringLiteral("S_ORDERS"));
    EXPECT_EQ(Apply(), QString());
    EXPECT_EQ(synonym->GetName(), QStringLiteral("S_CURRENT"));
    EXPECT_EQ(synonym->GetDefinition(), QStringLiteral("CREATE SYNONYM S_ORDERS FOR ORDERS_2024"));
    EXPECT_EQ(TreeCaption(synonym), QStringLiteral("S_CURRENT"));
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Custom Object: S_CURRENT"));
    Idle();
    Keep(FWindow.get(), QStringLiteral("customobjectprops.png"));

    // A name another object has is refused and changes nothing.
    SetProperty(page->ObjectView(), QStringLiteral("Description"), QStringLiteral("changed"));
    SetProperty(page->ObjectView(), QStringLiteral("Name"), QStringLiteral("R_CLERK"));
    EXPECT_FALSE(Apply().isEmpty());
    EXPECT_EQ(synonym->GetName(), QStringLiteral("S_CURRENT"));
    EXPECT_EQ(synonym->GetDescription(), QString());
    // The refused edits are dropped before another object is opened, as the page would otherwise
    // still be modified.
    Cancel();

    // The role's set has no definition: no editor.
    OpenFromTree(role);
    // The same page instance serves both objects, so the editor's visibility has to be set anew
    // for each object and not once when the page is made.
    ASSERT_EQ(Page<TfrmCustomObjectProps>(), page);
    EXPECT_EQ(Host()->GetCaption(), QStringLiteral("Role: R_CLERK"));
    EXPECT_FALSE(page->Editor()->isVisible());
    // The pages are closed before the property sets they show are cleared. The sets are then built
    // again, so that the Synonym class added above does not remain among them.
    Pages()->CloseAll(false);
    FModule->PropertySets()->Clear();
    FModule->BuildPropertySets();
}
