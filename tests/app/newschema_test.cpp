// The "Create New Schema" dialog and File > New: the kinds its radio
// buttons stand for, the version-control choice that only a database keeps,
// OK naming the schema and setting its engine, and New with the dialog
// cancelled, confirmed, or not asked for.
#include "modulefixture.h"

#include "app/shell/mainwindow.h"
#include "app/shell/newschemadialog.h"

#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/import/importwindow.h"
#include "ui/editors/editorformclass.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <deque>

namespace {

// Answers the modal windows that open, one step for each, in order.
class TModalAnswers : public QObject
{
public:
    // A modal window blocks the code that opened it, so the answers come from a timer, which the
    // window's own event loop keeps running. Construct this object before the call that opens the
    // window; the steps then run inside that call, and Shown can be read once it returns.
    explicit TModalAnswers(std::deque<std::function<void(QWidget *)>> Steps)
        : FSteps(std::move(Steps))
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // The timer fires again while a window stays open, so FLast keeps one window from
            // using up two steps. A window that opens after the last step is neither answered nor
            // added to Shown.
            if (!modal || modal == FLast || FSteps.empty())
                return;
            // The window is noted and its step removed before the step runs, because the step
            // usually closes the window.
            FLast = modal;
            Shown.append(modal->windowTitle());
            const auto step = FSteps.front();
            FSteps.pop_front();
            step(modal);
        });
        FTimer.start();
    }
    QStringList Shown;

private:
    std::deque<std::function<void(QWidget *)>> FSteps;
    QTimer FTimer;
    // A QPointer turns null when its window is deleted, so a later window that happens to get the
    // same address still counts as a new one.
    QPointer<QWidget> FLast;
};

// Finds a widget at any depth by object name and type. The result is null when either differs, and
// the callers use it directly, so the dialog's object names and the strings in these tests must
// change together.
template <class T> T *DialogChild(QWidget *Parent, const char *Name)
{
    return Parent->findChild<T *>(QString::fromLatin1(Name));
}

class NewSchemaTest : public TModuleFixture
{
protected:
    // The options are shared by the whole program. Both values are copied here, before the body
    // changes one of them, and the destructor puts them back for the tests that follow.
    NewSchemaTest() : FWizard(AppOptions()->FUseNewSchemaWizard), FTargetDB(AppOptions()->FTargetDB)
    {
        AppOptions()->FTargetDB = QStringLiteral("SQLite");
        // The base fixture has already created its schema by now, so changing the option alone
        // would not reach it; the open schema gets its engine directly.
        Schema()->SetTargetDB(QStringLiteral("SQLite"));
    }
    ~NewSchemaTest() override
    {
        AppOptions()->FUseNewSchemaWizard = FWizard;
        AppOptions()->FTargetDB = FTargetDB;
    }
    bool FWizard;
    QString FTargetDB;
};

} // namespace

TEST_F(NewSchemaTest, TheDialogShowsTheNewSchemaAndItsKinds)
{
    // The name and engine a new schema gets, not those of the open one.
    Schema()->SetSchemaName(QStringLiteral("Shop"));
    Schema()->SetTargetDB(QStringLiteral("Firebird"));
    // The arguments ask for kind -1, an empty schema, and for version control. The open schema was
    // just renamed and moved to Firebird so that a dialog copying from it would fail the checks on
    // Schema1 and SQLite.
    TdlgNewSchema dialog(Module.get(), -1, true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create New Schema"));
    EXPECT_EQ(dialog.edtSchemaName->text(), QStringLiteral("Schema1"));
    EXPECT_GT(dialog.cbxTargetDB->count(), 1);
    EXPECT_EQ(dialog.cbxTargetDB->currentText(),
              FindEngineProfile(QStringLiteral("SQLite"))->GetDisplayName());
    EXPECT_TRUE(dialog.rbEmpty->isChecked());
    EXPECT_FALSE(dialog.cbVersionControl->isEnabled());
    EXPECT_FALSE(dialog.cbVersionControl->isChecked()) << "kept only for a database";
    EXPECT_EQ(dialog.ImportKind(), -1);
    // Maps each button to its caption and the kind it stands for. The order is useful: rbReverse,
    // kind 2, enables the version-control box, and rbEmpty after it must disable the box again, so
    // both directions are checked.
    const struct
    {
        QRadioButton *Button;
        QString Caption;
        int Kind;
    } cases[] = {{dialog.rbSchema, "Import from existing schema &File", 0},
                 {dialog.rbSQLFile, "Import from &SQL script file", 1},
                 {dialog.rbReverse, "&Reverse Engineer Database", 2},
                 {dialog.rbEmpty, "Create &Empty Schema", -1}};
    for (const auto &c : cases) {
        c.Button->click();
        EXPECT_EQ(c.Button->text(), c.Caption);
        EXPECT_EQ(dialog.ImportKind(), c.Kind);
        EXPECT_EQ(dialog.cbVersionControl->isEnabled(), c.Kind == 2);
    }
    dialog.show();
    KeepPicture(&dialog, QStringLiteral("newschema.png"));
}

TEST_F(NewSchemaTest, ADatabaseStartsWithTheGivenVersionControl)
{
    // The same request for version control as in the test above, but with kind 2, a database, so
    // here the box is enabled and keeps its mark.
    TdlgNewSchema dialog(Module.get(), 2, true);
    EXPECT_TRUE(dialog.rbReverse->isChecked());
    EXPECT_TRUE(dialog.cbVersionControl->isEnabled());
    EXPECT_TRUE(dialog.cbVersionControl->isChecked());
    EXPECT_TRUE(dialog.VersionControl());
}

TEST_F(NewSchemaTest, VersionControlThenEmptyGivesNoVersionControl)
{
    // The database button must be clicked first: the box is disabled for the other kinds, and
    // click() does nothing on a disabled button. Going back to rbEmpty leaves a choice that no
    // longer applies.
    TModalAnswers answers({[](QWidget *Dialog) {
        DialogChild<QRadioButton>(Dialog, "rbReverse")->click();
        DialogChild<QCheckBox>(Dialog, "cbVersionControl")->click();
        DialogChild<QRadioButton>(Dialog, "rbEmpty")->click();
        DialogChild<QPushButton>(Dialog, "btnOK")->click();
    }});
    // Both variables go in as the dialog's starting choice and come back as its result.
    int kind = -1;
    bool versionControl = false;
    EXPECT_TRUE(ShowNewSchemaDialog(Module.get(), kind, versionControl));
    EXPECT_EQ(kind, -1);
    EXPECT_FALSE(versionControl);
    // Checking the box told what it does.
    EXPECT_EQ(Asked, QStringList({SVersionControlInfo}));
}

TEST_F(NewSchemaTest, VersionControlOfADatabaseIsKept)
{
    // The three clicks turn the box on, off and on again. It ends checked, and the explanation is
    // given twice, for the first and the third click.
    TModalAnswers answers({[](QWidget *Dialog) {
        DialogChild<QRadioButton>(Dialog, "rbReverse")->click();
        DialogChild<QCheckBox>(Dialog, "cbVersionControl")->click();
        DialogChild<QCheckBox>(Dialog, "cbVersionControl")->click();
        DialogChild<QCheckBox>(Dialog, "cbVersionControl")->click();
        DialogChild<QPushButton>(Dialog, "btnCancel")->click();
    }});
    int kind = -1;
    bool versionControl = false;
    // Cancel makes the function return false, yet both choices are still written back: kind goes
    // from -1 to 2 and versionControl from false to true. A caller must therefore test the return
    // value before acting on them.
    EXPECT_FALSE(ShowNewSchemaDialog(Module.get(), kind, versionControl));
    EXPECT_EQ(kind, 2);
    EXPECT_TRUE(versionControl);
    // Told when turned on, not when turned off.
    EXPECT_EQ(Asked.size(), 2);
}

TEST_F(NewSchemaTest, OKNamesTheSchemaEvenEmptyAndSetsItsEngine)
{
    // The combo box lists display names, while the schema stores the profile's own name. The test
    // selects by the first and checks the second.
    const QString firebird = FindEngineProfile(QStringLiteral("Firebird"))->GetDisplayName();
    TModalAnswers answers({[&firebird](QWidget *Dialog) {
        DialogChild<QLineEdit>(Dialog, "edtSchemaName")->clear();
        auto *engines = DialogChild<QComboBox>(Dialog, "cbxTargetDB");
        // findText gives -1 for a text that is not listed, which would leave no engine selected,
        // the case of the next test.
        engines->setCurrentIndex(engines->findText(firebird));
        DialogChild<QPushButton>(Dialog, "btnOK")->click();
    }});
    int kind = -1;
    bool versionControl = false;
    EXPECT_TRUE(ShowNewSchemaDialog(Module.get(), kind, versionControl));
    EXPECT_EQ(Schema()->GetSchemaName(), QString());
    EXPECT_EQ(Schema()->GetTargetDB(), QStringLiteral("Firebird"));
}

TEST_F(NewSchemaTest, NoEngineSelectedKeepsTheDialogOpen)
{
    TdlgNewSchema dialog(Module.get(), -1, false);
    // Index -1 clears the selection, so OK has no engine to look up.
    dialog.cbxTargetDB->setCurrentIndex(-1);
    QString error;
    TModalAnswers answers({[&error](QWidget *Box) {
        // Qt gives this object name to the label that holds a message box's text.
        error = Box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
        Box->close();
    }});
    // Shown with show() instead of being run as a modal dialog, so the modal window that the
    // answers meet is the error box.
    dialog.show();
    // The click returns after the error box has been closed, so error is already filled in on the
    // next line.
    DialogChild<QPushButton>(&dialog, "btnOK")->click();
    EXPECT_EQ(error, QStringLiteral("Database engine profile not found"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Schema()->GetTargetDB(), QStringLiteral("SQLite"));
}

TEST_F(NewSchemaTest, NewWithTheDialogCancelledKeepsTheOpenDocument)
{
    AppOptions()->FUseNewSchemaWizard = true;
    Schema()->SetSchemaName(QStringLiteral("Old"));
    Schema()->GetTableDefs()->Add()->SetName(QStringLiteral("Orders"));
    // Marks the document as changed, so that New has a reason to ask about saving.
    Module->SetModified();
    // Asked to save first; not saved.
    Answer = QMessageBox::No;
    // The save question goes through OnAsk and opens no window, which is why one step is enough
    // and Shown lists just the dialog.
    TModalAnswers answers({[](QWidget *Dialog) {
        QTest::keyClicks(DialogChild<QLineEdit>(Dialog, "edtSchemaName"), QStringLiteral("Typed"));
        QTest::mouseClick(DialogChild<QPushButton>(Dialog, "btnCancel"), Qt::LeftButton);
    }});
    // Declining to save does not yet give up the document. It is replaced after the dialog is
    // confirmed, so cancelling here leaves the name, the table and the modified mark as they were.
    NewDocument(Module.get(), nullptr);
    EXPECT_EQ(Asked, QStringList({SSchemaModified}));
    EXPECT_EQ(answers.Shown, QStringList({"Create New Schema"}));
    EXPECT_EQ(Schema()->GetSchemaName(), QStringLiteral("Old"));
    EXPECT_TRUE(Schema()->FindTable(QStringLiteral("Orders")));
    EXPECT_TRUE(Module->Modified());
}

TEST_F(NewSchemaTest, NewCancelledAtTheSavePromptShowsNoDialog)
{
    AppOptions()->FUseNewSchemaWizard = true;
    Schema()->SetSchemaName(QStringLiteral("Old"));
    Module->SetModified();
    Answer = QMessageBox::Cancel;
    // No window is expected. The step is there so that one that did open would be closed and
    // listed in Shown, instead of blocking the test.
    TModalAnswers answers({[](QWidget *Dialog) { Dialog->close(); }});
    // Cancel at the save question leaves NewDocument by an EAbort exception, before the dialog is
    // created. Callers have to expect it.
    EXPECT_THROW(NewDocument(Module.get(), nullptr), EAbort);
    EXPECT_TRUE(answers.Shown.isEmpty());
    EXPECT_EQ(Schema()->GetSchemaName(), QStringLiteral("Old"));
}

TEST_F(NewSchemaTest, NewWithoutTheWizardAsksNothing)
{
    AppOptions()->FUseNewSchemaWizard = false;
    TModalAnswers answers({[](QWidget *Dialog) { Dialog->close(); }});
    NewDocument(Module.get(), nullptr);
    EXPECT_TRUE(answers.Shown.isEmpty());
    // Without the wizard the new schema takes the default name and starts unmodified. When the
    // dialog is confirmed, as in the next test, the document is marked as modified.
    EXPECT_EQ(Schema()->GetSchemaName(), QStringLiteral("Schema1"));
    EXPECT_FALSE(Module->Modified());
}

TEST_F(NewSchemaTest, NewConfirmedMarksTheDocumentAndStartsTheChosenImport)
{
    AppOptions()->FUseNewSchemaWizard = true;
    // Two windows open one after the other inside the single NewDocument call: first the dialog,
    // then the import's source window. The steps must stay in that order.
    TModalAnswers answers(
        {[](QWidget *Dialog) {
             auto *name = DialogChild<QLineEdit>(Dialog, "edtSchemaName");
             // Selects the suggested name, so that the typed text replaces it instead of being
             // added to it.
             name->selectAll();
             QTest::keyClicks(name, QStringLiteral("Shop"));
             QTest::mouseClick(DialogChild<QRadioButton>(Dialog, "rbReverse"), Qt::LeftButton);
             QTest::mouseClick(DialogChild<QCheckBox>(Dialog, "cbVersionControl"), Qt::LeftButton);
             QTest::mouseClick(DialogChild<QPushButton>(Dialog, "btnOK"), Qt::LeftButton);
         },
         // The import window asks for the database.
         [](QWidget *Source) { Source->close(); }});
    Schema()->GetTableDefs()->Add()->SetName(QStringLiteral("Orders"));
    NewDocument(Module.get(), nullptr);
    // Stops the test here if either window did not open, since the checks below depend on both
    // steps having run.
    ASSERT_EQ(answers.Shown.size(), 2);
    // The new document took the open one's place.
    EXPECT_FALSE(Schema()->FindTable(QStringLiteral("Orders")));
    EXPECT_EQ(Schema()->GetSchemaName(), QStringLiteral("Shop"));
    EXPECT_TRUE(Module->Modified());
    // The source window was closed, but the import form behind it must still be open among the
    // document's editors.
    auto *import = qobject_cast<TfrmImport *>(
        Module->DocumentEditors()->FindForm(EditorFormClass<TfrmImport>()));
    ASSERT_TRUE(import);
    // The version-control choice and the new schema's engine must both reach the import form,
    // which works from them after the dialog is gone.
    EXPECT_TRUE(import->MarkVersion);
    EXPECT_EQ(import->Engine, Schema()->GetTargetDB());
}
