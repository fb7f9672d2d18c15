/*
 * Builds Qt file dialogs from setups whose filters are written as caption and pattern pairs split
 * by bars. CreateFileDialog turns the filter string into Qt's name filters with QtNameFilters and
 * takes the default suffix from FilterExtension, both at the start and whenever the user picks
 * another filter. ExecuteFileDialog runs such a dialog and hands back one path. The position of a
 * filter in Qt's list equals the number of its pair, and the suffix lookup depends on that.
 */
#include "app/options/filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QStringList FilterParts(const QString &Filter)
{
    return Filter.split(QLatin1Char('|'));
}

} // namespace

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

const TFileDialogSetup &OpenSchemaDialog()
{
    static const TFileDialogSetup setup{
        QString(),
        // Every kind of schema file at once comes first.
        QStringLiteral("All Schema Files (*.dsd;*.dbs;*.xml)|*.dsd;*.dbs;*.xml|"
                       "Database Diagram Files (*.dsd)|*.dsd|Database Schema Files (*.dbs)|*.dbs|"
                       "Database Schema XML Files (*.xml)|*.xml|"
                       "All Files (*.*)|*.*"),
        QStringLiteral(".dsd")};
    return setup;
}

const TFileDialogSetup &SaveSchemaDialog()
{
    static const TFileDialogSetup setup{
        QStringLiteral("Save Schema As"),
        QStringLiteral("Database Diagram Files (*.dsd)|*.dsd|Database Schema Files (*.dbs)|*.dbs|"
                       "Database Schema XML Files (*.xml)|*.xml|All Files (*.*)|*.*"),
        QStringLiteral(".dsd")};
    return setup;
}

const TFileDialogSetup &ExportSchemaDialog()
{
    static const TFileDialogSetup setup{
        QStringLiteral("Export Schema to file"),
        QStringLiteral("Database Diagram (*.dsd)|*.dsd|Database Schema (*.dbs)|*.dbs|"
                       "Database Diagram XML (*.xml)|*.xml|Pascal Files (*.pas)|*.pas|"
                       "SQL Files (*.sql)|*.sql|All Files (*.*)|*.*"),
        QStringLiteral(".dsd")};
    return setup;
}

QStringList QtNameFilters(const QString &Filter)
{
    const QStringList parts = FilterParts(Filter);
    QStringList filters;
    // An odd last part, a caption without patterns, is dropped; an empty filter gives no entries
    // at all.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // In Qt "*.*" asks for a dot in the name; "*" also matches names without one.
        patterns.replace(QLatin1String("*.*"), QLatin1String("*"));
        QString caption = parts[i];
        // The caption is cut at its last " (", so "All Files (*.*)" becomes "All Files" and then
        // gets the converted patterns as "All Files (*)".
        const qsizetype open = caption.lastIndexOf(QLatin1String(" ("));
        if (open >= 0)
            caption.truncate(open);
        filters.append(caption + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

QString FilterExtension(const QString &Filter, int Index, const QString &DefaultExt)
{
    // Pair Index has its patterns at part Index * 2 + 1: for index 1 that is part 3. An index
    // outside the list, such as -1, reads as an empty pattern and ends in the default. From
    // "*.dsd;*.dbs;*.xml" only "*.dsd" is used, which gives "dsd".
    const QString pattern =
        FilterParts(Filter).value(Index * 2 + 1).section(QLatin1Char(';'), 0, 0);
    const QString ext = pattern.startsWith(QLatin1String("*.")) ? pattern.mid(2) : QString();
    if (ext.isEmpty() || ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')))
        return DefaultExt.startsWith(QLatin1Char('.')) ? DefaultExt.mid(1) : DefaultExt;
    return ext;
}

QFileDialog *CreateFileDialog(QWidget *Parent, const TFileDialogSetup &Setup, bool Save,
                              const QString &InitialName, const QString &InitialFolder)
{
    auto *dialog = new QFileDialog(Parent, Setup.Title, InitialFolder);
    dialog->setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtNameFilters(Setup.Filter);
    dialog->setNameFilters(filters);
    dialog->selectNameFilter(filters.value(0));
    dialog->setDefaultSuffix(FilterExtension(Setup.Filter, 0, Setup.DefaultExt));
    // The setup and the filters are captured by value, as the handler lives as long as the dialog
    // and may outlast the caller's arguments.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, filters, Setup](const QString &Selected) {
                         dialog->setDefaultSuffix(FilterExtension(
                             Setup.Filter, int(filters.indexOf(Selected)), Setup.DefaultExt));
                     });
    if (!InitialName.isEmpty())
        dialog->selectFile(InitialName);
    return dialog;
}

QString ExecuteFileDialog(QWidget *Parent, const TFileDialogSetup &Setup, bool Save,
                          const QString &InitialName, const QString &InitialFolder)
{
    // The pointer frees the dialog on return; otherwise it would stay with Parent until that is
    // destroyed.
    const std::unique_ptr<QFileDialog> dialog(
        CreateFileDialog(Parent, Setup, Save, InitialName, InitialFolder));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}
