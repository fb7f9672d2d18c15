// The "Data Import" window: a two-step wizard that previews a delimited text
// file with a value type per column, maps its columns to the fields of a new
// or an existing table and generates the SQL script into an editor tab or a
// file.
#pragma once

#include "tools/import/csvimport.h"
#include "tools/import/export.h"

#include "ui/editors/editorform.h"

#include <QMessageBox>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class TDatabaseSchema;
class TDovLog;

struct ORVANE_TOOLS_IMPORT_EXPORT TDataImportHost
{
    std::function<TDatabaseSchema *()> Schema;
    // Opens the generated script as a new SQL text in the script editor.
    std::function<void(const QString &Script)> OpenScript;
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString &,
                                              QMessageBox::StandardButtons)>
        Ask;
    // The output file of a generate run; empty when cancelled.
    std::function<QString()> ChooseOutputFile;
};

class ORVANE_TOOLS_IMPORT_EXPORT TfrmDataImport : public TDovEditorForm
{
    Q_OBJECT
public:
    explicit TfrmDataImport(QWidget *Parent = nullptr);
    ~TfrmDataImport() override;

    static bool CanEditClass(const QMetaObject *) { return false; }
    static bool FreeWithEditor() { return true; }
    int GetImageIndex() override { return 182; }

    // Reads the file into the preview.
    void Preview(const QString &AFileName);
    void SetColumnType(int Column, int Type);
    // Step two: the mapping for a new table or the chosen existing one.
    void ShowMapping();
    // Generates the script; false when it stopped.
    bool Generate();

    TDataImportHost Host;
    QTableWidget *PreviewGrid() const { return FGrid; }
    QTableWidget *FieldGrid() const { return cvFields; }
    QLineEdit *NewTableName() const { return FNewTableName; }
    QSpinBox *CommitAfter() const { return FCommitAfter; }
    QCheckBox *ExportToFile() const { return FExportToFile; }
    QCheckBox *HasNames() const { return FHasNames; }
    QPlainTextEdit *LogMemo() const { return FLogMemo; }

private:
    TCsvReadOptions ReadOptions() const;
    TCsvScriptOptions ScriptOptions() const;
    // Runs a command of the window; what it raises is shown as an error.
    void Run(const std::function<void()> &Command);
    QMessageBox::StandardButton Ask(QMessageBox::Icon Icon, const QString &Text,
                                    QMessageBox::StandardButtons Buttons);
    void TestColumn(int Column);
    void Refresh();

    QString FFileName;
    TCsvPreview FPreview;
    QList<int> FTypes;
    std::unique_ptr<TDovLog> FLog;
    QStackedWidget *FSteps;
    QLabel *FFileLabel;
    QTableWidget *FGrid;
    QTableWidget *cvFields;
    QCheckBox *FTab, *FSemicolon, *FSpace, *FComma, *FCustom, *FHasNames, *FExportToFile;
    QLineEdit *FCustomSep, *FQuote, *FSrcDecimal, *FSrcDate, *FDecimal, *FDateSep, *FDateFormat,
        *FDateConvert, *FNewTableName;
    QRadioButton *FNewTable, *FExistingTable;
    QComboBox *FTableBox;
    QSpinBox *FCommitAfter;
    QPushButton *FPrev, *FNext, *FGenerate;
    QPlainTextEdit *FLogMemo;
};
