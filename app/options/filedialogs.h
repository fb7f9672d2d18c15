// The document's file dialogs: open, save as and export, each with its
// title, its filters ("Caption|*.ext|..." pairs) and its default extension,
// which a name typed without one receives from the chosen filter.
#pragma once

#include "app/options/export.h"

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

struct ORVANE_APP_OPTIONS_EXPORT TFileDialogSetup
{
    QString Title;
    QString Filter;
    QString DefaultExt;
};

ORVANE_APP_OPTIONS_EXPORT const TFileDialogSetup &OpenSchemaDialog();
ORVANE_APP_OPTIONS_EXPORT const TFileDialogSetup &SaveSchemaDialog();
ORVANE_APP_OPTIONS_EXPORT const TFileDialogSetup &ExportSchemaDialog();

// The user's documents folder, or the home folder when there is none.
ORVANE_APP_OPTIONS_EXPORT QString DocumentsFolder();
// "A (*.a)|*.a|All (*.*)|*.*" as Qt's name filters: "A (*.a)", "All (*)".
ORVANE_APP_OPTIONS_EXPORT QStringList QtNameFilters(const QString &Filter);
// The extension a filter adds to a name without one: its first pattern's,
// or the default for a pattern such as "*.*".
ORVANE_APP_OPTIONS_EXPORT QString FilterExtension(const QString &Filter, int Index,
                                                  const QString &DefaultExt);
// A dialog made from the setup (saving asks before overwriting); the first
// filter is selected and the suffix follows the selected filter.
ORVANE_APP_OPTIONS_EXPORT QFileDialog *CreateFileDialog(QWidget *Parent,
                                                        const TFileDialogSetup &Setup, bool Save,
                                                        const QString &InitialName,
                                                        const QString &InitialFolder = QString());
// Runs the dialog; the chosen file, or empty for Cancel.
ORVANE_APP_OPTIONS_EXPORT QString ExecuteFileDialog(QWidget *Parent, const TFileDialogSetup &Setup,
                                                    bool Save, const QString &InitialName,
                                                    const QString &InitialFolder = QString());
