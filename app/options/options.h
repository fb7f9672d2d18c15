// The user options: one settings object, AppOptions, read from and written
// to the profile section "OPTIONS" one key per property.
#pragma once

#include "app/options/export.h"

#include "ui/settings/appsettings.h"

#include <QString>

// Each stored option is a Qt property whose name ties it to the profile, so a renamed property no
// longer finds its old value. MEMBER properties read and write their field directly, with no check
// on the way, so an odd value from the profile lands as it is; AutoSaveInterval alone goes through
// its accessors and is clamped. A new option needs both the field with its default and the
// Q_PROPERTY line.
class ORVANE_APP_OPTIONS_EXPORT TDesignerOptions : public TDovAppSettings
{
    Q_OBJECT
    Q_PROPERTY(QString TargetDB MEMBER FTargetDB)
    Q_PROPERTY(bool UseNewSchemaWizard MEMBER FUseNewSchemaWizard)
    Q_PROPERTY(bool ShowWarnings MEMBER FShowWarnings)
    Q_PROPERTY(bool ShowHints MEMBER FShowHints)
    Q_PROPERTY(int FieldText MEMBER FFieldText)
    Q_PROPERTY(int RelationText MEMBER FRelationText)
    Q_PROPERTY(int IndexText MEMBER FIndexText)
    Q_PROPERTY(int TriggerText MEMBER FTriggerText)
    Q_PROPERTY(int TextInRelation MEMBER FTextInRelation)
    Q_PROPERTY(int RelationStyle MEMBER FRelationStyle)
    Q_PROPERTY(int PageColor MEMBER FPageColor)
    Q_PROPERTY(int PageWidth MEMBER FPageWidth)
    Q_PROPERTY(int PageHeight MEMBER FPageHeight)
    Q_PROPERTY(int PageBorderLeft MEMBER FPageBorderLeft)
    Q_PROPERTY(int PageBorderTop MEMBER FPageBorderTop)
    Q_PROPERTY(int PageBorderRight MEMBER FPageBorderRight)
    Q_PROPERTY(int PageBorderBottom MEMBER FPageBorderBottom)
    Q_PROPERTY(int PagePaperFormat MEMBER FPagePaperFormat)
    Q_PROPERTY(int PageOrientation MEMBER FPageOrientation)
    Q_PROPERTY(bool ShowTablesByCategory MEMBER FShowTablesByCategory)
    Q_PROPERTY(bool ShowSeparateTriggers MEMBER FShowSeparateTriggers)
    Q_PROPERTY(bool ShowAlphaSort MEMBER FShowAlphaSort)
    Q_PROPERTY(bool EnableAutoSave MEMBER FEnableAutoSave)
    Q_PROPERTY(int AutoSaveInterval READ GetAutoSaveInterval WRITE SetAutoSaveInterval)
    Q_PROPERTY(QString NameTemplates MEMBER FNameTemplates)
    Q_PROPERTY(QString DefaultValues MEMBER FDefaultValues)
    Q_PROPERTY(QString ReportOutputDir MEMBER FReportOutputDir)
    Q_PROPERTY(QString ReportCHMCompiler MEMBER FReportCHMCompiler)
    Q_PROPERTY(bool ReportShowEmptyCollection MEMBER FReportShowEmptyCollection)
    Q_PROPERTY(bool ReportShowDetailProps MEMBER FReportShowDetailProps)
    Q_PROPERTY(bool ReportHideNoProduceSQL MEMBER FReportHideNoProduceSQL)
    Q_PROPERTY(bool ReportOpenWhenDone MEMBER FReportOpenWhenDone)
    Q_PROPERTY(bool ReportCHM MEMBER FReportCHM)
    Q_PROPERTY(int SQLHistory MEMBER FSQLHistory)
    Q_PROPERTY(bool EditorLineNumber MEMBER FEditorLineNumber)
    Q_PROPERTY(int EditorFontSize MEMBER FEditorFontSize)
    Q_PROPERTY(bool EditorSmartTabs MEMBER FEditorSmartTabs)
    Q_PROPERTY(int DockTreeView MEMBER FDockTreeView)
    Q_PROPERTY(int DockConnections MEMBER FDockConnections)
    Q_PROPERTY(int DockUpdates MEMBER FDockUpdates)
    Q_PROPERTY(int DockProjectGroup MEMBER FDockProjectGroup)
    Q_PROPERTY(int Dock1Width MEMBER FDock1Width)
    Q_PROPERTY(int Dock2Width MEMBER FDock2Width)
    Q_PROPERTY(int Dock3Height MEMBER FDock3Height)
    Q_PROPERTY(bool Dock1Collapsed MEMBER FDock1Collapsed)
    Q_PROPERTY(bool Dock2Collapsed MEMBER FDock2Collapsed)
    Q_PROPERTY(bool MoveDiagramObjectInViewOnEdit MEMBER FMoveDiagramObjectInViewOnEdit)
    Q_PROPERTY(bool TabKeyInGrid MEMBER FTabKeyInGrid)
    Q_PROPERTY(bool FindTextAtCursor MEMBER FFindTextAtCursor)
    Q_PROPERTY(bool MessageTextNotFound MEMBER FMessageTextNotFound)
    Q_PROPERTY(QString SearchHistory MEMBER FSearchHistory)
    Q_PROPERTY(QString ReplaceHistory MEMBER FReplaceHistory)
    Q_PROPERTY(QString SchemaSearchHistory MEMBER FSchemaSearchHistory)
    Q_PROPERTY(QString SchemaReplaceHistory MEMBER FSchemaReplaceHistory)
    Q_PROPERTY(int DefaultDB MEMBER FDefaultDB)

public:
    // The engine of new schemas: the SQLite profile ships with the program.
    static inline const QString DefaultTargetDB = QStringLiteral("SQLite");
    // Bounds used by SetAutoSaveInterval: 0 is stored as 1 and 500 as 100.
    static constexpr int MinAutoSaveInterval = 1;
    static constexpr int MaxAutoSaveInterval = 100;

    // Gives FReportOutputDir its default, the program's documents folder; the other defaults are
    // the initializers below.
    explicit TDesignerOptions(QObject *parent = nullptr);

    int GetAutoSaveInterval() const { return FAutoSaveInterval; }
    // Minutes, kept within MinAutoSaveInterval .. MaxAutoSaveInterval.
    void SetAutoSaveInterval(int Value);

    // The fields are public because other code reads them directly, as the SQL history does with
    // FSQLHistory, and because the Options dialog names options by pointers to members. Such
    // pointers fix the type too: a bool option can't become an int without a change there.
    QString FTargetDB = DefaultTargetDB;
    bool FUseNewSchemaWizard = true;
    bool FShowWarnings = true;
    bool FShowHints = true;
    int FFieldText = 0;
    int FRelationText = 0;
    int FIndexText = 0;
    int FTriggerText = 0;
    int FTextInRelation = 0;
    int FRelationStyle = 1;
    // White; all three colour bytes are full, so their order doesn't matter.
    int FPageColor = 0xFFFFFF;
    // A portrait Letter page.
    int FPageWidth = 816;
    // Page sizes count 96 units to the inch: 8.5 x 96 = 816 wide and 11 x 96 = 1056 high.
    int FPageHeight = 1056;
    // 48 of the same units make a margin of half an inch; the other three sides start equal.
    int FPageBorderLeft = 48;
    int FPageBorderTop = 48;
    int FPageBorderRight = 48;
    int FPageBorderBottom = 48;
    // pfLetter .. pfCustom in the order of the page's paper formats.
    int FPagePaperFormat = 0;
    // 0 portrait, 1 landscape.
    int FPageOrientation = 0;
    bool FShowTablesByCategory = false;
    bool FShowSeparateTriggers = false;
    bool FShowAlphaSort = false;
    bool FEnableAutoSave = true;
    QString FNameTemplates;
    QString FDefaultValues;
    // Set by the constructor to a folder path that ends in a separator, so a file name can be
    // appended directly.
    QString FReportOutputDir;
    QString FReportCHMCompiler;
    bool FReportShowEmptyCollection = false;
    bool FReportShowDetailProps = false;
    bool FReportHideNoProduceSQL = false;
    bool FReportOpenWhenDone = false;
    bool FReportCHM = false;
    // Number of SQL history records to keep. The field itself takes values under 10, but the
    // history treats them as 10: with 3 stored, ten records stay.
    int FSQLHistory = 100;
    bool FEditorLineNumber = false;
    int FEditorFontSize = 11;
    bool FEditorSmartTabs = true;
    int FDockTreeView = 1;
    int FDockConnections = 1;
    int FDockUpdates = 1;
    int FDockProjectGroup = 1;
    int FDock1Width = 300;
    int FDock2Width = 300;
    int FDock3Height = 300;
    bool FDock1Collapsed = false;
    bool FDock2Collapsed = false;
    bool FMoveDiagramObjectInViewOnEdit = false;
    bool FTabKeyInGrid = true;
    bool FFindTextAtCursor = true;
    bool FMessageTextNotFound = true;
    QString FSearchHistory;
    QString FReplaceHistory;
    QString FSchemaSearchHistory;
    QString FSchemaReplaceHistory;
    int FDefaultDB = 0;

private:
    // Private, unlike the other fields, so that a change has to pass the clamp in
    // SetAutoSaveInterval; the default of 5 lies within the bounds.
    int FAutoSaveInterval = 5;
};

// The program's options.
ORVANE_APP_OPTIONS_EXPORT TDesignerOptions *AppOptions();

// The program's folder of a kind under the user's home ("Orvane/" below the
// documents or the data folder), created when missing; the program's folder
// when that cannot be made. Ends with a path separator.
enum class TProductFolder { Documents, AppData };
// AppData maps to Qt's generic data location, which programs share, so the subfolder keeps this
// program's files apart.
ORVANE_APP_OPTIONS_EXPORT QString GetProductFolder(TProductFolder Kind);
