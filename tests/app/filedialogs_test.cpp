/*
 * Checks how dialog descriptions holding a filter string turn into Qt file dialogs. The helpers
 * are called directly and the one dialog built is only inspected, so nothing is shown or written
 * to disk.
 */
#include "apptest.h"
#include "tests/support/printers.h"

#include "app/options/filedialogs.h"

#include <QFileDialog>
#include <gtest/gtest.h>

#include <memory>

TEST(FileDialogs, FiltersBecomeQtNameFilters)
{
    EXPECT_EQ(QtNameFilters(ExportSchemaDialog().Filter),
              QStringList({"Database Diagram (*.dsd)", "Database Schema (*.dbs)",
                           "Database Diagram XML (*.xml)", "Pascal Files (*.pas)",
                           "SQL Files (*.sql)", "All Files (*)"}));
    // Semicolons between patterns become spaces, the form Qt expects: two patterns under one label
    // stay one entry.
    EXPECT_EQ(QtNameFilters(QStringLiteral("Text|*.txt;*.log")),
              QStringList(QStringLiteral("Text (*.txt *.log)")));
}

TEST(FileDialogs, ANameWithoutExtensionTakesTheSelectedFiltersOne)
{
    const QString filter = SaveSchemaDialog().Filter;
    // Indexes count from 0. At 2 the filter's xml wins over the default passed in; 3 and 9 expect
    // that default, without its dot.
    EXPECT_EQ(FilterExtension(filter, 0, QStringLiteral(".dsd")), QStringLiteral("dsd"));
    EXPECT_EQ(FilterExtension(filter, 2, QStringLiteral(".dsd")), QStringLiteral("xml"));
    EXPECT_EQ(FilterExtension(filter, 3, QStringLiteral(".dsd")), QStringLiteral("dsd"));
    EXPECT_EQ(FilterExtension(filter, 9, QStringLiteral(".dsd")), QStringLiteral("dsd"));
}

TEST(FileDialogs, TheSaveDialogAsksBeforeOverwritingAndFollowsTheFilter)
{
    const std::unique_ptr<QFileDialog> dialog(
        CreateFileDialog(nullptr, SaveSchemaDialog(), true, QStringLiteral("Schema1")));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Schema As"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Database Diagram Files (*.dsd)"));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("dsd"));
    // Emitting the signal stands in for a user picking another filter; the suffix must follow at
    // once.
    emit dialog->filterSelected(QStringLiteral("Database Schema Files (*.dbs)"));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("dbs"));
}
