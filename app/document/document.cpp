/*
 * Keeps one open document, a schema and its diagram, and carries it through creating, reading,
 * saving, exporting and auto-saving. Opening runs from OpenSchema through LoadDocument, which
 * swaps name, lock, history and editors, to a reader function that fills schema and diagram inside
 * ReadDocument; scope guards bring the module back to a consistent state even when that reader
 * raises. Saves and exports meet in SaveToFile, which picks the format by extension.
 * FDocumentFileName, FLock, FModified, FPartlyLoaded and FIsNewSchema describe the state of the
 * document together, so a method that changes one usually has to settle the others.
 */
#include "app/document/document.h"

#include "app/common/categories.h"
#include "app/document/automationclient.h"
#include "app/document/historyupgrade.h"
#include "app/document/projectgroup.h"
#include "app/document/projectgroupcommands.h"
#include "app/document/schemaactions.h"
#include "app/options/adapterlibraries.h"
#include "app/options/filedialogs.h"
#include "app/options/options.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "data/connections/passwordstore.h"
#include "data/connections/secretservicestore.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/schemaloader.h"
#include "diagram/shapes/sqlfieldtypes.h"
#include "rtl/objects/backingahead.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/objects/stringlist.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/checks/schematest.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/engine/sqlcomment.h"
#include "schema/files/declarationunit.h"
#include "schema/files/xmlstream.h"
#include "schema/files/xmltokenizer.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/triggerdefinition.h"
#include "tools/sqleditor/searchreplace.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorlist.h"
#include "ui/props/propslist.h"
#include "ui/settings/appprofile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

namespace {

// Set at the end of the constructor, so a module made later takes the place of an earlier one; the
// destructor clears it only when it still points to the module going away.
TdmSchema *Instance = nullptr;

// Extension includes its dot and is compared in any case, so "Orders.DSD" matches ".dsd".
bool HasExtension(const QString &FileName, QLatin1String Extension)
{
    return ExtractFileExt(FileName).compare(Extension, Qt::CaseInsensitive) == 0;
}

// Whether an XML file holds a diagram document: the first class it names is
// its root object's.
bool IsXmlDiagram(const QString &FileName)
{
    QFile file(FileName);
    OpenFileForReading(file);
    QString rootClass;
    ParseXmlStream(&file, [&rootClass](qsizetype, TXmlTokenKind Kind, const QString &Name,
                                       const QString &Value, bool &Stop) {
        // Stopping at the first match keeps the class of a nested object from replacing the
        // root's, and spares parsing the rest of a large file.
        if (Kind == xtAttribute &&
            Name.compare(QLatin1String("classname"), Qt::CaseInsensitive) == 0) {
            rootClass = Value;
            Stop = true;
        }
    });
    // A file without any classname attribute leaves rootClass empty and so counts as no diagram.
    return rootClass == QLatin1String(TDiagram::staticMetaObject.className());
}

// Replaces a file by a copy of another.
void CopyOver(const QString &Source, const QString &Dest)
{
    // Nothing to copy is no error: a backup already at Dest then stays as it is.
    if (!QFile::exists(Source))
        return;
    // QFile::copy does not overwrite an existing file, so the old copy has to go first.
    QFile::remove(Dest);
    if (!QFile::copy(Source, Dest))
        throw Exception(QStringLiteral("Cannot create backup file \"%1\"").arg(Dest));
}

// Runs a step of the shut-down; what it raises goes to the log.
void LogFailure(const std::function<void()> &Step)
{
    // Each step is caught on its own, so a failed options save does not keep the connections from
    // being saved, and no std::exception leaves the destructor that calls this.
    try {
        Step();
    } catch (const std::exception &Error) {
        qWarning("%s", Error.what());
    }
}

} // namespace

TdmSchema *dmSchema()
{
    return Instance;
}

QString SingleLine(const QString &Text)
{
    QString result = Text;
    // The pair goes first so that it becomes one space: "a\r\nb" gives "a b", where the loop below
    // alone would give two spaces.
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : result)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) ||
            c == QChar(0x2029) || c == QChar(0x85) || c == QLatin1Char('\v') ||
            c == QLatin1Char('\f'))
            c = QLatin1Char(' ');
    return result;
}

// The factory keeps its own copy of the ini file's name, so it does not need Profile when it runs.
TdmSchema::TdmSchema(TDovAppProfile *Profile, QObject *parent)
    : TdmSchema(Profile,
                std::make_unique<TDovDeferredPasswordStore>(
                    [file = Profile->GetIniFileName()] { return CreatePasswordStore(file); }),
                parent)
{}

TdmSchema::TdmSchema(TDovAppProfile *Profile, std::unique_ptr<TDovPasswordStore> Passwords,
                     QObject *parent)
    : QObject(parent), FProfile(Profile), FPasswords(std::move(Passwords)),
      FSchema(new TDatabaseSchema()), FDiagram(new TDiagram()), FAutoSaveTimer(new QTimer(this)),
      FDocumentEditors(std::make_unique<TDovEditorList>(false, true)),
      FObjectEditors(std::make_unique<TDovEditorList>(true, false))
{
    FSchema->SetName(QStringLiteral("DatabaseSchema"));
    FDiagram->SetName(QStringLiteral("FDiagram"));
    FDiagram->SetDocument(FSchema);
    // The options are loaded before the search options are applied, since those are taken from
    // them.
    AppOptions()->LoadFromProfile(FProfile);
    ApplySearchOptions(true);
    LoadDatabases();
    ReadAdapterMap(FProfile);
    InitObjectCommands();
    connect(FAutoSaveTimer, &QTimer::timeout, this, &TdmSchema::AutoSave);
    FTriggersCategory =
        std::make_unique<TCategory>(SCategoryTriggers, &TTriggerDefinition::staticMetaObject);
    // Set last: code called by the steps above that asks dmSchema() still gets the earlier value,
    // null for the first module.
    Instance = this;
}

TdmSchema::~TdmSchema()
{
    // Nothing raises out of here: what fails goes to the log.
    AppOptions()->FSearchHistory = SynSearchReplace().FindHistory;
    // Both histories must be in the options before the next line writes the options to the
    // profile.
    AppOptions()->FReplaceHistory = SynSearchReplace().ReplaceHistory;
    LogFailure([this] { AppOptions()->SaveToProfile(FProfile); });
    // The list is written while it is still filled; it is emptied a few lines below.
    LogFailure([this] { SaveDatabases(); });
    // Clearing the list destroys its entries; without their handlers they cannot call back into a
    // module that is being taken apart.
    for (int i = 0; i < DatabaseDescriptions().Count(); ++i)
        DatabaseDescriptions().Items(i)->OnDestroy = nullptr;
    DatabaseDescriptions().Clear();
    UnlockFile();
    // The editors work on objects of the schema and the diagram, so they go before both; the
    // diagram in turn goes before the schema it was given as its document.
    FObjectEditors.reset();
    FDocumentEditors.reset();
    FPropsOwner.reset();
    delete FDiagram;
    delete FSchema;
    if (Instance == this)
        Instance = nullptr;
}

// Sets the mark only. Listeners of OnChange hear of it when the caller also calls DoChange.
void TdmSchema::SetModified()
{
    FModified = true;
}

void TdmSchema::DoChange(QObject *Sender)
{
    if (OnChange)
        OnChange(Sender);
}

QMessageBox::StandardButton TdmSchema::Ask(QMessageBox::Icon Icon, const QString &Text,
                                           QMessageBox::StandardButtons Buttons)
{
    if (OnAsk)
        return OnAsk(Icon, Text, Buttons);
    // Centred on the window it is asked from.
    QMessageBox box(Icon, QCoreApplication::applicationName(), Text, Buttons,
                    QApplication::activeWindow());
    // Object and file names in the questions are shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

void TdmSchema::ClearHistory()
{
    // Runs from the last entry down, so that a deletion does not shift the indexes still to come.
    for (int i = FObjectEditors->GetHistory()->Count() - 1; i >= 0; --i)
        FObjectEditors->DeleteHistory(i);
}

void TdmSchema::CloseAllEditors()
{
    FObjectEditors->CloseAll(false);
    FDocumentEditors->CloseAll(false);
}

// History entries and editors refer to objects of the old document, so they go before its content
// is cleared. The flags are settled before DoChange, so that listeners see the finished state, and
// the pages are opened last.
void TdmSchema::NewSchema()
{
    ClearHistory();
    CloseAllEditors();
    FLayoutOfferWaiting = false;
    // The categories are reset to no schema while the content is exchanged and take the schema
    // again once the new content stands; LoadDocument keeps the same pair.
    ResetCategories(nullptr);
    UnlockFile();
    FDiagram->BeginUpdate();
    {
        // Ends the update also when a step in this block raises; otherwise the diagram would stay
        // in its updating state.
        const TScopeExit endUpdate([this] { FDiagram->EndUpdate(); });
        FDiagram->Clear();
        // Every document carries its version history, as a read one does.
        FDiagram->VersionHistory(true);
        FSchema->Clear();
        FSchema->SetTargetDB(AppOptions()->FTargetDB);
        FSchema->SetSchemaName(SNewSchemaName);
    }
    // This is a bare name and no path. FIsNewSchema, set below, is what makes Save ask for a file
    // and AutoSave do nothing.
    FDocumentFileName = SNewSchemaName;
    BindDiagramEditor();
    FModified = false;
    FPartlyLoaded = false;
    FIsNewSchema = true;
    ResetDocumentProps(true);
    DoChange(this);
    UpdateHighlighterNames();
    UpdateHighlighterWords();
    ResetCategories(FSchema);
    RestoreEditedPages();
}

void TdmSchema::ReadingFile(const QString &FileName, const std::function<void()> &Read)
{
    try {
        Read();
    } catch (EAbort &) {
        throw;
    } catch (Exception &error) {
        // The message is changed in the caught object itself, and the bare throw passes on that
        // same object, so callers still see its original type.
        error.SetMessage(SFileReadError.arg(FileName, error.Message()));
        throw;
    }
}

void TdmSchema::OpenSchema(const QString &FileName)
{
    // A project group does not go through LoadDocument here: OpenProjectGroup takes over and the
    // rest is skipped. suffix() gives the extension without its dot.
    if (QFileInfo(FileName).suffix().compare(QStringLiteral("dsg"), Qt::CaseInsensitive) == 0) {
        OpenProjectGroup(this, FileName);
        return;
    }
    // The reader uses FDocumentFileName because LoadDocument has set it to the absolute path
    // before running it. The layout is offered only when the read returned and the document came
    // without pages.
    if (LoadDocument(FileName, true, [this] {
            ReadingFile(FDocumentFileName, [this] { LoadSchemaFile(FDocumentFileName); });
        }))
        OfferDiagramLayout();
}

bool TdmSchema::LoadDocument(const QString &FileName, bool MustExist,
                             const std::function<void()> &Read)
{
    // A file that cannot be opened leaves the open document as it is.
    if (!FileName.isEmpty())
        CheckFileLock(FileName, MustExist);
    ResetCategories(nullptr);
    ClearHistory();
    CloseAllEditors();
    FLayoutOfferWaiting = false;
    // Its presence tells ReadDocument to hand back the errors it showed; outside a load the
    // pointer is null and nothing is recorded.
    FReportedReadErrors = std::make_unique<QStringList>();
    // Revert passes FDocumentFileName itself, so FileName can be this very string and then reads
    // as the absolute path from here on.
    FDocumentFileName =
        FileName.isEmpty() ? SNewSchemaName : QFileInfo(FileName).absoluteFilePath();
    // Lets go of the previous document's file; the new one is locked after it has been read.
    UnlockFile();
    bool complete = false;
    bool withoutDiagram = false;
    {
        // Runs when the outer block ends, normally or by an exception. If Read raises, complete is
        // still false, so the document ends as partly loaded and modified; the lines after the
        // block are then skipped.
        const TScopeExit tail([this, &complete] {
            FReportedReadErrors.reset();
            FinishLoad();
            FPartlyLoaded = !complete;
            // A document read only in part differs from its file.
            FModified = FPartlyLoaded;
            DoChange(this);
        });
        {
            // Sits in an inner block so that the file is locked right after Read, before the
            // closing steps above run, and also when Read raises.
            const TScopeExit lock([this, &FileName] {
                if (!FileName.isEmpty())
                    LockFile();
            });
            Read();
        }
        // Has to be asked before the block ends: FinishLoad binds the diagram editor, which gives
        // a document without pages one, and the answer would then be false for every document.
        withoutDiagram = FDiagram->PageCount() == 0;
        // Read can return normally and still have reported errors, for example one unknown
        // property that was skipped; the document then counts as partly loaded too. The list is
        // reset when the block ends, so it is looked at here.
        complete = FReportedReadErrors->isEmpty();
    }
    UpdateHighlighterNames();
    UpdateHighlighterWords();
    RestoreEditedPages();
    ResetCategories(FSchema);
    return withoutDiagram;
}

void TdmSchema::StoreEditedPages()
{
    const auto pageIndex = [this](TDovEditor *Editor) {
        // An editor whose object is no diagram page, or no editor at all, gives -1 and is left out
        // by the callers below.
        const auto *page = Editor ? qobject_cast<TDiagramPage *>(Editor->GetObj()) : nullptr;
        const int index = page ? FDiagram->IndexOfPage(page) : -1;
        // One byte per page in the file: later pages are not remembered.
        return index <= 255 ? index : -1;
    };
    // Each character's code is a page index, and the active page is added a second time at the
    // end. With pages 0, 2 and 5 open and 2 active the codes are 0, 2, 5, 2, so that
    // RestoreEditedPages activates page 2 last.
    QString pages;
    for (int i = 0; i < FDocumentEditors->GetCount(); ++i)
        if (const int index = pageIndex(FDocumentEditors->GetEditor(i)); index >= 0)
            pages.append(QChar(char16_t(index)));
    if (const int active = pageIndex(FDocumentEditors->GetActiveEditor()); active >= 0)
        pages.append(QChar(char16_t(active)));
    FDiagram->SetLastEditedPages(pages);
}

void TdmSchema::RestoreEditedPages()
{
    for (const QChar code : FDiagram->GetLastEditedPages()) {
        const int index = code.unicode();
        // The list comes with the document and may name pages it does not have; those are passed
        // over.
        if (index >= FDiagram->PageCount())
            continue;
        TDiagramPage *page = FDiagram->Pages(index);
        // Without the diagram editor there is nothing that shows a page.
        if (FDocumentEditors->FindObjectEditor(page))
            FDocumentEditors->OpenEditor(page, true);
    }
    // A document opens on its first page when it remembers none.
    if (FDocumentEditors->GetCount() == 0 && FDiagram->PageCount() > 0 &&
        FDocumentEditors->FindObjectEditor(FDiagram->Pages(0)))
        FDocumentEditors->OpenEditor(FDiagram->Pages(0), true);
}

void TdmSchema::ReportReadError(const QString &FileName, const QString &Text)
{
    Ask(QMessageBox::Critical, SFileReadError.arg(FileName, Text), QMessageBox::Ok);
}

// The guards below run in reverse order of their declaration: first the update ends, then the
// handlers are removed, then the errors are copied, and the loader goes last. Moving one of them
// changes which errors are caught.
void TdmSchema::ReadDocument(const QString &FileName,
                             const std::function<void(TSchemaLoader &)> &Read)
{
    const TBackingAhead backing(QFileInfo(FileName).size());
    TSchemaLoader loader(FSchema, FDiagram);
    loader.OnError = [this, FileName](const QString &Text) { ReportReadError(FileName, Text); };
    // Declared ahead of the other guards so that it runs after them and also copies the errors
    // that arise when the update ends.
    const TScopeExit rememberErrors([this, &loader] {
        if (FReportedReadErrors)
            *FReportedReadErrors = loader.ErrorMessages();
    });
    const TReaderError handler = [&loader](TReader *Reader, const QString &Message, bool &Handled) {
        loader.ReaderError(Reader, Message, Handled);
    };
    // The handlers refer to the local loader, so they must not stay set once this method is left.
    const TScopeExit removeHandlers([this] {
        FDiagram->OnReadError = nullptr;
        FSchema->OnReadError = nullptr;
    });
    FDiagram->BeginUpdate();
    // The shapes of objects the schema does not have go when the update
    // ends: the loader hears of them as of any other read error.
    const TScopeExit endUpdate([this, &handler] {
        // Set again here so that the handler is in force for EndUpdate, whatever Read left in its
        // place.
        FDiagram->OnReadError = handler;
        FDiagram->EndUpdate();
    });
    FDiagram->OnReadError = handler;
    FSchema->OnReadError = handler;
    // Nothing of the document before stays, whatever is read.
    FDiagram->Clear();
    Read(loader);
    // A schema that names no engine takes the one from the options, before the field types are
    // brought up to date below.
    if (FSchema->GetTargetDB().isEmpty())
        FSchema->SetTargetDB(AppOptions()->FTargetDB);
    UpgradeVersionHistory(FDiagram);
    UpdateDiagramSQLFieldTypes(FDiagram);
}

void TdmSchema::LoadSchemaFile(const QString &FileName)
{
    FDiagram->SetDocumentStored(true);
    ReadDocument(FileName, [this, &FileName](TSchemaLoader &Loader) {
        const bool xml = HasExtension(FileName, QLatin1String(".xml"));
        // The extension is tested first, so only .xml files are opened an extra time to look at
        // their root class. An .xml file with another root goes to the loader in the next branch.
        if (xml && IsXmlDiagram(FileName)) {
            // The XML form of a diagram document: its pages and its stored
            // schema.
            ReadComponentFromXmlFile(
                FileName, FDiagram,
                [&Loader](TReader *Reader, const QString &Message, bool &Handled) {
                    Loader.ReaderError(Reader, Message, Handled);
                });
        } else if (xml || HasExtension(FileName, QLatin1String(".dbs")) ||
                   HasExtension(FileName, QLatin1String(".dsd"))) {
            Loader.LoadFromFile(FileName);
        } else {
            FDiagram->LoadFromFile(FileName);
        }
    });
}

// Called from a scope guard in LoadDocument, also after a read that raised, so it has to cope with
// a document that is only partly filled.
void TdmSchema::FinishLoad()
{
    BindDiagramEditor();
    FDiagram->UpdateLayout();
    FIsNewSchema = false;
    ResetDocumentProps(false);
}

void TdmSchema::CheckFileLock(const QString &FileName, bool Force)
{
    // A file this module has locked itself passes at once, as when the document is saved under its
    // own name or reverted; its own lock must not count as someone else's.
    if (FLock.IsHeld() &&
        QFileInfo(FileName).absoluteFilePath().compare(FLock.FileName(), Qt::CaseInsensitive) == 0)
        return;
    // Without Force a missing file is skipped, since a save may create it. With Force the check
    // runs even then.
    if (Force || QFile::exists(FileName))
        TFileLock::Check(FileName);
}

// Moves the lock to the current document name. The old lock goes first, and when no file of that
// name exists no lock is held afterwards.
void TdmSchema::LockFile()
{
    FLock.Release();
    if (QFile::exists(FDocumentFileName))
        FLock.Acquire(FDocumentFileName);
}

// Steps that can refuse come first: the kind of file, the question about a partly read document,
// the lock. An export shares the writing but changes neither the document's name nor its flags.
void TdmSchema::SaveToFile(const QString &FileName, bool Export)
{
    // The extension names the format; a name of another kind (a picture, a
    // typing slip) is refused before anything is written.
    const auto named = [&FileName](std::initializer_list<const char *> Extensions) {
        for (const char *extension : Extensions)
            if (HasExtension(FileName, QLatin1String(extension)))
                return true;
        return false;
    };
    if (!named({".dsd", ".dbs", ".xml"}) && !(Export && named({".pas", ".sql"})))
        throw Exception(SUnwritableFileKind.arg(FileName));
    // Asks only when the document's own file would be replaced; saving under another name, or
    // exporting, leaves that file alone and needs no question.
    if (!Export && FPartlyLoaded && QFileInfo(FileName).absoluteFilePath() == FDocumentFileName &&
        Ask(QMessageBox::Warning, SPartlyLoaded.arg(FileName),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        Abort();
    CheckFileLock(FileName, false);
    // A copy, needed by the handler below. Save passes FDocumentFileName as FileName, so the
    // reference alone would not keep the old name.
    const QString previousName = FDocumentFileName;
    try {
        if (!Export) {
            // The name changes before the automation client is told of the save, and before the
            // lock guard below reads it.
            FDocumentFileName = QFileInfo(FileName).absoluteFilePath();
            if (FAutomationObject)
                FAutomationObject->FireSave();
        }
        FDiagram->SetDocumentStored(true);
        // The open pages and the values still pending in the object editors have to reach the
        // diagram and the schema before anything is written.
        StoreEditedPages();
        FObjectEditors->SaveAll();
        UnlockFile();
        // Locks whatever FDocumentFileName holds when the try block is left: the new file after a
        // save, the unchanged document file after an export.
        const TScopeExit lock([this] { LockFile(); });
        // Copies what the target holds now, so it has to run before the writing starts. A first
        // save makes no backup.
        if (!Export && !FIsNewSchema)
            BackupFile(FileName);
        // This format takes two files: saving "Orders.dbs" writes the schema there and the diagram
        // to "Orders.dsd" beside it.
        if (HasExtension(FileName, QLatin1String(".dbs"))) {
            FSchema->SaveToFile(FileName);
            FDiagram->SaveToFile(ChangeFileExt(FileName, QStringLiteral(".dsd")));
        } else if (HasExtension(FileName, QLatin1String(".xml"))) {
            WriteComponentToXmlFile(FileName, FDiagram);
        } else if (HasExtension(FileName, QLatin1String(".pas"))) {
            WriteDeclarations(FileName);
        } else if (HasExtension(FileName, QLatin1String(".sql"))) {
            WriteSQLScript(FileName);
        } else {
            FDiagram->SaveToFile(FileName);
        }
    } catch (...) {
        // A save that did not happen (a page that refuses its values, a
        // file that cannot be written) leaves the document under its own
        // name, and holding its own file.
        if (FDocumentFileName != previousName) {
            // The guard inside the try block has already run and may hold the new name's file;
            // LockFile gives that up and takes the old document's file again.
            FDocumentFileName = previousName;
            LockFile();
        }
        throw;
    }
    if (!Export) {
        FIsNewSchema = false;
        FModified = false;
        FPartlyLoaded = false;
    }
}

void TdmSchema::WriteDeclarations(const QString &FileName)
{
    TStringList lines;
    WriteSchemaDeclaration(FSchema, &lines);
    lines.SaveToFile(FileName);
}

void TdmSchema::WriteSQLScript(const QString &FileName)
{
    CheckSchemaProfile();
    const TEngineProfilePtr profile = GetEngineProfile(FSchema->GetTargetDB());
    // Values are brought to one line first: a description of two lines would otherwise continue
    // outside its comment, as part of the SQL.
    const auto comment = [&profile](const QString &Label, const QString &Value) {
        return CommentLines(profile->CommentFormat(),
                            Label + QStringLiteral(": ") + SingleLine(Value));
    };
    QStringList lines;
    lines << profile->GetScriptHeader() << QString()
          << comment(QStringLiteral("Schema"), FSchema->GetSchemaName())
          << comment(QStringLiteral("SchemaID"), FSchema->GetSchemaGUID())
          << comment(QStringLiteral("Author"), FSchema->GetAuthor())
          << comment(QStringLiteral("Company"), FSchema->GetCompanyName())
          << comment(QStringLiteral("Description"), FSchema->GetDescription()) << QString()
          << profile->GetCreateSchemaSQL(FSchema, FSchema->GetEncloseIdentifiersInQuotes());
    // The whole script is put together in memory first, so an error while making the SQL comes up
    // before the file is touched.
    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    SaveFileWhole(FileName, [&text](QIODevice *Stream) { Stream->write(text); });
}

bool TdmSchema::CheckSchemaProfile()
{
    if (FindEngineProfile(FSchema->GetTargetDB()))
        return true;
    Ask(QMessageBox::Warning, SProfileNotFound.arg(FSchema->GetTargetDB()), QMessageBox::Ok);
    return false;
}

// Returns false when nothing changes: with "MySQL" set, both an empty name and " mysql " end at
// the first test, since blanks and case do not count.
bool TdmSchema::SetTargetDB(const QString &EngineName)
{
    const QString name = EngineName.trimmed();
    if (name.isEmpty() || name.compare(FSchema->GetTargetDB(), Qt::CaseInsensitive) == 0)
        return false;
    FSchema->SetTargetDB(name);
    // The properties of the engine left, which the new one neither writes
    // nor reads back, go with it.
    if (const TEngineProfilePtr profile = FindEngineProfile(name))
        DropOtherEngineProps(FSchema, *profile);
    FActions->UpdateFunctionAction();
    UpdateCustomProps();
    UpdateHighlighterWords();
    FObjectEditors->Notify(FSchema, TObjectNotifyKind(1), QStringLiteral("Name"));
    // An engine without a profile is still set, and actions, property sets and word lists have
    // followed it by now. The exception comes last for that reason and does not mean that the old
    // engine is back.
    if (!FindEngineProfile(name))
        throw Exception(SProfileNotFound.arg(name));
    return true;
}

void TdmSchema::Save()
{
    // Cancelling the dialog in SaveAs raises EAbort, so a caller that goes on after Save can rely
    // on the document having been written.
    if (FIsNewSchema || FDocumentFileName.isEmpty())
        SaveAs();
    else
        SaveToFile(FDocumentFileName, false);
}

void TdmSchema::SaveAs()
{
    const QString proposed = FIsNewSchema ? FSchema->GetSchemaName() : FDocumentFileName;
    const QString name = SelectFile(SaveSchemaDialog(), proposed);
    // Aborts where Export just returns: QuerySaveChanges must not go on to discard a document
    // whose save was cancelled.
    if (name.isEmpty())
        Abort();
    SaveToFile(name, false);
    DoChange(this);
}

void TdmSchema::Export()
{
    const QString name = SelectFile(ExportSchemaDialog(), QString());
    if (name.isEmpty())
        return;
    if (HasExtension(name, QLatin1String(".sql")) && !ConfirmScriptExport())
        return;
    SaveToFile(name, true);
}

bool TdmSchema::ConfirmScriptExport()
{
    // Without a profile there is nothing to test against; the export itself
    // then says so.
    if (!FindEngineProfile(FSchema->GetTargetDB()))
        return true;
    TDBSchemaTester tester;
    // Only errors decide about the export, so warnings and hints are not asked for.
    tester.SetShowWarnings(false);
    tester.SetShowHints(false);
    {
        // The block ends before the question below, so the user answers it with the normal cursor;
        // the guard restores it also when the test raises.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TScopeExit restore([] { QApplication::restoreOverrideCursor(); });
        tester.TestSchema(FSchema);
    }
    const int errors = tester.ErrorCount();
    return errors == 0 || Ask(QMessageBox::Warning, SExportWithErrors.arg(errors),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString TdmSchema::SelectFile(const TFileDialogSetup &Setup, const QString &Proposed)
{
    return OnSelectFile ? OnSelectFile(Setup, Proposed)
                        : ExecuteFileDialog(nullptr, Setup, true, Proposed);
}

// Made on first use and then kept, so settings made on it last between calls. The module owns it
// and callers must not delete it.
QPrinter *TdmSchema::Printer()
{
    if (!FPrinter) {
        FPrinter = std::make_unique<QPrinter>();
        // Without an installed printer, printing writes a PDF file.
        if (QPrinterInfo::availablePrinters().isEmpty())
            FPrinter->setOutputFormat(QPrinter::PdfFormat);
    }
    return FPrinter.get();
}

void TdmSchema::Revert()
{
    if (Ask(QMessageBox::Question, SRevertQuestion, QMessageBox::Ok | QMessageBox::Cancel) ==
        QMessageBox::Ok)
        OpenSchema(FDocumentFileName);
}

bool TdmSchema::QuerySaveChanges(bool WithGroup)
{
    // Runs before FModified is looked at, because values committed from an editor can be what
    // modifies the document. An editor that refuses stops the caller as Cancel does.
    if (!FDocumentEditors->SaveAll() || !FObjectEditors->SaveAll())
        Abort();
    // Yes saves, No goes on without saving, Cancel stops the caller.
    const auto ask = [this](const QString &Question, const std::function<void()> &Save) -> bool {
        switch (Ask(QMessageBox::Question, Question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            Save();
            return true;
        case QMessageBox::No:
            return false;
        default:
            // Raises, so the lambda needs no return value here.
            Abort();
        }
    };
    bool result = true;
    if (FModified)
        result = ask(SSchemaModified, [this] { Save(); });
    // The question stands left of the && so that it is asked even after a No to the schema. No for
    // the schema and Yes for the group saves the group and still returns false; with nothing
    // modified the result is true.
    if (WithGroup && FProjectGroup->Modified)
        result = ask(SProjectGroupModified, [this] { SaveProjectGroup(this, nullptr); }) && result;
    return result;
}

void TdmSchema::UpdateAutoSave()
{
    // Whatever the options say, the timer is stopped first; with auto-save off it stays stopped
    // and only has its interval set. 10 minutes become 600000 milliseconds.
    FAutoSaveTimer->stop();
    // At most 100 minutes: the milliseconds fit the timer.
    FAutoSaveTimer->setInterval(AppOptions()->GetAutoSaveInterval() * 60000);
    if (AppOptions()->FEnableAutoSave)
        FAutoSaveTimer->start();
}

// Writes a copy beside the document and leaves the document's name, lock and FModified alone, so
// the user is still asked to save.
void TdmSchema::AutoSave()
{
    if (FIsNewSchema || FDocumentFileName.isEmpty())
        return;
    FAutoSaveTimer->stop();
    // Restarts on every way out below, so a full interval passes between the end of one attempt
    // and the next.
    const TScopeExit restart([this] { FAutoSaveTimer->start(); });
    try {
        FDiagram->SetDocumentStored(true);
        const QString target = AutoSaveFileName(FDocumentFileName);
        // For "Orders.dsd" the diagram goes to "Orders.dsd.autosave.tmp" first. If writing it
        // fails, the earlier "Orders.dsd.autosave" is still there.
        const QString temporary = target + QStringLiteral(".tmp");
        FDiagram->SaveToFile(temporary);
        // QFile::rename does not replace an existing file, so the old copy is removed, but only
        // once the new one has been written.
        QFile::remove(target);
        QFile written(temporary);
        if (!written.rename(target))
            RaiseCreateError(target, written.errorString());
    } catch (const std::exception &Error) {
        const QString report = SAutoSaveFailed.arg(QString::fromUtf8(Error.what()));
        // The timer would repeat the same failure at each tick: three ticks with the same error
        // give one report, a different error gives another.
        if (report != FAutoSaveReport)
            Report(report);
        FAutoSaveReport = report;
        return;
    }
    // Takes the report back only while it is the one in force; a later report on something else,
    // such as the password store, stays.
    if (!FAutoSaveReport.isEmpty() && FReportText == FAutoSaveReport)
        Report(QString());
    // Forgetting the text lets the same failure be reported again after a success.
    FAutoSaveReport.clear();
}

void TdmSchema::Report(const QString &Text)
{
    if (!Text.isEmpty())
        qWarning("%s", qPrintable(Text));
    // Kept before the event is called, so that a window made later can still show it through
    // ReportText.
    FReportText = Text;
    if (OnReport)
        OnReport(Text);
}

QString TdmSchema::BackupFileName(const QString &FileName)
{
    const QString extension = ExtractFileExt(FileName);
    if (extension.isEmpty())
        return FileName + QStringLiteral(".~");
    // "Orders.dsd" becomes "Orders.~dsd": mid(1) drops the dot of the old extension. The kind
    // stays in the name, so the backups of a .dbs file and its .dsd file do not collide.
    return ChangeFileExt(FileName, QStringLiteral(".~") + extension.mid(1));
}

QString TdmSchema::AutoSaveFileName(const QString &FileName)
{
    // Added to the whole name, so "Orders.dsd" and "Orders.dbs" get separate auto-save files.
    return FileName + QStringLiteral(".autosave");
}

void TdmSchema::BackupFile(const QString &FileName)
{
    CopyOver(FileName, BackupFileName(FileName));
    // Follows SaveToFile, which writes a .dsd file along with a .dbs one. If there is no diagram
    // file yet, CopyOver skips it.
    if (HasExtension(FileName, QLatin1String(".dbs"))) {
        const QString diagram = ChangeFileExt(FileName, QStringLiteral(".dsd"));
        CopyOver(diagram, BackupFileName(diagram));
    }
}
