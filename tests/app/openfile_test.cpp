// Opening files from the main window: where the open dialog starts and what
// it offers first, which files the recent list keeps, and errors that name
// the file they come from.
#include "apptest.h"
#include "tests/support/answermodal.h"

#include "app/document/document.h"
#include "app/options/filedialogs.h"
#include "app/shell/mainwindow.h"
#include "ui/editors/editorlist.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct OpenFileTest : ::testing::Test
{
    // Declared before Module, whose initializer takes the profile from it.
    TTestProfile Test;
    std::unique_ptr<TdmSchema> Module = std::make_unique<TdmSchema>(Test.Profile.get());
    QStringList Messages;

    OpenFileTest()
    {
        // Questions are answered No and kept in the same list as the error texts, so a test that
        // looks at Messages sees both.
        Module->OnAsk = [this](QMessageBox::Icon, const QString &Text,
                               QMessageBox::StandardButtons) {
            Messages << Text;
            return QMessageBox::No;
        };
    }

    // Closes every error box the window shows, keeping its text.
    void CollectErrorBoxes(QObject *Owner)
    {
        // The timer belongs to Owner and stops when Owner is destroyed, so a test limits the
        // collecting by the scope of a local object. It has to be a timer because an error box
        // blocks the code that shows it. Start it before the window is created, since the
        // constructor may already report an error.
        auto *timer = new QTimer(Owner);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                Messages << box->text();
                box->accept();
            }
        });
        timer->start();
    }

    // Returns the absolute path, the form in which the tests look for the file in messages and in
    // the recent list. The data is complete on disk once the local QFile is destroyed at the
    // return.
    QString WriteFile(const QString &Name, const QByteArray &Data)
    {
        QFile file(Test.Path(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Data);
        return QFileInfo(file).absoluteFilePath();
    }
};

} // namespace

TEST_F(OpenFileTest, AFileThatFailsToOpenIsNamedAndStaysOutOfTheRecentFiles)
{
    // The same unreadable content under the three extensions that the open dialog offers, since
    // each kind has to fail with the file's name.
    for (const char *name : {"Broken.dsd", "Broken.dbs", "Broken.xml"}) {
        const QString file =
            WriteFile(QString::fromLatin1(name), QByteArrayLiteral("not a schema at all"));
        Messages.clear();
        // Declared before the window, so it outlives it and boxes are still closed while the
        // window goes away. A fresh one for each pass ends the previous timer.
        QObject owner;
        CollectErrorBoxes(&owner);
        // The list is laid out like program arguments, the program name first, so this file is
        // opened while the window is being constructed.
        TfrmSchemaEditor window(Module.get(), {QStringLiteral("DovOrvane"), file});
        ASSERT_FALSE(Messages.isEmpty()) << name;
        for (const QString &message : std::as_const(Messages))
            EXPECT_TRUE(message.contains(file)) << message.toStdString();
        EXPECT_FALSE(window.RecentFiles().Files().contains(file)) << name;
        // The second way in: the same file opened from a window that already exists. It must stay
        // out of the recent files here as well.
        window.OpenFile(file);
        EXPECT_FALSE(window.RecentFiles().Files().contains(file)) << name;
    }
}

TEST_F(OpenFileTest, AFileThatCannotBeOpenedLeavesTheOpenDocumentsEditors)
{
    QObject owner;
    CollectErrorBoxes(&owner);
    TfrmSchemaEditor window(Module.get(), {QStringLiteral("DovOrvane")});
    // The count before the failure. It must be above zero, or the comparison at the end would hold
    // even if the editors had been closed.
    const int editors = Module->DocumentEditors()->GetCount();
    ASSERT_GT(editors, 0);
    window.OpenFile(Test.Path(QStringLiteral("Missing.dsd")));
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Module->DocumentEditors()->GetCount(), editors);
}

TEST_F(OpenFileTest, TheOpenDialogStartsInTheLastFolderWithEverySchemaKindFirst)
{
    // Opens the dialog through the menu command and returns the folder it starts in. The answer is
    // arranged before the trigger, because the trigger returns only after the dialog is rejected.
    const auto dialogFolder = [this](TfrmSchemaEditor &Window, QStringList &Filters) {
        QString folder;
        QObject owner;
        AnswerModal<QFileDialog>(&owner, [&](QFileDialog *Dialog) {
            folder = Dialog->directory().absolutePath();
            // value(1) gives an empty string when there is no second filter, so a missing filter
            // shows up as a failed comparison.
            Filters = {Dialog->selectedNameFilter(), Dialog->nameFilters().value(1)};
            Dialog->reject();
        });
        Window.FindCommand(QStringLiteral("actFileOpen"))->trigger();
        return folder;
    };
    QStringList filters;
    {
        // No file is given here, so the dialog falls back to the documents folder, or to the home
        // folder where that does not exist.
        TfrmSchemaEditor window(Module.get(), {QStringLiteral("DovOrvane")});
        QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        EXPECT_EQ(dialogFolder(window, filters),
                  documents.exists() ? documents.absolutePath() : QDir::homePath());
        EXPECT_EQ(filters, QStringList({QStringLiteral("All Schema Files (*.dsd *.dbs *.xml)"),
                                        QStringLiteral("Database Diagram Files (*.dsd)")}));
    }
    // Saving needs the folder to exist already.
    QDir(Test.Folder.path()).mkdir(QStringLiteral("work"));
    const QString file = Test.Path(QStringLiteral("work/Shop.dsd"));
    Module->NewSchema();
    Module->SaveToFile(file, false);
    Module->NewSchema();
    TfrmSchemaEditor window(Module.get(), {QStringLiteral("DovOrvane"), file});
    // Replaces the document just opened from the work folder, so the folder expected below has to
    // come from what was remembered about the last file.
    Module->NewSchema();
    EXPECT_EQ(dialogFolder(window, filters), QFileInfo(file).absolutePath());
}
