// The consistency test window: its list and counts with the two filters,
// the empty result, the check of custom property values, opening a
// message's object, and the fixes: index names under both index name rules
// of the engine (never clashing with another name), one undoable step per
// resolve command, the document marked modified.
#include "pagesfixture.h"
#include "tests/support/schemabuilder.h"

#include "app/schematools/schemafixes.h"
#include "app/schematools/schematest.h"

#include "rtl/text/sysutils.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "ui/grids/gridview.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Drives the window through its menu command and reads back what the list shows. Opening it is
// enough to get results, so each test fills the schema first and opens the window afterwards.
class TSchemaTestWindow : public TPagesFixture
{
protected:
    // Opens the window from the Tools menu as the user does.
    TfrmSchemaTest *OpenFromMenu()
    {
        QMenu *tools = FWindow->Menu(QStringLiteral("mnuTools"));
        EXPECT_TRUE(tools);
        QAction *command = nullptr;
        // The command is found by object name rather than by its caption, which may change with
        // wording or language.
        for (QAction *action : tools->actions())
            if (action->objectName() == QLatin1String("actToolSchemaTest"))
                command = action;
        EXPECT_TRUE(command);
        // EXPECT_TRUE records the failure but does not leave the function, and ASSERT_TRUE cannot
        // be used in a function that returns a value. The null returned here makes the caller's
        // own ASSERT_TRUE(form) end the test.
        if (!command)
            return nullptr;
        EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_F9));
        command->trigger();
        Idle();
        return Window();
    }
    TfrmSchemaTest *Window() const
    {
        return qobject_cast<TfrmSchemaTest *>(
            FModule->DocumentEditors()->FindForm(EditorFormClass<TfrmSchemaTest>()));
    }
    // The rows of the list as "code message" texts.
    QStringList Rows(TfrmSchemaTest *Form) const
    {
        // Column 1 holds the message code and column 2 its text; column 0, the severity, is left
        // out. The tests print these rows when an expected message is not found.
        QStringList rows;
        for (int row = 0; row < Form->Grid()->GetRowCount(); ++row)
            rows.append(Form->CellText(1, row) + QLatin1Char(' ') + Form->CellText(2, row));
        return rows;
    }
    // Gives the first row with that code, or -1. The index in Shown() serves as the grid row as
    // well, which holds while there are messages; the completed line of an empty result is a grid
    // row with no entry in Shown().
    int RowOfCode(TfrmSchemaTest *Form, TDBSchemaMessageCode Code) const
    {
        for (int row = 0; row < Form->Shown().size(); ++row)
            if (Form->Shown().at(row)->GetCode() == Code)
                return row;
        return -1;
    }
    // SetCurCell takes the column first and the row second. The edit and resolve commands work on
    // the current row, so the tests call this before triggering them.
    void SelectRow(TfrmSchemaTest *Form, int Row) { Form->Grid()->SetCurCell(1, Row); }
    // Sets the engine's index name rule for one test.
    void SetIndexNamesUnique(bool Value)
    {
        // The profile is looked up by the schema's target database, so a test that needs another
        // target must set it before calling this. The rule is a property of the profile and not of
        // the schema.
        FProfile = FindEngineProfile(Schema()->GetTargetDB());
        FProfile->GetEngineProps()->SetValue(QStringLiteral("IndexNamesUnique"),
                                             Value ? QStringLiteral("yes") : QStringLiteral("no"));
        // A failed ASSERT in a helper leaves the helper alone and the calling test runs on, so the
        // failure is reported here but does not stop the test.
        ASSERT_EQ(FProfile->IndexNamesUnique(), Value);
    }
    // Puts the rule back to "yes" even when an assertion ended the test early, so that later tests
    // do not inherit "no". Tests that never touched the rule have no profile here and skip this.
    ~TSchemaTestWindow() override
    {
        if (FProfile)
            FProfile->GetEngineProps()->SetValue(QStringLiteral("IndexNamesUnique"),
                                                 QStringLiteral("yes"));
    }

    // Set by SetIndexNamesUnique alone; the destructor takes a set profile as the sign that there
    // is a rule to put back.
    TEngineProfilePtr FProfile;
};

TEST_F(TSchemaTestWindow, AnEmptySchemaShowsTheCompletedLine)
{
    TfrmSchemaTest *form = OpenFromMenu();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), SSchemaTestCaption);
    // The one row is the completed line. It has no message behind it, which is why Shown() is
    // empty below while the grid is not.
    EXPECT_EQ(form->Grid()->GetRowCount(), 1);
    // The expected text is formatted from the form's own counts, so this checks the wording and
    // the order of the numbers; the label check at the end pins the error count to zero.
    EXPECT_EQ(
        form->CellText(2, 0),
        Format(STestingCompleted, {form->ErrorCount(), form->WarningCount(), form->HintCount()}));
    EXPECT_TRUE(form->Shown().isEmpty());
    EXPECT_EQ(form->CountLabel(smsError)->text(), QStringLiteral("Errors - 0 "));
}

TEST_F(TSchemaTestWindow, TheFiltersHideWarningsAndHintsButTheLabelsCountThem)
{
    // A table without fields or key, and one whose name the engine keeps
    // for itself.
    AddTable(*Schema(), QStringLiteral("Bare"));
    AddKeyedTable(*Schema(), QStringLiteral("sqlite_own"));
    TfrmSchemaTest *form = OpenFromMenu();
    ASSERT_TRUE(form);
    const int errors = form->ErrorCount(), warnings = form->WarningCount();
    // Without at least one warning the filter checks below would pass even if the filters did
    // nothing.
    ASSERT_GT(warnings, 0);
    // Both boxes start ticked, so the list holds the messages of all three severities.
    EXPECT_EQ(form->Shown().size(), errors + warnings + form->HintCount());

    form->ShowWarningsBox()->setChecked(false);
    form->ShowHintsBox()->setChecked(false);
    // The test is run again after the boxes change, so the checks below cover a filtered run and
    // not just a list with rows hidden.
    form->Action(QStringLiteral("actRunTest"))->trigger();
    EXPECT_EQ(form->Shown().size(), errors);
    for (const auto &message : form->Shown())
        EXPECT_EQ(message->GetSeverity(), smsError);
    // The counts are of what the run found, not of what is listed: the warnings are gone from
    // Shown() but their number is the one taken before filtering.
    EXPECT_EQ(form->WarningCount(), warnings);
    EXPECT_EQ(form->CountLabel(smsWarning)->text(), Format(SWarningCount, {warnings}));
    EXPECT_EQ(form->CountLabel(smsError)->text(), Format(SErrorCount, {errors}));
    Keep(FWindow.get(), QStringLiteral("schematest.png"));

    form->Action(QStringLiteral("actClearMessages"))->trigger();
    // Clearing leaves no row at all, unlike an empty result, which shows the completed line. The
    // labels keep the numbers of the last run.
    EXPECT_EQ(form->Grid()->GetRowCount(), 0);
    EXPECT_EQ(form->Tester()->GetTestResults()->Count(), 0);
    EXPECT_EQ(form->CountLabel(smsWarning)->text(), Format(SWarningCount, {warnings}));
}

TEST_F(TSchemaTestWindow, AnInvalidCustomPropertyValueIsAnError)
{
    // Declares a property Pages of type Integer for tables. UpdateCustomProps follows before a
    // value is set, and "many" then fails as an integer.
    Schema()->GetCustomProps()->Add(QStringLiteral("Table.Pages=Integer"));
    FModule->UpdateCustomProps();
    TTableDefinition *table = AddKeyedTable(*Schema(), QStringLiteral("Book"));
    table->GetProps()->SetValue(QStringLiteral("Pages"), QStringLiteral("many"));
    TfrmSchemaTest *form = OpenFromMenu();
    ASSERT_TRUE(form);
    const int row = RowOfCode(form, smcInvalidPropValue);
    ASSERT_GE(row, 0) << Rows(form).join(u'\n').toStdString();
    EXPECT_EQ(form->CellText(0, row), QStringLiteral("Error"));
    // Pins the number that the user sees for this message code, so renumbering the codes would
    // show up here.
    EXPECT_EQ(form->CellText(1, row), QStringLiteral("82"));
    EXPECT_TRUE(form->CellText(2, row).contains(QLatin1String("in object Book.")))
        << form->CellText(2, row).toStdString();
}

TEST_F(TSchemaTestWindow, EditObjectOpensTheMessagesObjectOrSaysItIsGone)
{
    TTableDefinition *bare = AddTable(*Schema(), QStringLiteral("Bare"));
    TfrmSchemaTest *form = OpenFromMenu();
    ASSERT_TRUE(form);
    const int row = RowOfCode(form, smcTableNoFieldsDefined);
    ASSERT_GE(row, 0);
    SelectRow(form, row);
    form->Action(QStringLiteral("actEditObject"))->trigger();
    Idle();
    ASSERT_TRUE(PageEditor());
    EXPECT_EQ(PageEditor()->GetObj(), bare);
    // The editor page is closed before its table is deleted, so the second trigger starts with no
    // page open on that table.
    Pages()->CloseAll(false);
    FModule->DeleteObject(bare, false, true, true, true);
    // The test is not run again after the deletion, so the selected row still stands for the
    // deleted table. The command has to notice this and tell the user instead of opening an
    // editor. The pointer bare must not be used from here on.
    form->Action(QStringLiteral("actEditObject"))->trigger();
    EXPECT_TRUE(Asked.contains(SInvalidEditObject));
}

TEST(TFixedIndexName, FollowsTheEnginesIndexNameRule)
{
    TDatabaseSchema schema;
    TTableDefinition *table = AddKeyedTable(schema, QStringLiteral("Person"));
    AddField(table, QStringLiteral("Last"), ftString);
    AddField(table, QStringLiteral("First"), ftString);
    TIndexDefinition *names = AddIndex(table, QStringLiteral("IX"), QStringLiteral("Last;First"));
    // With unique names the table name leads: Person + By + Last + First. Without them the table
    // part is dropped, leaving ByLastFirst. The field order is that of the index, not of the
    // table. The primary index keeps its table in the name, PK_Person, even under the per-table
    // rule.
    EXPECT_EQ(FixedIndexName(names, true), QStringLiteral("PersonByLastFirst"));
    EXPECT_EQ(FixedIndexName(names, false), QStringLiteral("ByLastFirst"));
    EXPECT_EQ(FixedIndexName(table->FindPrimaryIndex(), false), QStringLiteral("PK_Person"));
}

// Two tables whose indexes need new names; each rule's name is taken once
// already, so the fix must pick another.
class TIndexNameFixes : public TSchemaTestWindow, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TIndexNameFixes, ResolveRenamesWithoutClashesAsOneUndoableStep)
{
    const bool unique = GetParam();
    // The rule has to be set before the window opens, because opening runs the test and the new
    // names depend on the rule.
    SetIndexNamesUnique(unique);
    TTableDefinition *a = AddKeyedTable(*Schema(), QStringLiteral("A"));
    AddField(a, QStringLiteral("Name"), ftString);
    AddField(a, QStringLiteral("Code"), ftString);
    // Index names the tables T1 and T2 hold already.
    AddTable(*Schema(), QStringLiteral("T1"));
    AddTable(*Schema(), QStringLiteral("T2"));
    // Both index names equal table names, which gives two duplicate-name problems of one kind.
    // Resolving the first then leaves one more to ask about.
    TIndexDefinition *first = AddIndex(a, QStringLiteral("T1"), QStringLiteral("Name"));
    TIndexDefinition *second = AddIndex(a, QStringLiteral("T2"), QStringLiteral("Code"));
    TTableDefinition *b = AddKeyedTable(*Schema(), QStringLiteral("B"));
    AddField(b, QStringLiteral("Name"), ftString);
    // The name the rule gives B's nameless index is held already: by A's
    // index under the per-table rule (the engine keeps index names in the
    // schema's name space), by a table under the other.
    const QString wanted = unique ? QStringLiteral("BByName") : QStringLiteral("ByName");
    // Under the per-table rule nothing is added here: resolving A's index T1 below names it
    // ByName, so B's index has to become ByName2. Under the other rule A gets AByName, which does
    // not stand in B's way, so a table named BByName is needed to force BByName2.
    if (unique)
        AddTable(*Schema(), wanted);
    TIndexDefinition *nameless = AddIndex(b, QString(), QStringLiteral("Name"));
    const QString primaryA = a->FindPrimaryIndex()->GetName();

    TfrmSchemaTest *form = OpenFromMenu();
    ASSERT_TRUE(form);
    const int duplicate = RowOfCode(form, smcIndexDuplicateName);
    ASSERT_GE(duplicate, 0) << Rows(form).join(u'\n').toStdString();
    SelectRow(form, duplicate);
    // Brings the enabled states up to date with the new selection before they are read.
    form->UpdateActions();
    ASSERT_TRUE(form->Action(QStringLiteral("actResolve"))->isEnabled());
    ASSERT_FALSE(FModule->Modified());
    Answer = QMessageBox::Yes;
    // Questions asked while the window opened are dropped, so the size check below counts those of
    // the resolve command alone.
    Asked.clear();
    form->Action(QStringLiteral("actResolve"))->trigger();
    ASSERT_EQ(Asked.size(), 1);
    // The 1 is the other duplicate, index T2. Answering Yes renames it in the same command, which
    // is why both names are checked next.
    EXPECT_EQ(Asked.first(), Format(SMoreProblems, {1}));
    const QString prefix = unique ? QStringLiteral("A") : QString();
    EXPECT_EQ(first->GetName(), prefix + QStringLiteral("ByName"));
    EXPECT_EQ(second->GetName(), prefix + QStringLiteral("ByCode"));
    EXPECT_TRUE(FModule->Modified());

    // Rows are looked up again after each command, since resolving changes the list and an earlier
    // row number may point at another message.
    const int invalid = RowOfCode(form, smcIndexInvalidName);
    ASSERT_GE(invalid, 0) << Rows(form).join(u'\n').toStdString();
    SelectRow(form, invalid);
    form->Action(QStringLiteral("actResolveAll"))->trigger();
    EXPECT_EQ(nameless->GetName(), wanted + QLatin1Char('2'));
    EXPECT_EQ(RowOfCode(form, smcIndexInvalidName), -1);
    EXPECT_EQ(RowOfCode(form, smcIndexDuplicateName), -1);
    // The primary index had no problem, so resolving all must leave its name as it was.
    EXPECT_EQ(a->FindPrimaryIndex()->GetName(), primaryA);

    // Each resolve command is taken back whole, newest first.
    QAction *undo = form->Action(QStringLiteral("actUndoResolve"));
    ASSERT_TRUE(undo->isEnabled());
    // Takes back the resolve-all command alone: B's index is nameless again while A's indexes keep
    // their new names.
    undo->trigger();
    EXPECT_TRUE(nameless->GetName().isEmpty());
    EXPECT_EQ(first->GetName(), prefix + QStringLiteral("ByName"));
    // The second undo restores T1 and T2 together, since the question answered with Yes belonged
    // to one command. Nothing is left to undo after it: two commands made two steps.
    undo->trigger();
    EXPECT_EQ(first->GetName(), QStringLiteral("T1"));
    EXPECT_EQ(second->GetName(), QStringLiteral("T2"));
    EXPECT_FALSE(undo->isEnabled());
    // The duplicates are listed again without a manual run, so undoing also renews the list.
    EXPECT_GE(RowOfCode(form, smcIndexDuplicateName), 0);
}

// Bool() runs the test twice, with false for the per-table rule and true for schema-wide names.
INSTANTIATE_TEST_SUITE_P(BothRules, TIndexNameFixes, ::testing::Bool());

// Firebird checks the names of primary keys and the letter case of names.
TEST_F(TSchemaTestWindow, APrimaryIndexTakesThePKNameAndCaseFixesTakeTheFieldsSpelling)
{
    FModule->SetTargetDB(QStringLiteral("Firebird"));
    TTableDefinition *c = AddKeyedTable(*Schema(), QStringLiteral("C"));
    AddField(c, QStringLiteral("Title"), ftString);
    // The index names its field "title" while the field is "Title"; the two differ in letter case
    // alone, which is the mismatch looked for below.
    TIndexDefinition *byTitle = AddIndex(c, QStringLiteral("CByTitle"), QStringLiteral("title"));
    TTableDefinition *a = AddKeyedTable(*Schema(), QStringLiteral("Member"));
    a->FindPrimaryIndex()->SetName(QStringLiteral("Bad\"Name"));
    TfrmSchemaTest *form = OpenFromMenu();
    ASSERT_TRUE(form);
    const int invalid = RowOfCode(form, smcIndexInvalidName);
    ASSERT_GE(invalid, 0) << Rows(form).join(u'\n').toStdString();
    SelectRow(form, invalid);
    // F11 on the list resolves, although the main window has a command of
    // its own on that key.
    form->Grid()->setFocus();
    // The key is sent to the grid, not to the action, so the test covers how the shortcut is
    // routed while the list has the focus.
    QTest::keyClick(form->Grid(), Qt::Key_F11);
    EXPECT_EQ(a->FindPrimaryIndex()->GetName(), QStringLiteral("PK_Member"));
    const int fieldCase = RowOfCode(form, smcIndexFieldNameCaseMismatch);
    ASSERT_GE(fieldCase, 0) << Rows(form).join(u'\n').toStdString();
    SelectRow(form, fieldCase);
    form->Action(QStringLiteral("actResolve"))->trigger();
    EXPECT_EQ(byTitle->GetFields(), QStringLiteral("Title"));
    // One undo takes back the newest command, the field spelling; the earlier rename to PK_Member
    // has to stay.
    form->Action(QStringLiteral("actUndoResolve"))->trigger();
    EXPECT_EQ(byTitle->GetFields(), QStringLiteral("title"));
    EXPECT_EQ(a->FindPrimaryIndex()->GetName(), QStringLiteral("PK_Member"));
}

TEST_F(TSchemaTestWindow, APatternFixTakesTheTemplatesName)
{
    TTableDefinition *own = AddKeyedTable(*Schema(), QStringLiteral("sqlite_own"));
    // Table1 is taken here so that the template's first number is not free and the renamed table
    // becomes Table2.
    AddTable(*Schema(), QStringLiteral("Table1"));
    TfrmSchemaTest *form = OpenFromMenu();
    ASSERT_TRUE(form);
    const int pattern = RowOfCode(form, smcTableNameInvalidPattern);
    ASSERT_GE(pattern, 0) << Rows(form).join(u'\n').toStdString();
    SelectRow(form, pattern);
    form->Action(QStringLiteral("actResolve"))->trigger();
    EXPECT_EQ(own->GetName(), QStringLiteral("Table2"));
    EXPECT_EQ(RowOfCode(form, smcTableNameInvalidPattern), -1);
}

} // namespace

// The SQL export from the File menu runs the consistency test first: with
// errors the user is told how many and No writes nothing.
TEST_F(TSchemaTestWindow, AnSqlExportOfASchemaWithErrorsAsksBeforeWriting)
{
    const QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("Sales.sql"));
    // Takes the place of the file dialog and answers with the path in the temporary folder.
    FModule->OnSelectFile = [&file](const TFileDialogSetup &, const QString &) { return file; };
    QAction *export_ = nullptr;
    for (QAction *action : FWindow->Menu(QStringLiteral("mnuFile"))->actions())
        if (action->objectName() == QLatin1String("actExport"))
            export_ = action;
    ASSERT_TRUE(export_);

    // A clean schema is written without a question.
    AddKeyedTable(*Schema(), QStringLiteral("Book"))
        ->GetFieldDefs()
        ->GetItem(0)
        ->SetSQLFieldType(QStringLiteral("INTEGER"));
    export_->trigger();
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(u'\n').toStdString();
    // Removing the file proves that it was written and also clears the path, so that the later
    // check for no file is about the second export.
    EXPECT_TRUE(QFile::remove(file));

    AddTable(*Schema(), QStringLiteral("Bare"));
    // A tester run directly on the schema gives the expected number of errors without relying on
    // the export.
    TDBSchemaTester tester;
    tester.TestSchema(Schema());
    const int errors = tester.ErrorCount();
    ASSERT_GT(errors, 0);
    // The real question box, answered No.
    const auto asker = FModule->OnAsk;
    // With no handler set the module shows its real message box. The recording handler is kept in
    // asker and put back for the last export.
    FModule->OnAsk = nullptr;
    QString shown;
    // The answer is arranged before the trigger, because the modal box holds up the code that
    // opened it until a button is clicked.
    AnswerModal([&shown](QWidget *Modal) {
        auto *box = qobject_cast<QMessageBox *>(Modal);
        ASSERT_TRUE(box);
        shown = box->text();
        box->button(QMessageBox::No)->click();
    });
    export_->trigger();
    EXPECT_EQ(shown, SExportWithErrors.arg(errors));
    EXPECT_FALSE(QFile::exists(file));

    FModule->OnAsk = asker;
    Answer = QMessageBox::Yes;
    export_->trigger();
    // Exactly one entry: the first export asked nothing, and the question in the real box went
    // past the recording handler.
    EXPECT_EQ(Asked, QStringList{SExportWithErrors.arg(errors)});
    EXPECT_TRUE(QFile::exists(file));
}

// A PostgreSQL schema whose target becomes SQLite: a default SQLite cannot
// read (now()) is a warning of F9, one it reads (a literal, or a call in
// parentheses) none.
TEST_F(TSchemaTestWindow, ADefaultTheTargetCannotReadIsAWarning)
{
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("PostgreSQL")));
    TTableDefinition *orders = AddKeyedTable(*Schema(), QStringLiteral("orders"));
    // Of the four defaults now() alone is to be reported. The others are a call in parentheses, a
    // negative number and a string with a doubled quote.
    AddField(orders, QStringLiteral("placed"), ftDateTime)
        ->SetDefaultExpression(QStringLiteral("now()"));
    AddField(orders, QStringLiteral("noted"), ftDateTime)
        ->SetDefaultExpression(QStringLiteral("(datetime('now'))"));
    AddField(orders, QStringLiteral("qty"))->SetDefaultExpression(QStringLiteral("-1"));
    AddField(orders, QStringLiteral("note"), ftString)
        ->SetDefaultExpression(QStringLiteral("'it''s'"));
    // The defaults are entered under PostgreSQL and the target changes before the window opens, so
    // the test judges them by SQLite's rules.
    ASSERT_TRUE(FModule->SetTargetDB(QStringLiteral("SQLite")));
    TfrmSchemaTest *form = OpenFromMenu();
    ASSERT_TRUE(form);
    QStringList warned;
    for (const auto &message : form->Shown())
        if (message->GetCode() == smcDefaultOfOtherEngine) {
            EXPECT_EQ(message->GetSeverity(), smsWarning);
            warned << message->GetMessageText();
        }
    // Comparing the whole list also proves that the other three defaults raise no such warning.
    EXPECT_EQ(warned,
              QStringList{QStringLiteral("Default value of \"orders.placed\" is not written in a "
                                         "form the database engine reads ('now()')")});
}
