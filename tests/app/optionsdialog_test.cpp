/*
 * Drives the options dialog through its widgets and checks what reaches the options object, the
 * profile and the loaded adapter libraries. Changes stay in the dialog until accept, and reject
 * drops them. The first tests need just an options object. The adapter tests also pass a profile,
 * and they clear the program-wide library list and adapter map around each test, because an
 * accepted dialog changes both.
 */
#include "apptest.h"
#include "tests/support/printers.h"

#include "app/common/editorcommon.h"
#include "app/common/helpfile.h"
#include "app/options/adapterlibraries.h"
#include "app/options/options.h"
#include "app/shell/optionsdialog.h"

#include "data/connections/adapterregistry.h"
#include "rtl/objects/stringlist.h"

#include "schema/engine/engineprofileregistry.h"

#include "tests/support/testpaths.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Finds a box by its exact caption, including the ampersand of the shortcut key, and gives null
// when none matches. A changed caption must be changed in these tests too.
QCheckBox *CheckBox(QWidget *Dialog, const QString &Caption)
{
    for (QCheckBox *box : Dialog->findChildren<QCheckBox *>())
        if (box->text() == Caption)
            return box;
    return nullptr;
}

// The side list of the tool window at that place of the screen layout group.
QComboBox *SideOf(QWidget *Dialog, int Window)
{
    return Dialog->findChild<QComboBox *>(QStringLiteral("Side%1").arg(Window));
}

} // namespace

TEST(OptionsDialog, HasItsFourPagesAndShowsTheOptions)
{
    LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
    TDesignerOptions options;
    TfrmOptions dialog(&options);
    // Three of the four captions are checked here; the fourth page, Adapters, is checked by the
    // tests that use a profile.
    ASSERT_EQ(dialog.Pages()->count(), 4);
    EXPECT_EQ(dialog.Pages()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(dialog.Pages()->tabText(1), QStringLiteral("Edit"));
    EXPECT_EQ(dialog.Pages()->tabText(2), QStringLiteral("Default Diagram Settings"));
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbTargetDB"))->currentText(),
              QStringLiteral("SQLite"));
    EXPECT_TRUE(CheckBox(&dialog, QStringLiteral("Use &Wizard for New Schema"))->isChecked());
    dialog.resize(480, 520);
    dialog.show();
    // The picture is saved only when this variable names a folder, so an ordinary run writes
    // nothing.
    const QString folder = qEnvironmentVariable("ORVANE_GRAB_DIR");
    if (!folder.isEmpty())
        dialog.grab().save(QDir(folder).filePath(QStringLiteral("options.png")));
}

TEST(OptionsDialog, HelpReportsTheMissingHelpFileAndTheAdaptersPageLinksTheDownloadPage)
{
    TDesignerOptions options;
    TfrmOptions dialog(&options);
    dialog.show();
    const QString help = HelpMessageOf(&dialog);
    // Only the two ends of the message are compared, since the folder between them depends on
    // where the program runs.
    EXPECT_TRUE(help.startsWith(QStringLiteral("Help file ")) &&
                help.endsWith(SHelpFileName + " not found."))
        << help.toStdString();
    auto *link = dialog.findChild<QLabel *>(QStringLiteral("lblDownload"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->text().contains(SAdapterDownloadPage));
    // With this set, the label opens the address itself and needs no handler for the click.
    EXPECT_TRUE(link->openExternalLinks());
}

TEST(OptionsDialog, AHiddenToolWindowOnTheRightIsStoredAsMinusTwo)
{
    TDesignerOptions options;
    {
        TfrmOptions dialog(&options);
        dialog.show();
        // Two controls end up in one number. With the window unticked and its side list at index
        // 1, -2 is stored: the sign says hidden and the 2 keeps the side. The second dialog must
        // split it again into an unticked box and index 1, so the side is not lost while the
        // window is hidden.
        CheckBox(&dialog, QStringLiteral("Show Database &Connections"))->setChecked(false);
        SideOf(&dialog, 1)->setCurrentIndex(1);
        dialog.accept();
    }
    EXPECT_EQ(options.FDockConnections, -2);
    TfrmOptions again(&options);
    again.show();
    EXPECT_FALSE(CheckBox(&again, QStringLiteral("Show Database &Connections"))->isChecked());
    EXPECT_EQ(SideOf(&again, 1)->currentIndex(), 1);
}

TEST(OptionsDialog, CancelChangesNothing)
{
    TDesignerOptions options;
    TfrmOptions dialog(&options);
    // The option is on by default, so unticking it would show in the options if reject stored
    // anything.
    CheckBox(&dialog, QStringLiteral("Show &Warnings"))->setChecked(false);
    dialog.reject();
    EXPECT_TRUE(options.FShowWarnings);
}

TEST(OptionsDialog, TheIntervalBoxFollowsItsCheckBox)
{
    TDesignerOptions options;
    TfrmOptions dialog(&options);
    QCheckBox *autoSave = CheckBox(&dialog, QStringLiteral("&Auto save every:"));
    QSpinBox *interval = nullptr;
    // The box is recognised by its range of 1 to 100, the limits of the auto-save interval.
    // Another spin box with the same range would make this search ambiguous.
    for (QSpinBox *box : dialog.findChildren<QSpinBox *>())
        if (box->maximum() == 100 && box->minimum() == 1)
            interval = box;
    ASSERT_NE(interval, nullptr);
    EXPECT_TRUE(interval->isEnabled());
    autoSave->setChecked(false);
    EXPECT_FALSE(interval->isEnabled());
    dialog.accept();
    EXPECT_FALSE(options.FEnableAutoSave);
}

namespace {

// The loaded libraries and the adapter map belong to the whole program, not to the fixture. They
// are cleared before and after each test, so neither an earlier test nor this one leaves adapters
// behind.
struct TAdaptersPageFixture : ::testing::Test
{
    TTestProfile Test;
    TDesignerOptions Options;
    QStringList Messages;

    TAdaptersPageFixture()
    {
        DBLibraries().clear();
        DBAdapterMap()->Clear();
    }
    ~TAdaptersPageFixture() override
    {
        DBLibraries().clear();
        DBAdapterMap()->Clear();
    }

    // Builds a dialog that works on the fixture's options and profile and gives the same Answer to
    // each question. The hook writes to Messages, so the dialog must not outlive the fixture.
    std::unique_ptr<TfrmOptions> Dialog(QMessageBox::StandardButton Answer = QMessageBox::Yes)
    {
        auto dialog = std::make_unique<TfrmOptions>(&Options, nullptr, Test.Profile.get());
        dialog->OnAsk = [this, Answer](QMessageBox::Icon, const QString &Text,
                                       QMessageBox::StandardButtons) {
            Messages.append(Text);
            return Answer;
        };
        return dialog;
    }

    // Returns the adapter section line by line as the profile gives it, without going through the
    // adapter map, so a test can tell what was stored from what is held in memory.
    QStringList Section()
    {
        TStringList lines;
        Test.Profile->ReadSectionValues(SAdaptersSection, &lines);
        QStringList result;
        for (int i = 0; i < lines.Count(); ++i)
            result.append(lines.Strings(i));
        return result;
    }
};

// A library built along with the tests; it brings one adapter, REC\TEST.
const QString Recorder = TestPaths::Built("RecorderLibrary");

} // namespace

TEST_F(TAdaptersPageFixture, AnAddedLibraryIsLoadedMappedAndWrittenAtOnce)
{
    const auto dialog = Dialog();
    ASSERT_EQ(dialog->Pages()->tabText(3), QStringLiteral("Adapters"));
    EXPECT_EQ(dialog->Libraries()->count(), 0);
    dialog->AddLibrary(Recorder);
    // The same path in capitals is refused as already listed, because the comparison ignores case.
    // The message shows the path as it was given.
    dialog->AddLibrary(Recorder.toUpper());
    EXPECT_EQ(Messages, QStringList(SAdapterLibraryExists.arg(Recorder.toUpper())));
    // Adding a path does not look for the file, so the list grows to 2. The missing library is
    // noticed on accept, when the libraries are loaded.
    dialog->AddLibrary(QStringLiteral("/no/such/libMissing.so"));
    EXPECT_EQ(dialog->Libraries()->count(), 2);
    dialog->accept();
    // The missing library is reported and skipped; the other one loads.
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[1].contains(QStringLiteral("libMissing.so"))) << Messages[1].toStdString();
    EXPECT_EQ(DBLibraries().size(), 1u);
    // The section has one line per adapter, with the adapter's name before the equals sign and its
    // library after it. The name is known from the loaded library, so the one that failed to load
    // leaves no line.
    EXPECT_EQ(Section(), QStringList(QStringLiteral("REC\\TEST=") + Recorder));
    EXPECT_EQ(AdapterLibraryPaths(), QStringList(Recorder));
}

TEST_F(TAdaptersPageFixture, RemovingALibraryUnloadsItAndCancelChangesNothing)
{
    // Loads the library and writes its section line without a dialog, as the starting point for
    // the removals below.
    ApplyAdapterLibraries({Recorder}, Test.Profile.get(), nullptr);
    ASSERT_EQ(DBLibraries().size(), 1u);
    {
        const auto dialog = Dialog();
        ASSERT_EQ(dialog->Libraries()->count(), 1);
        // No row is selected by the test, so the dialog must open with one already selected.
        dialog->RemoveSelectedLibrary();
        EXPECT_EQ(Messages, QStringList(SRemoveAdapterLibrary.arg(Recorder)));
        EXPECT_EQ(dialog->Libraries()->count(), 0);
        dialog->reject();
    }
    // The row was gone from the dialog's list, but the library stays loaded and its line stays
    // written, because removal takes effect on accept.
    EXPECT_EQ(DBLibraries().size(), 1u);
    EXPECT_EQ(Section().size(), 1);
    {
        // Answering No keeps the row, and the dialog must not report a change either.
        const auto dialog = Dialog(QMessageBox::No);
        dialog->RemoveSelectedLibrary();
        EXPECT_EQ(dialog->Libraries()->count(), 1);
        EXPECT_FALSE(dialog->LibrariesChanged());
    }
    const auto dialog = Dialog();
    dialog->RemoveSelectedLibrary();
    dialog->accept();
    EXPECT_TRUE(DBLibraries().empty());
    // The adapters go together with the library that brought them.
    EXPECT_TRUE(DBAdapters().empty());
    EXPECT_TRUE(Section().isEmpty());
}

TEST_F(TAdaptersPageFixture, TheModuleReadsTheSectionIntoTheAdapterMap)
{
    TStringList lines;
    // The line is written directly, as an earlier run would have left it.
    lines.Add(QStringLiteral("REC\\TEST=") + Recorder);
    Test.Profile->WriteSectionValues(SAdaptersSection, &lines);
    ReadAdapterMap(Test.Profile.get());
    EXPECT_EQ(AdapterLibraryPaths(), QStringList(Recorder));
    // Reading the section fills the map with paths but loads no library.
    EXPECT_TRUE(DBLibraries().empty());
}

TEST_F(TAdaptersPageFixture, AFirstStartListsTheShippedAdapterLibrariesAndTheyLoad)
{
    // The program's profile name with the machine-wide profile built beside
    // the program, and a user folder with nothing in it yet.
    Test.Profile->SetRegIniPath(SAppProfilePath);
    const QString programFolder = TestPaths::Built("ProgramFolder");
    // The folder must be set before ReadAdapterMap, which is to find the shipped adapters there.
    Test.Profile->SetMachineFolders({programFolder});
    ReadAdapterMap(Test.Profile.get());
    const QStringList shipped = {QStringLiteral("libDovIB.so"), QStringLiteral("libDovBDE.so")};
    EXPECT_EQ(AdapterLibraryPaths(), shipped);
    // The paths stay relative, as they are in the shipped profile, and keep their order.
    EXPECT_EQ(Section(), QStringList({QStringLiteral("IB\\FB=libDovIB.so"),
                                      QStringLiteral("BDE\\ODBC=libDovBDE.so")}));
    EXPECT_EQ(Dialog()->Libraries()->count(), 2);
    // Both are built beside the program, where a relative path is looked for.
    QStringList paths;
    for (const QString &library : shipped)
        paths << QDir(programFolder).filePath(library);
    // Full paths are passed because the tests do not run from the program folder. Load errors are
    // collected in Messages, so the check that follows can show the reason for a failure.
    ApplyAdapterLibraries(paths, Test.Profile.get(),
                          [this](const Exception &Error) { Messages << Error.Message(); });
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(FindDBAdapter(QStringLiteral("IB\\FB"), false));
    EXPECT_TRUE(FindDBAdapter(QStringLiteral("BDE\\ODBC"), false));
}
