// The reference schema of the engine profile tests built from an empty
// document by the object pages alone, as a user builds it: the domain and
// sequence lists, the fields, indexes, checks, relations and triggers of the
// tables, the view and the procedure, each written with Apply. Its create
// script is the one the reference schema gives, on each engine.
#include "../dbdefs/enginereference.h"
#include "pagesfixture.h"

#include "app/pages/tables/checkprops.h"
#include "app/pages/tables/indexdialog.h"
#include "app/pages/tables/indexprops.h"
#include "app/pages/tables/relationprops.h"
#include "app/pages/tables/relations.h"
#include "app/pages/objects/schemalistprops.h"
#include "app/pages/objects/storedprocprops.h"
#include "app/pages/tables/triggerprops.h"
#include "app/pages/tables/triggers.h"
#include "app/pages/objects/viewprops.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/controls/tabcontrol.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/grids/objectview.h"
#include "ui/grids/propitems.h"
#include "ui/props/propslist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// A field of a table as the fields page takes it.
struct TPageField
{
    // BuildThroughThePages fills this aggregate by position, so the order of the members matters:
    // {"NAME", text, 40, true} sets name, type, size and required flag.
    QString Name;
    QString SqlType;
    // A negative size leaves the Size cell untouched. When Precision is set, this holds the scale
    // instead.
    int Size = -1;
    bool Required = false;
    // When this is set, AddTable writes only the domain and ignores SqlType, which is why CITY
    // passes an empty type.
    QString Domain = QString();
    QString Default = QString();
    // From 0 up this turns the Size cell into "precision,scale": 18 with a Size of 4 is typed as
    // "18,4".
    int Precision = -1;
};

// The parameter is the engine name, and each test run builds the schema for that one engine. The
// Add helpers open a page, fill it as a user would and end in Apply, whose returned text must be
// empty.
class TReferencePages : public TPagesFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    QString Engine() const { return QString::fromLatin1(GetParam()); }
    // The result is dereferenced at once, so each name in the instantiation must be one that
    // FindEngineProfile knows.
    const TDBEngineProfile &Profile() const { return *FindEngineProfile(Engine()); }
    TReferenceTexts Texts() const
    {
        if (Engine() == QLatin1String("Firebird"))
            return FirebirdReferenceTexts();
        if (Engine() == QLatin1String("PostgreSQL"))
            return PostgreSQLReferenceTexts(true);
        // Any other engine name ends up here, so an engine added to the instantiation needs its
        // own branch above if its texts differ from SQLite's.
        return SQLiteReferenceTexts();
    }
    // The SQL type the profile maps a field type to, as the type list shows it.
    QString SqlType(TFieldDataType Type, int Size = -1) const
    {
        // The mapping is asked for on a throwaway schema with a single field, so the document
        // under test is not touched.
        TDatabaseSchema scratch;
        TTableDefinition *table = scratch.GetTableDefs()->Add();
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        field->SetDataType(Type);
        if (Size >= 0)
            field->SetSize(Size);
        // The mapping has to run after type and size are set, since it works on the field as it
        // stands at this moment.
        Profile().UpdateSQLFieldTypes(&scratch);
        return field->GetSQLFieldType();
    }

    // The index counts visible columns only, as the grid's cell calls expect, so hiding a column
    // shifts the ones after it.
    static int Column(TDovCollectionView *Grid, const char *Name)
    {
        for (int c = 0; c < Grid->GetColCount(); ++c)
            if (Grid->Columns()->GetVisibleColumn(c)->Name() == QString::fromLatin1(Name))
                return c;
        // ADD_FAILURE does not leave the function. The -1 goes on to the caller, and the test
        // stops later at its HasFailure check.
        ADD_FAILURE() << "no column " << Name;
        return -1;
    }
    // Sets a cell as the in-place editor does when the user leaves it.
    static void SetCell(TDovCollectionView *Grid, int Row, const char *ColumnName,
                        const QString &Value)
    {
        QString text = Value;
        // The selection stays on this row afterwards. AddTable relies on that when it next writes
        // a property through the object view, which is given no row.
        Grid->SelectCell(Column(Grid, ColumnName), Row, true, 0);
        Grid->SetCellText(Column(Grid, ColumnName), Row, text);
    }
    // Sets a row of an object view as the user does.
    static void SetProperty(TDovObjectView *View, const QString &Name, const QString &Value)
    {
        // An item that is not among the visible ones gives -1, so a hidden property fails here
        // instead of writing to some other row.
        const int row = View->Props()->VisibleItems().indexOf(View->Props()->FindItem(Name));
        ASSERT_GE(row, 0) << Name.toStdString();
        QString text = Value;
        View->SetCellText(1, row, text);
    }
    static void Type(QLineEdit *Edit, const QString &Text)
    {
        Edit->setFocus();
        // Selecting everything first makes the keystrokes replace a proposed name instead of
        // adding to it. Real key events are sent because QLineEdit::setText does not emit
        // textEdited.
        Edit->selectAll();
        QTest::keyClicks(Edit, Text);
    }
    // Pastes a whole definition into the editor.
    static void Paste(QPlainTextEdit *Editor, const QString &Text)
    {
        Editor->setFocus();
        Editor->selectAll();
        // Inserting over the selection replaces the whole text as an ordinary edit, whereas
        // setPlainText would also reset the undo history.
        Editor->insertPlainText(Text);
    }
    // Applies the page through the host; the text of the error box it shows.
    QString Apply()
    {
        QString shown;
        // The answer is set up before the action is triggered, because a modal message box runs
        // its own event loop and would keep the trigger call from returning.
        AnswerModal([&shown](QWidget *Modal) {
            if (auto *box = qobject_cast<QMessageBox *>(Modal)) {
                shown = box->text();
                box->accept();
            }
        });
        // QAction::trigger does nothing on a disabled action, so the enabled states are brought up
        // to date first.
        Host()->UpdateActions();
        Host()->Action(QStringLiteral("actApply"))->trigger();
        Idle();
        // An answer that met no dialog is dropped here. Its lambda refers to the local variable
        // shown, which must not be used once this method has returned.
        qDeleteAll(FAnswers.children());
        return shown;
    }
    // Lets the event loop wait for events, as it does when the user pauses:
    // the pages update their commands then (QTest::qWait never waits so).
    static void WaitIdle()
    {
        QEventLoop loop;
        // The timer ends the loop after 30 ms, so the wait is over even if no other event arrives.
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Opens the table through its field list and then switches the tab. The callers use 2 for
    // indexes, 3 for checks, 4 for relations and 5 for triggers.
    void OpenTab(TTableDefinition *Table, int Index)
    {
        FModule->EditObject(Table->GetFieldDefs(), true);
        Host()->TableTabs()->SetTabIndex(Index);
    }

    // Runs before any table is made, because the CITY field of CUSTOMERS names the domain D_CITY.
    // The rows written are 0, so both lists must be empty at the start.
    void AddDomainAndSequence()
    {
        FModule->EditObject(Schema()->GetDomains(), true);
        auto *domains = Page<TfrmDomainProps>();
        ASSERT_NE(domains, nullptr);
        domains->Action(QStringLiteral("actAddDomain"))->trigger();
        SetCell(domains->Grid(), 0, "Name", QStringLiteral("D_CITY"));
        SetCell(domains->Grid(), 0, "SqlFieldType", SqlType(ftString, 30));
        SetCell(domains->Grid(), 0, "Size", QStringLiteral("30"));
        ASSERT_EQ(Apply(), QString());

        FModule->EditObject(Schema()->GetSequences(), true);
        auto *sequences = Page<TfrmSequenceProps>();
        ASSERT_NE(sequences, nullptr);
        sequences->Action(QStringLiteral("actAddSequence"))->trigger();
        SetCell(sequences->Grid(), 0, "Name", QStringLiteral("SEQ_ORDERS"));
        ASSERT_EQ(Apply(), QString());
    }

    // A new table with an integer key ID and the given fields.
    TTableDefinition *AddTable(const QString &Name, const QList<TPageField> &Fields)
    {
        TTableDefinition *table = NewTable();
        auto *page = Page<TfrmFieldProps>();
        // ASSERT_NE can only be used in functions returning void, so the null case is checked by
        // hand and returns the unfinished table.
        EXPECT_NE(page, nullptr);
        if (!page)
            return table;
        Type(page->NameEdit(), Name);
        // ID goes in front of the given fields, so it is row 0 of the grid and item 0 of the field
        // list. The primary key step below and the identity set on LOG depend on that.
        QList<TPageField> all = {{QStringLiteral("ID"), SqlType(ftInteger)}};
        all.append(Fields);
        TDovCollectionView *grid = page->Grid();
        for (int row = 0; row < all.size(); ++row) {
            const TPageField &field = all.at(row);
            page->Action(QStringLiteral("actNewField"))->trigger();
            // Ends an in-place edit that may be open on the new row before its cells are set from
            // code.
            grid->ApplyEdit();
            SetCell(grid, row, "Name", field.Name);
            if (!field.Domain.isEmpty())
                SetCell(grid, row, "Domain", field.Domain);
            else
                SetCell(grid, row, "SqlFieldType", field.SqlType);
            // An exact number's Size cell takes its precision and scale.
            if (field.Precision >= 0)
                SetCell(grid, row, "Size",
                        QStringLiteral("%1,%2").arg(field.Precision).arg(field.Size));
            else if (field.Size >= 0)
                SetCell(grid, row, "Size", QString::number(field.Size));
            // Only True is ever written; other fields keep what the new row starts with.
            if (field.Required)
                SetCell(grid, row, "Required", QStringLiteral("True"));
            // The object view is expected to show the row that SetCell selected last, so the
            // default lands on this field, as with the 1 for QTY.
            if (!field.Default.isEmpty())
                SetProperty(page->ObjectView(), QStringLiteral("DefaultExpression"), field.Default);
        }
        // The loop leaves the last field selected. The key command works on the selection, so it
        // has to go back to ID first.
        grid->SelectCell(0, 0, true, 0);
        // The command's enabled state is only refreshed when the event loop waits; without the
        // pause the next check could see the state of the former selection.
        WaitIdle();
        EXPECT_TRUE(page->Action(QStringLiteral("actPrimaryKey"))->isEnabled());
        page->Action(QStringLiteral("actPrimaryKey"))->trigger();
        // The key is already in the table definition before Apply runs.
        EXPECT_EQ(table->GetPrimaryKeyFields(), QStringLiteral("ID")) << Name.toStdString();
        EXPECT_EQ(Apply(), QString()) << Name.toStdString();
        return table;
    }

    // An index made in the index dialog, Unique Constraint or plain.
    void AddIndex(TTableDefinition *Table, const QString &Name, const QString &Field,
                  bool UniqueConstraint)
    {
        OpenTab(Table, 2);
        auto *page = Page<TfrmIndicesProps>();
        ASSERT_NE(page, nullptr);
        // Registered before actAddIndex is triggered, since the modal dialog holds up that call
        // until the answer has clicked OK.
        AnswerModal([&](QWidget *Modal) {
            auto *dialog = qobject_cast<TfrmIndex *>(Modal);
            ASSERT_NE(dialog, nullptr);
            dialog->AddField();
            QString text = Field;
            dialog->Grid()->SelectCell(0, 0, true, 0);
            dialog->Grid()->SetCellText(0, 0, text);
            // A click toggles the box, so this counts on a new index starting without the
            // constraint.
            if (UniqueConstraint)
                QTest::mouseClick(dialog->UniqueConstraintBox(), Qt::LeftButton);
            // Auto is switched off before the name is typed, so that the given name is kept and
            // not replaced by a generated one.
            QTest::mouseClick(dialog->AutoBox(), Qt::LeftButton);
            Type(dialog->NameEdit(), Name);
            QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        });
        page->Action(QStringLiteral("actAddIndex"))->trigger();
        // Drops an answer that was not used, as its lambda refers to this call's arguments.
        qDeleteAll(FAnswers.children());
        ASSERT_EQ(Apply(), QString());
    }

    // Writes to row 0, so the table must not have a check yet.
    void AddCheck(TTableDefinition *Table, const QString &Name, const QString &Check)
    {
        OpenTab(Table, 3);
        auto *page = Page<TfrmCheckProps>();
        ASSERT_NE(page, nullptr);
        page->Action(QStringLiteral("actNewCheck"))->trigger();
        SetCell(page->Grid(), 0, "Name", Name);
        SetCell(page->Grid(), 0, "Check", Check);
        ASSERT_EQ(Apply(), QString());
    }

    void AddForeignKey(TTableDefinition *Child, const QString &Name, const QString &Parent,
                       const QString &ChildKey)
    {
        OpenTab(Child, 4);
        auto *list = Page<TfrmRelations>();
        ASSERT_NE(list, nullptr);
        list->Action(QStringLiteral("actNewRelation"))->trigger();
        auto *page = Page<TfrmRelationProps>();
        ASSERT_NE(page, nullptr);
        QComboBox *parent = page->ParentTableCombo();
        parent->setCurrentIndex(parent->findText(Parent));
        // QComboBox emits activated only for a user's choice and not for setCurrentIndex, so the
        // signal is sent by hand to make the page take the parent.
        emit parent->activated(parent->currentIndex());
        // Row 0 exists only once a parent with a primary key is chosen, as that choice brings the
        // key pair into the grid.
        SetCell(page->Grid(), 0, "ChildKeyField", ChildKey);
        // Auto goes off before the name is typed, so the given name stands.
        QTest::mouseClick(page->AutoBox(), Qt::LeftButton);
        Type(page->NameEdit(), Name);
        // Each end is named after the table on the other side: for ORDERS and CUSTOMERS the child
        // end becomes CUSTOMERS and the parent end ORDERS.
        Type(page->ChildNameEdit(), Parent);
        Type(page->ParentNameEdit(), Child->GetName());
        // Entry 2 stands for many child records with a required parent.
        page->CardinalityCombo()->setCurrentIndex(2);
        SetProperty(page->ObjectView(), QStringLiteral("DeleteAction"), QStringLiteral("Cascade"));
        ASSERT_EQ(Apply(), QString());
    }

    // Only the definition is filled in; no separate name is entered on the page.
    void AddTrigger(TTableDefinition *Table, const QString &Definition)
    {
        OpenTab(Table, 5);
        auto *list = Page<TfrmTriggers>();
        ASSERT_NE(list, nullptr);
        list->Action(QStringLiteral("actNewTrigger"))->trigger();
        auto *page = Page<TfrmTriggerProps>();
        ASSERT_NE(page, nullptr);
        Paste(page->DefinitionEditor(), Definition);
        ASSERT_EQ(Apply(), QString());
    }

    void AddView(const QString &Definition)
    {
        // The view joins the same collection as the tables, and it is in the schema before its
        // page opens.
        TTableDefinition *view = Schema()->GetTableDefs()->Add(true);
        FModule->AddNewObject(view, true);
        auto *page = Page<TfrmViewProps>();
        ASSERT_NE(page, nullptr);
        Paste(page->Editor(), Definition);
        ASSERT_EQ(Apply(), QString());
    }

    void AddProcedure(const QString &Definition)
    {
        TStoredProcDefinition *procedure = Schema()->GetStoredProcs()->Add();
        FModule->AddNewObject(procedure, true);
        auto *page = Page<TfrmStoredProcProps>();
        ASSERT_NE(page, nullptr);
        Paste(page->Editor(), Definition);
        ASSERT_EQ(Apply(), QString());
    }

    // The order follows the references: the domain before the field that uses it, CUSTOMERS before
    // the foreign key that points to it, and the trigger after all tables.
    void BuildThroughThePages()
    {
        const TReferenceTexts texts = Texts();
        AddDomainAndSequence();
        // One type text serves all string fields. Their lengths come from the Size cell, such as
        // 10 for CODE and 200 for MESSAGE.
        const QString text = SqlType(ftString, 10);
        TTableDefinition *customers =
            AddTable(QStringLiteral("CUSTOMERS"),
                     {{QStringLiteral("CODE"), text, 10},
                      {QStringLiteral("NAME"), text, 40, true},
                      {QStringLiteral("CITY"), QString(), -1, false, QStringLiteral("D_CITY")},
                      {QStringLiteral("NOTE"), text, 100}});
        AddIndex(customers, QStringLiteral("UQ_CUSTOMERS_CODE"), QStringLiteral("CODE"), true);
        AddIndex(customers, QStringLiteral("IX_CUSTOMERS_NAME"), QStringLiteral("NAME"), false);

        TTableDefinition *products =
            AddTable(QStringLiteral("PRODUCTS"), {{QStringLiteral("TITLE"), text, 50, true},
                                                  {QStringLiteral("PRICE"), SqlType(ftFloat)}});
        // PostgreSQL folds unquoted names to lower case, so PRICE without quotes would mean a
        // column named price. The check is entered as written here, hence the quotes.
        AddCheck(products, QStringLiteral("CHK_PRODUCTS_PRICE"),
                 Engine() == QLatin1String("PostgreSQL") ? QStringLiteral("\"PRICE\" >= 0")
                                                         : QStringLiteral("PRICE >= 0"));

        const QString integer = SqlType(ftInteger);
        TTableDefinition *orders =
            AddTable(QStringLiteral("ORDERS"),
                     {{QStringLiteral("CUSTOMER_ID"), integer, -1, true},
                      {QStringLiteral("PRODUCT_ID"), integer},
                      {QStringLiteral("ORDER_DATE"), SqlType(ftDate)},
                      {QStringLiteral("QTY"), integer, -1, false, QString(), QStringLiteral("1")},
                      {QStringLiteral("NOTE"), text, 100}});
        AddForeignKey(orders, QStringLiteral("FK_ORDERS_CUSTOMERS"), QStringLiteral("CUSTOMERS"),
                      QStringLiteral("CUSTOMER_ID"));

        AddTable(QStringLiteral("LOG"), {{QStringLiteral("MESSAGE"), text, 200}});
        // Finding the table by name also shows that the name typed on the page reached the schema.
        TTableDefinition *log = Schema()->FindTable(QStringLiteral("LOG"));
        ASSERT_NE(log, nullptr);
        // The fields page keeps Identity among its private properties: no
        // page writes it, so the key of LOG is made an identity here.
        log->GetFieldDefs()->GetItem(0)->SetIdentity(true);

        QList<TPageField> allTypes;
        TStringList types;
        Profile().GetSQLFieldTypes(&types, true);
        for (int i = 0; i < types.Count(); ++i) {
            // Names count from C1, and every type starts with size 20; the exact numbers are
            // corrected below.
            TPageField field{QStringLiteral("C%1").arg(i + 1), types.Get(i), 20};
            // Exact numbers take no size; Firebird's keep at most 18 digits,
            // as its profile tests fit them.
            const bool firebird = Engine() == QLatin1String("Firebird");
            const bool numeric = field.SqlType == QLatin1String("NUMERIC");
            // On Firebird NUMERIC is typed as "18,4" and DECIMAL as "9,2". On the other engines
            // both values are -1, so AddTable leaves the Size cell alone.
            if (numeric || field.SqlType == QLatin1String("DECIMAL")) {
                field.Size = firebird ? (numeric ? 4 : 2) : -1;
                field.Precision = firebird ? (numeric ? 18 : 9) : -1;
            }
            allTypes.append(field);
        }
        AddTable(QStringLiteral("ALL_TYPES"), allTypes);

        // An empty text means that the engine's reference has no such object, and its page is not
        // opened.
        if (!texts.View.isEmpty())
            AddView(texts.View);
        if (!texts.Procedure.isEmpty())
            AddProcedure(texts.Procedure);
        if (!texts.Trigger.isEmpty())
            AddTrigger(orders, texts.Trigger);
    }

    // The create script of the document, without its first comment lines.
    QString CreateScript()
    {
        // Both scripts of the test go to this same path, the second over the first, so the text is
        // returned and not the file name.
        const QString file = FTest.Path(QStringLiteral("create.sql"));
        FModule->SaveToFile(file, true);
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::ReadOnly));
        // The schema's own identifier differs from document to document.
        static const QRegularExpression schemaId(QStringLiteral("^-- SchemaID: .*\n"),
                                                 QRegularExpression::MultilineOption);
        // Carriage returns are removed so that line ends cannot make two scripts differ.
        return QString::fromUtf8(script.readAll()).remove(QLatin1Char('\r')).remove(schemaId);
    }
};

} // namespace

TEST_P(TReferencePages, TheReferenceSchemaIsBuiltThroughThePagesAlone)
{
    // A false result is accepted when the document already has this engine as its target.
    ASSERT_TRUE(FModule->SetTargetDB(Engine()) ||
                Schema()->GetTargetDB().compare(Engine(), Qt::CaseInsensitive) == 0);
    BuildThroughThePages();
    // An ASSERT inside a helper leaves only that helper, so the build runs on after a failure.
    // Stopping here avoids comparing a half-built schema.
    if (HasFailure())
        return;
    const QString built = CreateScript();
    Idle();
    Keep(FWindow.get(), QStringLiteral("referencepages-%1.png").arg(Engine()));

    // The pages show objects of the current schema, so they are closed before it is replaced.
    Pages()->CloseAll(false);
    FModule->NewSchema();
    // The new document needs its target set again, or the two scripts could be for different
    // engines.
    ASSERT_TRUE(FModule->SetTargetDB(Engine()) ||
                Schema()->GetTargetDB().compare(Engine(), Qt::CaseInsensitive) == 0);
    BuildEngineReferenceSchema(*Schema(), Profile());
    const QString expected = CreateScript();
    // Compared as std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(built.toStdString(), expected.toStdString());
}

// The spelling matters: Engine() is compared with these names exactly, and the name also becomes
// part of the picture's file name.
INSTANTIATE_TEST_SUITE_P(Engines, TReferencePages,
                         ::testing::Values("SQLite", "Firebird", "PostgreSQL"));
