// TdmSchema: the document module. It holds the one open document (the schema
// and its diagram), opens and saves it by the file's extension, keeps the
// document file locked while it is open, writes backups and auto-save
// copies, asks about unsaved changes and reports read errors once per text.
#pragma once

#include "app/export.h"

#include "app/filelock.h"

#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QPrinter;
class QTimer;
struct TFileDialogSetup;
class TDatabaseSchema;
class TDiagram;
class TDovAppProfile;
class TDovEditorList;
class TCategory;
class TComponent;
class TDovPasswordStore;

inline const QString SNewSchemaName = QStringLiteral("Schema1");
inline const QString SSchemaModified =
    QStringLiteral("Schema has been modified. Would you like to save changes?");
inline const QString SRevertQuestion =
    QStringLiteral("Do you want to abandon changes and revert to the last saved version?");
inline const QString SProfileNotFound =
    QStringLiteral("Database profile not found: %1. Please select a database profile in the Schema "
                   "Properties dialog.");
inline const QString SPartlyLoaded = QStringLiteral(
    "The file \"%1\" was not read completely. Saving it now replaces the file with what was "
    "read. Save anyway?");

class ORVANE_APP_EXPORT TdmSchema : public QObject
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
    TSelectFileEvent OnSelectFile;

    void NewSchema();
    void OpenSchema(const QString &FileName);
    void SaveToFile(const QString &FileName, bool Export);
    void Save();
    void SaveAs();
    // Writes the document to a chosen file by its extension, leaving the
    // document's name and state as they are; Cancel does nothing.
    void Export();
    // The printer that printing and page set-up share.
    QPrinter *Printer();
    void Revert();
    // Commits the editors and asks about unsaved changes; EAbort on Cancel;
    // false when the user chose not to save.
    bool QuerySaveChanges();
    void CloseAllEditors();

    // The diagram pages open in document editors, the active one last, as
    // one character per page index in the diagram's LastEditedPages.
    void StoreEditedPages();
    // Opens the editors of those pages again; the last listed ends active.
    void RestoreEditedPages();
    // The category of the triggers, apart from the category list.
    TCategory *TriggersCategory() const { return FTriggersCategory.get(); }

    void CheckFileLock(const QString &FileName, bool Force);
    void LockFile();
    void UnlockFile() { FLock.Release(); }
    void UpdateAutoSave();
    void AutoSave();

    // The engine profile's check: a warning and false when TargetDB has none.
    bool CheckSchemaProfile();
    bool SetTargetDB(const QString &EngineName);

    static QString BackupFileName(const QString &FileName);
    static QString AutoSaveFileName(const QString &FileName);
    static void BackupFile(const QString &FileName);

private:
    void ClearHistory();
    void LoadSchemaFile(const QString &FileName);
    void FinishLoad();
    void WriteSQLScript(const QString &FileName);
    void WriteDeclarations(const QString &FileName);
    QString SelectFile(const TFileDialogSetup &Setup, const QString &Proposed);
    QMessageBox::StandardButton Ask(QMessageBox::Icon Icon, const QString &Text,
                                    QMessageBox::StandardButtons Buttons);

    TDovAppProfile *FProfile;
    std::unique_ptr<TDovPasswordStore> FPasswords;
    TDatabaseSchema *FSchema;
    TDiagram *FDiagram;
    QTimer *FAutoSaveTimer;
    std::unique_ptr<TDovEditorList> FDocumentEditors;
    std::unique_ptr<TDovEditorList> FObjectEditors;
    TFileLock FLock;
    QString FDocumentFileName;
    std::unique_ptr<QStringList> FReportedReadErrors;
    std::unique_ptr<TCategory> FTriggersCategory;
    std::unique_ptr<QPrinter> FPrinter;
    bool FIsNewSchema = false;
    bool FModified = false;
    bool FPartlyLoaded = false;
};

// The document module of the program (null outside its lifetime).
ORVANE_APP_EXPORT TdmSchema *dmSchema();

// Makes a text safe to stand on one SQL comment line.
ORVANE_APP_EXPORT QString SingleLine(const QString &Text);
