// TdmSchema: the document module. It holds the one open document (the schema
// and its diagram), opens and saves it by the file's extension, keeps the
// document file locked while it is open, writes backups and auto-save
// copies, asks about unsaved changes and reports read errors once per text.
// It is also where schema objects are created, named, opened and deleted,
// and it keeps the property definition sets and the naming templates.
#pragma once

#include "app/document/export.h"

#include "app/document/projectgroup.h"

#include "app/document/filelock.h"
#include "tools/versions/schemascripts.h"

#include <QHash>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;
class QTimer;
struct TFileDialogSetup;
class TDatabaseSchema;
class TDiagram;
class TDiagramPage;
class TDovAutomationClient;
class TSchemaCollectionItem;
class TDovAppProfile;
class TDovEditorList;
class THistoryItem;
class TCategory;
class TComponent;
class TDovPasswordStore;
class TDovDatabaseDescription;
class TDovEditor;
class TDovEditorFormClass;
class TDovProperties;
struct TPropInfo;
class TDovPropsList;
class TDiagramPage;
class TSchemaCollectionItem;
class TTableDefinition;
class TFieldDefinition;
class TIndexDefinition;
class TRelationship;
class TDBEngineProfile;
class TStrings;
class TEditActionList;
class TSchemaActions;
struct TSyntaxEditorEnvironment;
class TDovImageList;
class TSchemaLoader;
class QMenu;

inline const QString SNewSchemaName = QStringLiteral("Schema1");
inline const QString SSchemaModified =
    QStringLiteral("Schema has been modified. Would you like to save changes?");
inline const QString SProjectGroupModified =
    QStringLiteral("Project group has been modified. Would you like to save changes?");
inline const QString SRevertQuestion =
    QStringLiteral("Do you want to abandon changes and revert to the last saved version?");
inline const QString SProfileNotFound =
    QStringLiteral("Database profile not found: %1. Please select a database profile in the Schema "
                   "Properties dialog.");
inline const QString SDeleteDiagramObject = QStringLiteral(
    "Delete %1 \"%2\"?\r\nNote: this object will be deleted from all diagram pages.\r\nThis "
    "operation cannot be undone!");
inline const QString SDeleteObject =
    QStringLiteral("Delete %1 \"%2\"?\r\nThis operation cannot be undone!");
inline const QString SDeleteDiagramPage =
    QStringLiteral("Delete diagram page \"%1\"? Note: this operation cannot be undone!");
inline const QString SDiagramPageName = QStringLiteral("Diagram");
inline const QString SUnwritableFileKind =
    QStringLiteral("The file \"%1\" cannot be written: choose a name ending in one of the "
                   "extensions the dialog lists.");
inline const QString SExportWithErrors =
    QStringLiteral("The schema consistency test found %1 error(s) in this schema; the SQL script "
                   "may fail to run.\nWould you like to export it anyway?");
inline const QString SLayoutDiagramQuestion =
    QStringLiteral("Would you like the program to layout a diagram?");
inline const QString SAutoSaveFailed = QStringLiteral("Auto-save failed. %1");
inline const QString SPasswordsNotRead =
    QStringLiteral("Saved connection passwords were not read; they are asked when connecting. %1");
inline const QString SPasswordsNotSaved = QStringLiteral("Connection passwords were not saved. %1");
// Every error of reading a document names its file on its first line.
inline const QString SFileReadError = QStringLiteral("Error reading file \"%1\":\r\n%2");
inline const QString SNoAutomationClient =
    QStringLiteral("Interface to Delphi IDE designer is not assigned");
inline const QString SPartlyLoaded = QStringLiteral(
    "The file \"%1\" was not read completely. Saving it now replaces the file with what was "
    "read. Save anyway?");

class ORVANE_APP_DOCUMENT_EXPORT TdmSchema : public QObject
{
    Q_OBJECT
public:
    // Asks the user: a message box by default.
    using TAskEvent = std::function<QMessageBox::StandardButton(
        QMessageBox::Icon Icon, const QString &Text, QMessageBox::StandardButtons Buttons)>;
    // Picks a file with the dialog of that setup; empty for Cancel.
    using TSelectFileEvent =
        std::function<QString(const TFileDialogSetup &Setup, const QString &Proposed)>;

    // Connection passwords go to the desktop's secret store, or to the
    // owner-only file beside the profile when none answers.
    explicit TdmSchema(TDovAppProfile *Profile, QObject *parent = nullptr);
    // Connection passwords go to Passwords.
    TdmSchema(TDovAppProfile *Profile, std::unique_ptr<TDovPasswordStore> Passwords,
              QObject *parent = nullptr);
    ~TdmSchema() override;

    TDatabaseSchema *DatabaseSchema() const { return FSchema; }
    TDiagram *Diagram() const { return FDiagram; }
    TDovAppProfile *AppProfile() const { return FProfile; }
    TDovEditorList *DocumentEditors() const { return FDocumentEditors.get(); }
    TDovEditorList *ObjectEditors() const { return FObjectEditors.get(); }
    // The project group of the program (projectgroupcommands.h).
    TDovProjectGroup *ProjectGroup() const { return FProjectGroup.get(); }
    QTimer *AutoSaveTimer() const { return FAutoSaveTimer; }

    const QString &DocumentFileName() const { return FDocumentFileName; }
    bool IsNewSchema() const { return FIsNewSchema; }
    bool Modified() const { return FModified; }
    bool IsLocked() const { return FLock.IsHeld(); }
    // The last open stopped on an error before the whole file was read.
    bool PartlyLoaded() const { return FPartlyLoaded; }

    void SetModified();
    void DoChange(QObject *Sender);
    std::function<void(QObject *Sender)> OnChange;
    TAskEvent OnAsk;
    // Asks through OnAsk, else in a message box.
    QMessageBox::StandardButton Ask(QMessageBox::Icon Icon, const QString &Text,
                                    QMessageBox::StandardButtons Buttons);
    // Shows an error met while reading FileName in an error box.
    void ReportReadError(const QString &FileName, const QString &Text);
    TSelectFileEvent OnSelectFile;
    // Runs the copy table definition dialog for Table; true when it copied.
    std::function<bool(TTableDefinition *Table)> OnCopyTableDefinition;

    void NewSchema();
    void OpenSchema(const QString &FileName);
    void SaveToFile(const QString &FileName, bool Export);
    void Save();
    void SaveAs();
    // Writes the document to a chosen file by its extension, leaving the
    // document's name and state as they are; Cancel does nothing. An SQL
    // script of a schema with consistency errors is written only when the
    // user still wants it.
    void Export();
    // Runs the consistency test before an SQL script is written: false when
    // it finds errors and the user chooses not to write.
    bool ConfirmScriptExport();
    // The printer that printing and page set-up share.
    QPrinter *Printer();
    void Revert();
    // Commits the editors and asks about unsaved changes, WithGroup also
    // about a modified project group; EAbort on Cancel; false when the user
    // chose not to save.
    bool QuerySaveChanges(bool WithGroup = false);
    void CloseAllEditors();

    // The diagram pages open in document editors, the active one last, as
    // one character per page index in the diagram's LastEditedPages.
    void StoreEditedPages();
    // Opens the editors of those pages again; the last listed ends active.
    void RestoreEditedPages();
    // The diagram editor's view shows the document (a document without pages
    // gets one); nothing without a registered diagram editor.
    void BindDiagramEditor();
    // For a schema read without diagram pages, with tables: asks whether to
    // lay out a diagram, and on Yes places every table on its first page
    // (made when none) shown in its tab.
    void OfferDiagramLayout();
    // While held, the offer for a document opened waits for
    // OfferWaitingDiagramLayout: the main window holds it while it opens a
    // document before it shows, and makes the offer once shown.
    void HoldDiagramLayoutOffer(bool Hold) { FLayoutOfferHeld = Hold; }
    void OfferWaitingDiagramLayout();
    // Places a schema item on the active page at a free position.
    void AddToActiveDiagram(TSchemaCollectionItem *Item);
    // Draws a relationship on the active diagram page when both of its
    // tables are there and it has no line yet.
    void DrawOnActiveDiagram(TRelationship *Relationship);
    // Opens the page showing the item (the active one first; with AllPages
    // every page showing it, the last ending active) and selects and
    // highlights its shape.
    void FindOnDiagram(QObject *Item, bool AllPages);
    // The category of the triggers, apart from the category list.
    TCategory *TriggersCategory() const { return FTriggersCategory.get(); }

    void CheckFileLock(const QString &FileName, bool Force);
    void LockFile();
    void UnlockFile() { FLock.Release(); }
    void UpdateAutoSave();
    // Writes the auto-save file. A failure leaves the document as it is and
    // is reported, once until the next success or a different failure; a
    // success after a failure takes its report back.
    void AutoSave();

    // Reports a failure that the program carries on after (an auto-save,
    // the password store): in the log and through OnReport (the main
    // window's status bar). An empty text takes the report back, without a
    // log line.
    void Report(const QString &Text);
    // The report in force, for a window that comes after it.
    const QString &ReportText() const { return FReportText; }
    std::function<void(const QString &Text)> OnReport;

    // The engine profile's check: a warning and false when TargetDB has none.
    bool CheckSchemaProfile();
    // The profile of the schema's engine; "Database profile not found" without one.
    std::shared_ptr<TDBEngineProfile> RequireProfile() const;
    bool SetTargetDB(const QString &EngineName);

    // Object commands: every window that adds, opens or deletes a schema
    // object goes through these, so that names, defaults, notifications,
    // the diagram and the modification mark stay consistent.

    // Registers a freshly added object: defaults and name, notifications,
    // its editor (with Edit), the modification mark. An object added for
    // editing counts as new until a page of it is applied.
    void AddNewObject(TSchemaCollectionItem *Item, bool Edit);
    // Deletes the object a page edits (a table part stands for its table)
    // when it is the new object never applied; whether it did.
    bool DiscardNewObject(QObject *Edited);
    // The new object, never applied, that Edited edits (itself or one of
    // its parts); null for any other.
    TSchemaCollectionItem *NewObjectOf(QObject *Edited) const;
    // Default property values, default name and the engine's starting definition.
    void InitNewObject(TSchemaCollectionItem *Item);
    // The default name of the object from its naming template; Apply renames it.
    QString MakeDefaultName(TSchemaCollectionItem *Item, bool Apply);
    // The template of the naming key Kind with its tags replaced ("<N>" is
    // kept for numbering); Kind itself when there is no such template.
    QString ExpandNameTemplate(const QString &Kind, const QString &TableName,
                               const QString &FieldName, const QString &FKTableName,
                               const QString &FKFieldName, TSchemaCollectionItem *Item);
    // Opens the object's property page and records it in the navigation
    // history; EEditorError for an object that no longer exists.
    TDovEditor *EditObject(QObject *Obj, bool Activate,
                           const TDovEditorFormClass *FormClass = nullptr);
    // Opens a table on the kind of page the object editor shows now.
    void EditTable(TTableDefinition *Table);
    // Deletes a schema object (a relation end stands for its relationship)
    // or a diagram page, after asking when Confirm (pages always ask);
    // false when the user cancels or the object is of neither kind.
    bool DeleteObject(QObject *Obj, bool Confirm, bool CloseEditors, bool Notify,
                      bool UpdateDiagram);
    // A new diagram page with the options' page settings; without a name
    // "Diagram", then "Diagram" and the page number.
    TDiagramPage *CreateDiagramPage(const QString &PageName);
    // A link table between two different tables with a relationship to each.
    bool CreateLinkTable(TTableDefinition *Table1, TTableDefinition *Table2,
                         TTableDefinition *&NewTable);
    // A relationship from Detail to Master with referencing fields in Detail.
    TRelationship *AddRelationship(TTableDefinition *Master, TTableDefinition *Detail,
                                   bool CreatePrimaryKey, bool PrefixFieldNames);
    // The table's primary index, made with a new key field when missing.
    TIndexDefinition *GetOrCreatePrimaryKey(TTableDefinition *Table);
    // The type of a key field copied to a referencing field (an integer
    // without Source).
    void CopyFieldType(TFieldDefinition *Source, TFieldDefinition *Target);
    // After an object editor wrote its object.
    void ObjectChanged(QObject *Obj);
    // Shows the object of that name in the object assistant.
    void ShowObjectAssistant(const QString &Name);
    // Drops the navigation-history entries of objects that no longer exist.
    void RemoveDeadHistory();
    // The object a navigation-history entry stands for, found again by its
    // kind (0 a schema object by its ItemID, 1 a table's part collection
    // while the table exists, 2 the schema, else the stored object); null
    // when it no longer exists.
    QObject *ResolveHistoryEntry(const THistoryItem *Entry) const;
    // Tells the editors that the whole schema changed.
    void RefreshSchemaEditors();
    // The page of the active document editor, or null.
    TDiagramPage *GetActiveDiagramPage() const;
    // The engine's starting definition of a new object; Text stays as it is
    // when the schema has no engine profile (after the warning).
    void GetObjectTemplate(TSchemaCollectionItem *Item, QString &Text);
    // Hands the names of the schema's tables, procedures, domains, sequences
    // and relationships to the SQL editors' shared list.
    void UpdateHighlighterNames();
    // The SQL editors' shared word lists take the keywords and types of the
    // schema's engine profile (none without a profile).
    void UpdateHighlighterWords();

    // Naming inputs while a template is expanded.
    QString NameTableName;
    QString NameFieldName;
    QString NameFKTableName;
    QString NameFKFieldName;

    // Property sets (documentprops.cpp).
    TDovPropsList *PropertySets() const { return FPropertySets.get(); }
    // A property set component by its name ("DovTableProps"), or null.
    TDovProperties *FindPropsComponent(const QString &Name) const;
    // The property set that shows an object of the schema (a table's
    // relation by the relation set), or null.
    TDovProperties *ObjectPropertySet(QObject *Object) const;
    TDovProperties *NamingProps() const { return FNamingProps; }
    // The listed sets, and one copy of the custom-object set per custom
    // class of the schema's engine.
    void BuildPropertySets();
    // BuildPropertySets, then the schema's and the engine's custom property
    // definitions merged into every set.
    void UpdateCustomProps();
    // The value events of the sets: a schema item's property as text (an
    // SQL type the profile does not know, or none, in braces), and back.
    void GetPropValue(TDovProperties *Sender, QObject *Instance, const QString &PropName,
                      const TPropInfo *Info, QString &Value);
    void SetPropValue(TDovProperties *Sender, QObject *Instance, const QString &PropName,
                      const QString &Value);
    // While one lives, the value events look the schema's engine profile up
    // once and remember which SQL types it knows: for reading the values of
    // many objects in one go, neither the schema's engine nor the profiles
    // changing meanwhile.
    class ORVANE_APP_DOCUMENT_EXPORT TValueReading
    {
    public:
        explicit TValueReading(TdmSchema *Module);
        ~TValueReading();
        TValueReading(const TValueReading &) = delete;
        TValueReading &operator=(const TValueReading &) = delete;

    private:
        TdmSchema *FModule;
    };
    // The choices of a property row or column by its property name.
    void FillPropPickList(const QString &PropName, TStrings *PickList);
    // Schema tree options: 1 tables by category, 2 separate triggers, 4 sorted.
    int GetTreeOptions() const;
    // The schema commands and the images of the program's actions.
    TSchemaActions *Actions() const { return FActions; }
    TDovImageList *Images() const { return FImages; }
    // The images of schema objects and collections (GetObjectImageIndex).
    TDovImageList *SchemaIcons() const { return FSchemaIcons; }
    // The standard edit actions and the object file actions.
    TEditActionList *EditActions() const { return FEditActions; }
    // The text search takes the options' switches (FindTextAtCursor,
    // MessageTextNotFound) and, with Histories, their histories.
    void ApplySearchOptions(bool Histories);
    // The options' editor settings and the open schema with its engine
    // profile, for the syntax editors.
    TSyntaxEditorEnvironment SyntaxEditorEnvironment() const;
    // Replaces the menu's trailing items whose tag (data) is not 0 by one
    // "New <class>" item per custom-object class of the engine.
    void BuildNewObjectMenu(QMenu *Menu);
    // Adds a custom object of the class of the set at Tag - 1 and opens it.
    void NewCustomObjectClick(int Tag);

    // Merges "Key=Template;..." into the naming templates.
    void LoadNameTemplates(const QString &Text);
    // The options' templates, then the schema's, over the built-in ones.
    void ApplyNameTemplates();

    // Saved connections (documentdatabases.cpp). The list is read when the
    // module is made and written when it goes; passwords go to the store.
    void LoadDatabases();
    void SaveDatabases();
    // An entry of the automation client: never written to the profile; it
    // takes the place of the client's entry of the same ID.
    TDovDatabaseDescription *AddClientDatabase(int ID, const QString &Name,
                                               const QString &DriverName, const QString &EngineName,
                                               const QString &ConnectionString);
    // With an automation client: its entries are removed and asked for again.
    void RefreshClientDatabases();
    // The automation client's request for its entries; unset without a client.
    std::function<void()> OnEnumDatabases;
    // The attached automation client (documentautomation.cpp); null without
    // one. While attached, its database verbs and its request for its
    // connections go to it and a save tells it first; detaching removes its
    // connections.
    TDovAutomationClient *AutomationObject() const { return FAutomationObject; }
    void SetAutomationObject(TDovAutomationClient *Client);
    // The document handed over by the client as .dbs bytes, its diagram read
    // from the client's module path (a schema copy stored there wins), and
    // taken back; without a client "Interface to Delphi IDE designer is not
    // assigned".
    void SetSchemaText(const QByteArray &Text);
    QByteArray GetSchemaText() const;
    // The first entry of that name, in any case; null when none.
    TDovDatabaseDescription *FindDatabaseByName(const QString &Name) const;
    TDovDatabaseDescription *FindDatabaseByID(int ID) const;
    // The options' DefaultDB.
    int GetDefaultDatabaseID() const;
    // The entry of DefaultDB when above 0 (null when gone), else the first entry.
    TDovDatabaseDescription *GetDefaultDatabase() const;
    QString GetDefaultDatabaseName() const;
    void SetDefaultDatabase(TDovDatabaseDescription *Entry);
    // Announces the entry's going and its connection changes (DatabaseChanged).
    void WatchDatabase(TDovDatabaseDescription *Entry);

    // Script texts and SQL macros (documentscripts.cpp).
    // The scripting module's expansion of SQL macros, set at start-up; while
    // it is unset, definitions are used as written and the log says so.
    TSQLMacroExpander OnExpandMacros;
    // Runs the schema's scripts of a phase on the connection.
    void ExecuteSchemaScripts(TDovDatabaseDescription *Database, int Phase);
    void GetSchemaScriptsText(int Phase, QString &Text);
    // The create and drop scripts with their title line dated today.
    void GetCreateScript(QString &Text);
    void GetDropScript(QString &Text);
    void GetDelphiDeclarations(QString &Text);
    bool ExpandMacrosInText(QString &Text);
    bool ExpandMacrosInItem(TSchemaCollectionItem *Item);
    bool ExpandSchemaMacros();
    // The schema differs from the newest checkpoint that added an update.
    bool HasChangesSinceCheckpoint();

    static QString BackupFileName(const QString &FileName);
    static QString AutoSaveFileName(const QString &FileName);
    static void BackupFile(const QString &FileName);

signals:
    // An entry is going (kind 2: its consoles close) or connected or
    // disconnected (kind 3: windows showing it redraw it).
    void DatabaseChanged(TDovDatabaseDescription *Entry, int Kind);

private:
    void ClearHistory();
    // The property sets, the naming templates and the editors' apply event.
    void InitObjectCommands();
    // The edit and object file actions, run through the schema commands' runner.
    void CreateEditActions();
    void BindPropValueEvents(TDovProperties *Props);
    // Whether the engine profile of the schema knows no such SQL type.
    bool IsUnknownSQLType(const QString &SQLType);
    // Property sets, defaults and naming templates for the document now open.
    void ResetDocumentProps(bool NewDocument);
    // Opens a document under FileName (without one, under the new
    // document's name): the editors and the history of the one before go,
    // Read fills schema and diagram, and the module ends consistent even when
    // Read raises; a document read only in part counts as modified, so that
    // its file is not saved over unasked. The file, when it exists, is locked
    // once read; with MustExist a missing one raises before anything is
    // read. True when the document has no diagram pages.
    bool LoadDocument(const QString &FileName, bool MustExist, const std::function<void()> &Read);
    // Fills schema and diagram afresh through Read, which is given the
    // loader: the read errors of both are shown once each (as errors of
    // FileName) and remembered for LoadDocument; then the schema has its
    // engine, and the diagram its upgraded version history and the engine's
    // field types.
    void ReadDocument(const QString &FileName, const std::function<void(TSchemaLoader &)> &Read);
    // Runs Read; an error it raises names the file it reads.
    static void ReadingFile(const QString &FileName, const std::function<void()> &Read);
    // Reads the file by its extension (any other name is a diagram document).
    void LoadSchemaFile(const QString &FileName);
    void LoadFromAutomation(const QByteArray &Text);
    void RemoveClientDatabases();
    void FinishLoad();
    void WriteSQLScript(const QString &FileName);
    void WriteDeclarations(const QString &FileName);
    QString SelectFile(const TFileDialogSetup &Setup, const QString &Proposed);

    TDovAppProfile *FProfile;
    std::unique_ptr<TDovPasswordStore> FPasswords;
    TDatabaseSchema *FSchema;
    TDiagram *FDiagram;
    QTimer *FAutoSaveTimer;
    std::unique_ptr<TDovEditorList> FDocumentEditors;
    std::unique_ptr<TDovEditorList> FObjectEditors;
    std::unique_ptr<TDovProjectGroup> FProjectGroup = std::make_unique<TDovProjectGroup>();
    TFileLock FLock;
    TDovAutomationClient *FAutomationObject = nullptr;
    QString FDocumentFileName;
    QString FReportText;
    // The report of the last auto-save when it failed.
    QString FAutoSaveReport;
    std::unique_ptr<QStringList> FReportedReadErrors;
    std::unique_ptr<TCategory> FTriggersCategory;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<TComponent> FPropsOwner;
    std::unique_ptr<TDovPropsList> FPropertySets;
    TDovProperties *FNamingProps = nullptr;
    // Kept while TValueReading objects live (their count): the profile and
    // the SQL types found unknown (true) or known (false).
    int FValueReadings = 0;
    std::shared_ptr<TDBEngineProfile> FReadingProfile;
    QHash<QString, bool> FUnknownSQLTypes;
    TDovImageList *FImages = nullptr;
    TDovImageList *FSchemaIcons = nullptr;
    TSchemaActions *FActions = nullptr;
    TEditActionList *FEditActions = nullptr;
    bool FIsNewSchema = false;
    bool FModified = false;
    bool FPartlyLoaded = false;
    bool FLayoutOfferHeld = false;
    bool FLayoutOfferWaiting = false;
    // The object added for editing whose pages were never applied.
    QPointer<TSchemaCollectionItem> FNewObject;
};

// The schema object a page edits: a table part (a field or index, the fields
// or indexes) stands for its table; null for anything else.
ORVANE_APP_DOCUMENT_EXPORT TSchemaCollectionItem *EditedSchemaObject(QObject *Edited);

// The document module of the program (null outside its lifetime).
ORVANE_APP_DOCUMENT_EXPORT TdmSchema *dmSchema();

// Makes a text safe to stand on one SQL comment line.
ORVANE_APP_DOCUMENT_EXPORT QString SingleLine(const QString &Text);
