/*
 * Tests the commands a document module runs on schema objects and diagram pages: naming, creating,
 * relating, editing and deleting them. Most tests build tables straight in the schema, call one
 * module command, and then check the schema, the notices sent and the questions asked. Two small
 * editor forms let the editing tests open objects without the real property pages. Options changed
 * through AppOptions() are shared beyond the module, so a test that depends on them sets them
 * before the command that reads them.
 */
#include "modulefixture.h"
#include "tests/support/printers.h"

#include "app/document/document.h"
#include "app/options/options.h"

#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tools/sqleditor/sqlhighlighter.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/editors/editormessages.h"
#include "ui/props/properties.h"
#include "ui/props/propslist.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An object editor form for tables, standing in for the property pages.
class TTableForm : public TDovEditorForm
{
    Q_OBJECT
public:
    // Q_INVOKABLE makes the constructor known to the meta-object, so that a form can be created
    // when only its class is at hand.
    Q_INVOKABLE explicit TTableForm(QWidget *parent = nullptr) : TDovEditorForm(parent) {}
    static bool CanEditClass(const QMetaObject *AClass)
    {
        // QMetaObject::inherits is true for the class itself as well as for its descendants, so a
        // plain table is accepted.
        return AClass->inherits(&TTableDefinition::staticMetaObject);
    }
    static bool IsSharedForm() { return true; }
    static bool FreeWithEditor() { return false; }
};

// An object editor form for tables and their field and index lists.
class TTablePartsForm : public TDovEditorForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTablePartsForm(QWidget *parent = nullptr) : TDovEditorForm(parent) {}
    static bool CanEditClass(const QMetaObject *AClass)
    {
        // The field list and the index list are objects to edit in their own right. Accepting them
        // here lets an editor show one part of a table, which is what the test of page kinds
        // relies on.
        return AClass->inherits(&TTableDefinition::staticMetaObject) ||
               AClass->inherits(&TFieldDefinitions::staticMetaObject) ||
               AClass->inherits(&TIndexDefinitions::staticMetaObject);
    }
    static bool IsSharedForm() { return true; }
    static bool FreeWithEditor() { return false; }
};

// There are two ways to get a table. NewTable goes through the module, which names the table from
// the templates and marks the document as modified; KeyedTable writes to the schema directly and
// does neither. Tests that check Modified() depend on that difference.
struct TObjectCommandsFixture : TModuleFixture
{
    TTableDefinition *NewTable()
    {
        // The table is in the schema before the module hears of it; AddNewObject then completes
        // it. The false keeps an editor from opening.
        TTableDefinition *table = Schema()->GetTableDefs()->Add();
        Module->AddNewObject(table, false);
        return table;
    }

    // A table with an integer primary key field of that name.
    TTableDefinition *KeyedTable(const QString &Name, const QString &Key)
    {
        TTableDefinition *table = Schema()->GetTableDefs()->Add();
        table->SetName(Name);
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        field->SetName(Key);
        field->SetDataType(DbTypes::ftInteger);
        TIndexDefinition *index = table->GetIndexDefs()->Add();
        index->SetPrimaryKey(true);
        index->SetName(QStringLiteral("PK_") + Name);
        // The index refers to its field by name, so this must be the name given to the field
        // above.
        index->SetFields(Key);
        return table;
    }

    static QStringList FieldNames(const TTableDefinition *Table)
    {
        QStringList names;
        // The list hands out base class pointers. The static cast is not checked at run time and
        // holds because a table's field list contains field definitions.
        for (TCollectionItem *item : Table->GetFieldDefs()->ItemList())
            names << static_cast<TFieldDefinition *>(item)->GetName();
        return names;
    }
};

} // namespace

TEST_F(TObjectCommandsFixture, NewTablesTakeTheNextFreeNumberOfTheirTemplate)
{
    NewTable();
    NewTable();
    EXPECT_EQ(NewTable()->GetName(), QStringLiteral("Table3"));
    EXPECT_TRUE(Module->Modified());
}

TEST_F(TObjectCommandsFixture, AnOptionsTemplateNamesTheFirstTableWithNumberOne)
{
    AppOptions()->FNameTemplates = QStringLiteral("Table=T_<N>");
    Module->ApplyNameTemplates();
    // The first table already gets a number when the template has the <N> tag, so T_<N> gives T_1.
    EXPECT_EQ(NewTable()->GetName(), QStringLiteral("T_1"));
    // The schema's templates override the options'; a new document drops them.
    Schema()->SetNameTemplates(QStringLiteral("Table=Tab<N>"));
    Module->ApplyNameTemplates();
    // T_1 is still in the schema but does not use up a number here: what counts is whether the
    // whole name Tab1 is free.
    EXPECT_EQ(NewTable()->GetName(), QStringLiteral("Tab1"));
    // No ApplyNameTemplates follows, so NewSchema itself brings the options' template back. T_1 is
    // free again because the new schema has no tables.
    Module->NewSchema();
    EXPECT_EQ(NewTable()->GetName(), QStringLiteral("T_1"));
}

TEST_F(TObjectCommandsFixture, TagsAreReadInAnyLetterCase)
{
    Module->LoadNameTemplates(QStringLiteral("ForeignKey=FK_<Table_name>"));
    EXPECT_EQ(Module->ExpandNameTemplate(QStringLiteral("ForeignKey"), QStringLiteral("Orders"),
                                         QString(), QString(), QString(), nullptr),
              QStringLiteral("FK_Orders"));
    // Relationship is not in the list just loaded and still expands, so loading one template
    // leaves the others usable. The name puts the fourth argument, Customer, before the second,
    // Orders.
    EXPECT_EQ(Module->ExpandNameTemplate(QStringLiteral("Relationship"), QStringLiteral("Orders"),
                                         QString(), QStringLiteral("Customer"), QString(), nullptr),
              QStringLiteral("FK_Customer_Orders"));
    // A kind with no template comes back as its own name, not as an empty string.
    EXPECT_EQ(Module->ExpandNameTemplate(QStringLiteral("NoSuchKind"), QStringLiteral("Orders"),
                                         QString(), QString(), QString(), nullptr),
              QStringLiteral("NoSuchKind"));
}

TEST_F(TObjectCommandsFixture, UnknownTagsTakeTheItemsPropertyOrNothing)
{
    // The tag <description> finds the Description property in spite of its small letter and
    // becomes Log. <NoSuchTag> becomes nothing, but the underscore before it is plain text and
    // stays, which gives Orders_Log_.
    TTableDefinition *orders = KeyedTable(QStringLiteral("Orders"), QStringLiteral("ID"));
    orders->SetDescription(QStringLiteral("Log"));
    Module->LoadNameTemplates(
        QStringLiteral("Index=<Table_Name>_<description>_<NoSuchTag>;Table=T<Bogus><N>"));
    const auto expand = [this](TSchemaCollectionItem *Item) {
        return Module->ExpandNameTemplate(QStringLiteral("Index"), QStringLiteral("Orders"),
                                          QString(), QString(), QString(), Item);
    };
    // A tag that names a property of the item takes its value; any other is dropped.
    EXPECT_EQ(expand(orders), QStringLiteral("Orders_Log_"));
    // Without an item there is no property to read, so both tags are dropped and only the two
    // underscores remain.
    EXPECT_EQ(expand(nullptr), QStringLiteral("Orders__"));
    // <Bogus> vanishes from T<Bogus><N> and leaves T followed by the number.
    EXPECT_EQ(NewTable()->GetName(), QStringLiteral("T1"));
}

TEST_F(TObjectCommandsFixture, NewPagesAreDiagramAndDiagram2)
{
    // The first page has no number and the second goes on with 2, so there is never a Diagram1. A
    // name passed by the caller is used as it is.
    ASSERT_EQ(Module->Diagram()->PageCount(), 0);
    EXPECT_EQ(Module->CreateDiagramPage(QString())->GetPageName(), QStringLiteral("Diagram"));
    EXPECT_EQ(Module->CreateDiagramPage(QString())->GetPageName(), QStringLiteral("Diagram2"));
    EXPECT_EQ(Module->CreateDiagramPage(QStringLiteral("Sales"))->GetPageName(),
              QStringLiteral("Sales"));
}

TEST_F(TObjectCommandsFixture, NewPagesAgreeWithTheirOrientationAndPrintOnTheirPaper)
{
    // The default: portrait Letter, 8.5 by 11 inches.
    TDiagramPage *page = Module->CreateDiagramPage(QString());
    EXPECT_EQ(page->GetOrientation(), TDiagramPage::poPortrait);
    // Page sizes count 96 units to the inch: 8.5 * 96 = 816 and 11 * 96 = 1056.
    EXPECT_EQ(QPoint(page->GetWidth(), page->GetHeight()), QPoint(816, 1056));
    // Sizes stored the other way round follow the orientation.
    TDesignerOptions *options = AppOptions();
    // This is a fresh set of defaults, not a copy of the current options, so the values put back
    // after the loop are the defaults.
    const TDesignerOptions kept;
    for (const int orientation : {0, 1}) {
        options->FPageOrientation = orientation;
        // Each pass stores the size that contradicts the orientation: 1056 by 816 for portrait
        // (0), then 816 by 1056 for landscape (1).
        options->FPageWidth = orientation ? 816 : 1056;
        options->FPageHeight = orientation ? 1056 : 816;
        TDiagramPage *made = Module->CreateDiagramPage(QString());
        EXPECT_EQ(made->GetWidth() > made->GetHeight(), orientation == 1) << orientation;
        // The sum stays 1872, which together with the check above shows that the two sides were
        // swapped and not scaled or replaced.
        EXPECT_EQ(made->GetWidth() + made->GetHeight(), 816 + 1056);
    }
    options->FPageOrientation = kept.FPageOrientation;
    options->FPageWidth = kept.FPageWidth;
    options->FPageHeight = kept.FPageHeight;
    // Printed on Letter paper, a sheet and its borders lie inside the paper.
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file in the test's own folder makes the test independent of an installed
    // printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Test.Folder.filePath(QStringLiteral("page.pdf")));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    page->Print(&printer, true, 1);
    // fullRect is the whole sheet including its margins, here in inches. Multiplied by 96 it is in
    // the page's own units, so the Letter width is 816 again.
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Inch);
    EXPECT_LE(page->GetBorderLeft() + page->GetSheetWidth(), qRound(paper.width() * 96));
    EXPECT_LE(page->GetBorderTop() + page->GetSheetHeight(), qRound(paper.height() * 96));
}

TEST_F(TObjectCommandsFixture, DeletingARelationEndDeletesTheRelationshipAndBothEnds)
{
    TTableDefinition *master = KeyedTable(QStringLiteral("Customer"), QStringLiteral("ID"));
    TTableDefinition *detail = KeyedTable(QStringLiteral("Orders"), QStringLiteral("OrderID"));
    TRelationship *relationship = Module->AddRelationship(master, detail, true, false);
    // Both ends are fetched while the relationship exists. After the delete these pointers serve
    // only to tell which object a notice was about.
    TRelation *detailEnd = relationship->GetRelation(rsDetail);
    TRelation *masterEnd = relationship->GetRelation(rsMaster);
    ASSERT_TRUE(detailEnd && masterEnd);
    // Building the tables and the relationship may have sent notices of its own; only those of the
    // delete are to count.
    Notices.clear();
    // One end is enough: the delete goes from it to the relationship and on to the end in the
    // other table, so neither table keeps a relation.
    EXPECT_TRUE(Module->DeleteObject(detailEnd, true, true, true, true));
    EXPECT_EQ(Schema()->GetRelationships()->Count(), 0);
    EXPECT_EQ(master->GetRelations()->Count(), 0);
    EXPECT_EQ(detail->GetRelations()->Count(), 0);
    EXPECT_TRUE(Notified(relationship, nkDeleted));
    EXPECT_TRUE(Notified(detailEnd, nkDeleted));
    EXPECT_TRUE(Notified(masterEnd, nkDeleted));
}

TEST_F(TObjectCommandsFixture, LinkTablesPrefixFieldsOnlyWhenTheKeysAreAlike)
{
    struct TCase
    {
        QString Key1, Key2;
        QStringList Fields;
    };
    const TCase cases[] = {
        {"ID", "ID", {"CustomerID", "ProductID"}},
        {"CustID", "ProdID", {"CustID", "ProdID"}},
    };
    for (const TCase &c : cases) {
        // A new schema for each case lets the same table names be used again and keeps the count
        // of relationships at 2.
        Module->NewSchema();
        TTableDefinition *customer = KeyedTable(QStringLiteral("Customer"), c.Key1);
        TTableDefinition *product = KeyedTable(QStringLiteral("Product"), c.Key2);
        TTableDefinition *link = nullptr;
        ASSERT_TRUE(Module->CreateLinkTable(customer, product, link));
        ASSERT_TRUE(link);
        EXPECT_EQ(link->GetName(), QStringLiteral("Customer_Product"));
        EXPECT_EQ(FieldNames(link), c.Fields) << c.Key1.toStdString();
        EXPECT_EQ(Schema()->GetRelationships()->Count(), 2);
        EXPECT_TRUE(Notified(link, nkAdded));
        EXPECT_TRUE(Notified(customer, nkRefresh));
    }
    TTableDefinition *unused = nullptr;
    // The schema of the last case is still open, and its first table is Customer. Linking a table
    // to itself is refused and leaves the output pointer null.
    TTableDefinition *customer = Schema()->GetTableDefs()->GetItem(0);
    EXPECT_FALSE(Module->CreateLinkTable(customer, customer, unused));
    EXPECT_EQ(unused, nullptr);
}

TEST_F(TObjectCommandsFixture, AMasterWithoutKeyGetsAKeyFieldAndPrimaryIndexFromTheTemplates)
{
    TTableDefinition *master = Schema()->GetTableDefs()->Add();
    master->SetName(QStringLiteral("Master"));
    TTableDefinition *detail = Schema()->GetTableDefs()->Add();
    detail->SetName(QStringLiteral("Detail"));
    // Neither table has any field yet. The third argument allows the module to create the missing
    // key in the master, and the detail then gets a field of the same name to refer to it.
    TRelationship *relationship = Module->AddRelationship(master, detail, true, false);
    TIndexDefinition *primary = master->FindPrimaryIndex();
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->GetName(), QStringLiteral("PK_Master"));
    EXPECT_EQ(primary->GetFields(), QStringLiteral("Field1"));
    const auto *key = static_cast<TFieldDefinition *>(master->GetFieldDefs()->Find("Field1"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetDataType(), DbTypes::ftInteger);
    EXPECT_EQ(key->GetSQLFieldType(), QStringLiteral("INTEGER"));
    EXPECT_TRUE(key->GetRequired());
    // Both sides name Field1, but these are two fields, one in each table, paired by the
    // relationship.
    EXPECT_EQ(relationship->GetMasterKeyFields(), QStringLiteral("Field1"));
    EXPECT_EQ(relationship->GetDetailKeyFields(), QStringLiteral("Field1"));
    EXPECT_EQ(relationship->GetName(), QStringLiteral("FK_Master_Detail"));
    EXPECT_TRUE(relationship->GetEnforceForeignKey());
    // Without creating a key the relationship is not enforced.
    TTableDefinition *other = Schema()->GetTableDefs()->Add();
    other->SetName(QStringLiteral("Other"));
    EXPECT_FALSE(Module->AddRelationship(other, detail, false, false)->GetEnforceForeignKey());
}

TEST_F(TObjectCommandsFixture, SQLTypesUnknownOrMissingAreShownInBraces)
{
    TTableDefinition *table = KeyedTable(QStringLiteral("T"), QStringLiteral("ID"));
    TFieldDefinition *field = table->GetFieldDefs()->Add();
    field->SetName(QStringLiteral("Title"));
    field->SetDataType(DbTypes::ftString);
    TDovProperties *props = Module->PropertySets()->FindByObjClass(QStringLiteral("Field"));
    ASSERT_TRUE(props);
    const QString type = QStringLiteral("SqlFieldType");
    // Only the general type ftString is set, so the text in braces is derived from it and is not
    // stored in the field. MYTYPE is stored but unknown to the engine and keeps the braces; a
    // stored and known VARCHAR loses them.
    EXPECT_EQ(props->GetPropValue(field, type), QStringLiteral("{VARCHAR}"));
    field->SetSQLFieldType(QStringLiteral("MYTYPE"));
    EXPECT_EQ(props->GetPropValue(field, type), QStringLiteral("{MYTYPE}"));
    field->SetSQLFieldType(QStringLiteral("VARCHAR"));
    EXPECT_EQ(props->GetPropValue(field, type), QStringLiteral("VARCHAR"));
}

TEST_F(TObjectCommandsFixture, DeletingAsksWithTheKindAndNameAndCancelChangesNothing)
{
    TTableDefinition *table = KeyedTable(QStringLiteral("Orders"), QStringLiteral("ID"));
    TSequence *sequence = Schema()->GetSequences()->Add();
    sequence->SetName(QStringLiteral("Counter"));
    TDiagramPage *page = Module->CreateDiagramPage(QString());
    // The fixture's OnAsk gives this answer to every question until it is changed, so all three
    // deletes below are refused.
    Answer = QMessageBox::Cancel;
    EXPECT_FALSE(Module->DeleteObject(table, true, true, true, true));
    EXPECT_FALSE(Module->DeleteObject(sequence, true, true, true, true));
    EXPECT_FALSE(Module->DeleteObject(page, false, true, true, true));
    // The questions are compared in the order of the calls. Of the two schema objects only the
    // table's question mentions the diagram pages, because a table can be shown there and a
    // sequence cannot.
    EXPECT_EQ(Asked, QStringList({"Delete Table \"Orders\"?\r\nNote: this object will be deleted "
                                  "from all diagram pages.\r\nThis operation cannot be undone!",
                                  "Delete Sequence \"Counter\"?\r\nThis operation cannot be "
                                  "undone!",
                                  "Delete diagram page \"Diagram\"? Note: this operation cannot "
                                  "be undone!"}));
    EXPECT_EQ(Schema()->GetTableDefs()->Count(), 1);
    EXPECT_EQ(Schema()->GetSequences()->Count(), 1);
    EXPECT_EQ(Module->Diagram()->PageCount(), 1);
    // Nothing above marks the document while it is being set up, so a true value here would come
    // from a cancelled delete.
    EXPECT_FALSE(Module->Modified());
    Answer = QMessageBox::Ok;
    EXPECT_TRUE(Module->DeleteObject(sequence, true, true, true, true));
    EXPECT_TRUE(Module->DeleteObject(page, false, true, true, true));
    EXPECT_EQ(Schema()->GetSequences()->Count(), 0);
    EXPECT_EQ(Module->Diagram()->PageCount(), 0);
    EXPECT_TRUE(Module->Modified());
    // There is nothing to delete for a null object, and this counts as success.
    EXPECT_TRUE(Module->DeleteObject(nullptr, true, true, true, true));
}

TEST_F(TObjectCommandsFixture, EditingOpensTheFormAndRemembersTheObject)
{
    // A form that accepts tables must be registered before EditObject is called, as the module
    // picks the form by the class of the object.
    Module->ObjectEditors()->RegisterEditor(EditorFormClass<TTableForm>(), false);
    TTableDefinition *table = KeyedTable(QStringLiteral("Orders"), QStringLiteral("ID"));
    TDovEditor *editor = Module->EditObject(table, true);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetObj(), table);
    const TCollection *history = Module->ObjectEditors()->GetHistory();
    ASSERT_EQ(history->Count(), 1);
    const THistoryItem *entry = Module->ObjectEditors()->GetHistoryItem(0);
    EXPECT_EQ(entry->Kind, 0);
    // The history keeps the id of the table, which is how an entry is matched to its object.
    EXPECT_EQ(entry->ItemId, table->GetItemID());
    // A deleted object leaves the history and can no longer be opened.
    Module->DeleteObject(table, false, true, true, true);
    EXPECT_EQ(history->Count(), 0);
    try {
        // The call is expected to throw; FAIL is reached only if it returns normally.
        Module->EditObject(table, true);
        FAIL() << "no error";
    } catch (const EEditorError &error) {
        EXPECT_EQ(error.Message(), SInvalidEditedObject);
        EXPECT_EQ(error.Message(), QStringLiteral("Error editing object. Object is not valid and "
                                                  "probably has been deleted."));
    }
}

TEST_F(TObjectCommandsFixture, ATableOpensOnThePageKindShownNow)
{
    Module->ObjectEditors()->RegisterEditor(EditorFormClass<TTablePartsForm>(), false);
    TTableDefinition *orders = KeyedTable(QStringLiteral("Orders"), QStringLiteral("ID"));
    TTableDefinition *items = KeyedTable(QStringLiteral("Items"), QStringLiteral("ID"));
    // Asks for the active editor at each call, since every EditTable or EditObject may change
    // which object it shows.
    const auto shown = [this] { return Module->ObjectEditors()->GetActiveEditor()->GetObj(); };
    // The index list of Orders is now on show, so EditTable opens Items on its index list too.
    // Once Orders is shown as a table, the same call opens Items as a table.
    Module->EditObject(orders->GetIndexDefs(), true);
    Module->EditTable(items);
    EXPECT_EQ(shown(), items->GetIndexDefs());
    Module->EditObject(orders, true);
    Module->EditTable(items);
    EXPECT_EQ(shown(), items);
    // A new table opens on its fields.
    TTableDefinition *table = Schema()->GetTableDefs()->Add();
    Module->AddNewObject(table, true);
    EXPECT_EQ(shown(), table->GetFieldDefs());
    // New entries go to the end of the history. For a field list the entry has Kind 1 and the id
    // of the table that owns the list, whereas a table opened as itself has Kind 0.
    const THistoryItem *last =
        Module->ObjectEditors()->GetHistoryItem(Module->ObjectEditors()->GetHistory()->Count() - 1);
    EXPECT_EQ(last->Kind, 1);
    EXPECT_EQ(last->ItemId, table->GetItemID());
}

TEST_F(TObjectCommandsFixture, NewViewsAndTriggersStartFromTheEngineTemplate)
{
    // A view is kept in the same collection as the tables; the argument true makes it one.
    TTableDefinition *view = Schema()->GetTableDefs()->Add(true);
    Module->AddNewObject(view, false);
    EXPECT_EQ(view->GetName(), QStringLiteral("View1"));
    EXPECT_TRUE(view->GetDefinition()->Text().startsWith(QStringLiteral("CREATE VIEW")))
        << view->GetDefinition()->Text().toStdString();
    TTableDefinition *table = KeyedTable(QStringLiteral("Orders"), QStringLiteral("ID"));
    TTriggerDefinition *trigger = table->GetTriggers()->Add();
    Module->AddNewObject(trigger, false);
    EXPECT_EQ(trigger->GetName(), QStringLiteral("Trigger1"));
    // Whether the table's name is quoted in the trigger text depends on the engine's template, so
    // both forms are accepted.
    EXPECT_TRUE(trigger->GetDefinition().contains(QStringLiteral("ON \"Orders\"")) ||
                trigger->GetDefinition().contains(QStringLiteral("ON Orders")))
        << trigger->GetDefinition().toStdString();
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(TObjectCommandsFixture, AppliedChangesMarkTheDocumentAndAssistantsFindNames)
{
    TTableDefinition *table = KeyedTable(QStringLiteral("Orders"), QStringLiteral("ID"));
    // SQL editors with the shared lists show the new name as an object name.
    const TSynHighlighterCustomSQL highlighter;
    // Adding a table directly to the schema does not reach the shared word lists; the name becomes
    // known only when OnApply runs.
    EXPECT_NE(highlighter.IdentKind(u"Orders"), TSQLTokenKind::Identifier);
    Module->ObjectEditors()->OnApply(table);
    EXPECT_TRUE(Module->Modified());
    // The highlighter was created before the change and still gives the new answer, so it looks
    // the word up in the shared lists at each call.
    EXPECT_EQ(highlighter.IdentKind(u"Orders"), TSQLTokenKind::Identifier);
    // The table is found although the case differs. An unknown name, as below, sends no notice at
    // all.
    Module->ShowObjectAssistant(QStringLiteral("orders"));
    EXPECT_TRUE(Notified(table, nkAssist));
    Notices.clear();
    Module->ShowObjectAssistant(QStringLiteral("Nothing"));
    EXPECT_TRUE(Notices.isEmpty());
}

TEST_F(TObjectCommandsFixture, TheEditorsSharedWordsFollowTheSchemasEngine)
{
    const TSynHighlighterCustomSQL highlighter;
    ASSERT_TRUE(Module->SetTargetDB(QStringLiteral("PostgreSQL")));
    EXPECT_EQ(highlighter.IdentKind(u"bytea"), TSQLTokenKind::DataType);
    // A new document loads its engine's words in place of the old ones.
    AppOptions()->FTargetDB = QStringLiteral("Firebird");
    // NewSchema takes its engine from FTargetDB, so the option is set before the call. It is put
    // back right after it, ahead of the checks, because later tests use the same options.
    Module->NewSchema();
    AppOptions()->FTargetDB = TDesignerOptions::DefaultTargetDB;
    // bytea was a data type under PostgreSQL. That it is now unknown shows the old words were
    // removed and not merely added to.
    EXPECT_EQ(highlighter.IdentKind(u"bytea"), TSQLTokenKind::Unknown);
    EXPECT_EQ(highlighter.IdentKind(u"BOOLEAN"), TSQLTokenKind::DataType);
}

TEST_F(TObjectCommandsFixture, KeysAndTypesNeedTheEngineProfile)
{
    TTableDefinition *table = Schema()->GetTableDefs()->Add();
    table->SetName(QStringLiteral("Keyless"));
    // This sets the name on the schema without going through the module, so the missing profile
    // shows up only when a command needs it.
    Schema()->SetTargetDB(QStringLiteral("NoSuchEngine"));
    const QString message = QStringLiteral("Database profile not found: NoSuchEngine. Please "
                                           "select a database profile in the Schema Properties "
                                           "dialog.");
    // True only if the call throws an Exception with exactly this message; no exception or another
    // text gives false.
    const auto raises = [&message](const std::function<void()> &Call) {
        try {
            Call();
        } catch (const Exception &error) {
            return error.Message() == message;
        }
        return false;
    };
    EXPECT_TRUE(raises([&] { Module->GetOrCreatePrimaryKey(table); }));
    // The source field may be null here because the missing profile is reported before the source
    // is used.
    EXPECT_TRUE(raises([&] { Module->CopyFieldType(nullptr, table->GetFieldDefs()->Add()); }));
    TStringList list;
    EXPECT_TRUE(raises([&] { Module->FillPropPickList(QStringLiteral("SqlFieldType"), &list); }));
    // The failed call left nothing behind: the table still has no primary index.
    EXPECT_EQ(table->FindPrimaryIndex(), nullptr);
}

#include "documentobjects_test.moc"

TEST_F(TObjectCommandsFixture, TheDeleteQuestionShowsTheNameAsTyped)
{
    TTableDefinition *table = Schema()->GetTableDefs()->Add();
    table->SetName(QStringLiteral("A&B <b>x</b>"));
    // Without a handler the module opens a real message box, whose text and format can then be
    // read.
    Module->OnAsk = nullptr;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // DeleteObject does not return while the box is open. The timer is therefore set first and
    // fires from the event loop that the box runs.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A failed ASSERT returns only from this lambda; the test itself goes on.
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        // Closing the box is what lets DeleteObject return, and rejecting it counts as cancel, so
        // the table stays.
        box->reject();
    });
    EXPECT_FALSE(Module->DeleteObject(table, true, true, true, true));
    EXPECT_EQ(shown, "Delete Table \"A&B <b>x</b>\"?\r\nNote: this object will be deleted from "
                     "all diagram pages.\r\nThis operation cannot be undone!");
    // The text alone does not prove the display, since text() returns the same string for either
    // format. With Qt::AutoText the <b> in the name could be taken for markup and shown as bold
    // type.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(Schema()->GetTableDefs()->Count(), 1);
}
