// TfrmSchemaReport: "Generate Schema Documentation". The user picks a report
// template (a folder under "reports" beside the program), the kinds of schema
// objects to document and the output options; the template engine then
// writes the HTML documentation of the open schema into a folder named after
// the report.
#pragma once

#include "app/reports/export.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TdmSchema;
class TdmScripting;
class TDovSchemaReport;
class TReportContent;

inline const QString SSelectTemplate = QStringLiteral("Please select a template");
inline const QString SReportDirExists =
    QStringLiteral("Directory \"%1\" already exists.\r\nSome files in this directory will be "
                   "overridden.\r\nContinue ?");
inline const QString SReportDirError = QStringLiteral("Error creating directory:\r\n\"%1\"");
inline const QString SNoReportDescription =
    QStringLiteral("Description report file \"%1\" does not exist.");
inline const QString SReportDone =
    QStringLiteral("The documentation has been generated in the folder\r\n\"%1\".");
inline const QString SNoDescription =
    QStringLiteral("No description available for the selected report.");

class ORVANE_APP_REPORTS_EXPORT TfrmSchemaReport : public QDialog
{
    Q_OBJECT
public:
    TfrmSchemaReport(TdmSchema *Module, const QString &ReportsDir, QWidget *Parent = nullptr);
    ~TfrmSchemaReport() override;

    // Fills the dialog from the document and the options.
    void Fill();
    // The default button: next page, then generation.
    void GenerateClick();

    // Asks a yes/no question; a message box by default.
    std::function<bool(const QString &Text)> OnConfirm;
    // Tells the user something; a message box by default.
    std::function<void(const QString &Text)> OnInform;

    QString ReportsDir;
    QString ReportDir;
    TDovSchemaReport *Report;
    TReportContent *Content;

protected:
    void changeEvent(QEvent *Event) override;

private:
    void BuildTree();
    // The tree is kept wide enough for its captions in its font.
    void FitTreeWidth();
    void FillTemplates();
    void TemplateChanged();
    void PageChanged(int Index);
    void AutoNameToggled(bool Checked);
    void ChmToggled(bool Checked);
    void BrowseOutputDir();
    void Generate();
    void CopyTemplateFiles(const QString &TemplateDir, const QString &Files);

    TdmSchema *FModule;
    TdmScripting *FScripting;
    QTabWidget *FPages;
    QTreeWidget *FTree;
    QListWidget *FTemplates;
    QLabel *FDescription;
    QCheckBox *FShowEmpty;
    QCheckBox *FDetailProps;
    QCheckBox *FMakeChm;
    QCheckBox *FOpenWhenDone;
    QCheckBox *FHideNoSQL;
    QLineEdit *FCompiler;
    QToolButton *FCompilerButton;
    QLineEdit *FReportName;
    QCheckBox *FAutoName;
    QLineEdit *FOutputDir;
    QPushButton *FDefaultButton;
};

// Creates the dialog over the open document, shows it modally and frees it.
ORVANE_APP_REPORTS_EXPORT void ShowSchemaReport(TdmSchema *Module, QWidget *Parent);
