/*
 * Loads a schema file, a script or a database catalog into a private FSchema and FDiagram, shows
 * the result as a tree of ticked objects and copies the ticked ones into the open schema. Control
 * runs from RunImport through the source choice and LoadSource to RebuildTree, and later from
 * ImportSelectedObjects to ImportObjects. Tree nodes hold raw pointers into FSchema and FDiagram,
 * so the tree has to be cleared or rebuilt whenever those change. The SQL and log panes sit in the
 * window's own splitter or are lent to a pane host while the window is active.
 */
#include "tools/import/importwindow.h"

#include "data/connections/databasedescription.h"
#include "data/connections/databases.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "rtl/objects/scopeexit.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/reporterrors.h"
#include "schema/catalog/reverseengineer.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/engine/typedschema.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemakinds.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/core/schemaroutines.h"
#include "schema/model/objects/tabledefinition.h"
#include "tools/import/importsourcedialog.h"
#include "tools/import/relationsbuilder.h"
#include "tools/sqleditor/editorinstall.h"
#include "ui/controls/combo.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/grids/objectview.h"
#include "ui/log/log.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int ObjectRole = Qt::UserRole + 1;
constexpr int PageRole = Qt::UserRole + 2;
constexpr int ProgressMax = 100;
constexpr int SqlPaneImage = 133;
constexpr int LogPaneImage = 139;
const QString SSqlPaneCaption = QStringLiteral("SQL Script");
const QString SLogPaneCaption = QStringLiteral("Import log");

// Gives null for group and page nodes, which have no data in ObjectRole. The cast from void is
// valid only because RebuildTree stores the pointer as a TSchemaCollectionItem; storing it as
// another class could yield a wrong address.
TSchemaCollectionItem *NodeObject(QTreeWidgetItem *Node)
{
    return static_cast<TSchemaCollectionItem *>(Node->data(0, ObjectRole).value<void *>());
}

QPushButton *Link(QWidget *Parent, QLayout *Layout, const QString &Caption, const char *Name)
{
    auto *Button = new QPushButton(Caption, Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setFlat(true);
    Button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: palette(link); }"
                                         "QPushButton:disabled { color: palette(mid); }"));
    Layout->addWidget(Button);
    return Button;
}

} // namespace

TfrmImport::TfrmImport(QWidget *Parent)
    : TDovEditorForm(Parent), FSchema(NewTypedSchema()), FDiagram(std::make_unique<TDiagram>()),
      FLog(std::make_unique<TDovLog>())
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import & Reverse Engineer"));
    SetHelpContext(1061);
    FDiagram->setObjectName(QStringLiteral("FDiagram"));
    // The diagram works on the private schema, so FSchema has to outlive it; the destructor resets
    // FDiagram first.
    FDiagram->SetDocument(FSchema.get());

    auto *Layout = new QHBoxLayout(this);
    auto *Commands = new QWidget(this);
    auto *CommandLayout = new QVBoxLayout(Commands);
    const auto Group = [&](const QString &Title) {
        auto *Box = new QGroupBox(Title, Commands);
        CommandLayout->addWidget(Box);
        return new QVBoxLayout(Box);
    };
    QVBoxLayout *Source = Group(QStringLiteral("Import Source"));
    connect(Link(Commands, Source, QStringLiteral("Load Schema File"), "actImportDSD"),
            &QPushButton::clicked, this, [this] { RunSource(ikSchemaFile); });
    connect(Link(Commands, Source, QStringLiteral("Load SQL Script File"), "actImportSQLFile"),
            &QPushButton::clicked, this, [this] { RunSource(ikScriptFile); });
    connect(Link(Commands, Source, QStringLiteral("Reverse Engineer Database"), "actImportReverse"),
            &QPushButton::clicked, this, [this] { RunSource(ikDatabase); });
    QVBoxLayout *Actions = Group(QStringLiteral("Commands"));
    FImportSelected =
        Link(Commands, Actions, QStringLiteral("Import Selected Objects"), "actImportSelObjects");
    QFont Bold = FImportSelected->font();
    Bold.setBold(true);
    FImportSelected->setFont(Bold);
    connect(FImportSelected, &QPushButton::clicked, this,
            [this] { Run([this] { ImportSelectedObjects(); }); });
    connect(Link(Commands, Actions, QStringLiteral("Build Relationships"), "actBuildRelationships"),
            &QPushButton::clicked, this, [this] { Run([this] { BuildRelationships(); }); });
    connect(Link(Commands, Actions, QStringLiteral("Open SQL Script editor"), "actImportSQL"),
            &QPushButton::clicked, this, [this] { ShowSqlPane(!FSqlPaneShown); });
    connect(
        Link(Commands, Actions, QStringLiteral("Clear Imported Schema"), "actClearImportResult"),
        &QPushButton::clicked, this, [this] {
            if (Ask(QMessageBox::Question, SImportClearResult,
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
                Run([this] { ClearImportResult(); });
        });
    QVBoxLayout *Other = Group(QStringLiteral("Other"));
    connect(Link(Commands, Other, QStringLiteral("Help"), "actHelpImport"), &QPushButton::clicked,
            this, [this] {
                if (Host.SourceDialog.ShowHelp)
                    Host.SourceDialog.ShowHelp(this);
            });
    FViewLog = Link(Commands, Other, QStringLiteral("View Log"), "actViewLog");
    connect(FViewLog, &QPushButton::clicked, this, [this] { ShowLogPane(!FLogPaneShown); });
    connect(Link(Commands, Other, QStringLiteral("Clear Log"), "actClearLog"),
            &QPushButton::clicked, this, [this] {
                FLog->Clear();
                edtLog->clear();
            });
    FProgressPanel = new QGroupBox(QStringLiteral("Import progress"), Commands);
    auto *ProgressLayout = new QVBoxLayout(FProgressPanel);
    FProgressBar = new QProgressBar(FProgressPanel);
    FProgressBar->setRange(0, ProgressMax);
    FProgressText = new QLabel(FProgressPanel);
    FProgressText->setWordWrap(true);
    ProgressLayout->addWidget(FProgressBar);
    ProgressLayout->addWidget(FProgressText);
    CommandLayout->addWidget(FProgressPanel);
    FProgressPanel->hide();
    CommandLayout->addStretch();
    Commands->setFixedWidth(220);
    // A window made low by the panes below it scrolls its commands.
    auto *CommandArea = new QScrollArea(this);
    CommandArea->setFrameShape(QFrame::NoFrame);
    CommandArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CommandArea->setWidget(Commands);
    CommandArea->setWidgetResizable(true);
    CommandArea->setFixedWidth(Commands->width() +
                               CommandArea->verticalScrollBar()->sizeHint().width());
    Layout->addWidget(CommandArea);

    auto *Split = new QSplitter(Qt::Vertical, this);
    auto *Found = new QSplitter(Qt::Horizontal, Split);
    vTree = new QTreeWidget(Found);
    vTree->setObjectName(QStringLiteral("vTree"));
    vTree->setHeaderLabels({QStringLiteral("Object"), QStringLiteral("Kind")});
    vTree->setAcceptDrops(true);
    // A scroll area receives its drag and drop events through the viewport, so the filter sits
    // there and not on the tree.
    vTree->viewport()->installEventFilter(this);
    vTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *Load = new QAction(QStringLiteral("Load Schema File"), vTree);
    connect(Load, &QAction::triggered, this, [this] { RunSource(ikSchemaFile); });
    auto *Selected = new QAction(QStringLiteral("Import Selected Objects"), vTree);
    connect(Selected, &QAction::triggered, this,
            [this] { Run([this] { ImportSelectedObjects(); }); });
    vTree->addActions({Load, Selected});
    connect(vTree, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *Item) { TreeItemChanged(Item); });
    connect(vTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *Current) { ShowProperties(Current); });

    ovProps = AddObjectPropertiesPanel(Found);
    Found->setStretchFactor(0, 3);
    Found->setStretchFactor(1, 2);

    FSqlPane = new QWidget(Split);
    // Shown among the main window's panes, it paints its whole area.
    FSqlPane->setAutoFillBackground(true);
    auto *SqlLayout = new QVBoxLayout(FSqlPane);
    FSqlBar = new QToolBar(FSqlPane);
    FSqlBar->setObjectName(QStringLiteral("tbSQL"));
    FSqlBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FParseAction = new QAction(QStringLiteral("Import SQL statments"), FSqlPane);
    FParseAction->setObjectName(QStringLiteral("actDoImportSQL"));
    FParseAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+Return")));
    // Ctrl+Return fires only while the focus is in a widget holding the action or in one of its
    // children; the action is therefore also added to edtSQL below.
    FParseAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    cbxTargetDB = NewAutoWidthCombobox(FSqlPane);
    cbxTargetDB->setObjectName(QStringLiteral("cbxTargetDB"));
    cbDelimiter = new QComboBox(FSqlPane);
    cbDelimiter->setObjectName(QStringLiteral("cbDelimiter"));
    cbDelimiter->setEditable(true);
    cbDelimiter->setToolTip(QStringLiteral("SQL Script Delimiter"));
    cbDelimiter->addItems({QStringLiteral(";"), QStringLiteral("/"), QStringLiteral("^")});
    cbDelimiter->lineEdit()->setMaxLength(2);
    FSqlBar->addAction(FParseAction);
    FSqlBar->addWidget(cbxTargetDB);
    FSqlBar->addWidget(cbDelimiter);
    edtSQL = new QPlainTextEdit(FSqlPane);
    edtSQL->setObjectName(QStringLiteral("edtSQL"));
    SqlLayout->addWidget(FSqlBar);
    SqlLayout->addWidget(edtSQL);
    // The syntax editor takes the plain editor's place: the key goes to it.
    InstallSyntaxEditor(FSqlPane, edtSQL, 1, true, {});
    edtSQL->addAction(FParseAction);
    FSqlPane->hide();
    connect(FParseAction, &QAction::triggered, this,
            [this] { Run([this] { ImportSQLText(edtSQL->toPlainText()); }); });
    // activated is sent for a choice by the user only; the refill in ShowSqlPane therefore leaves
    // Engine alone.
    connect(cbxTargetDB, &QComboBox::activated, this, [this] {
        Engine = cbxTargetDB->currentData().toString();
        Run([this] { UseEngineProfile(); });
    });

    edtLog = new QPlainTextEdit(Split);
    edtLog->setObjectName(QStringLiteral("edtLog"));
    edtLog->setReadOnly(true);
    edtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtLog->setFont(QFont(QStringLiteral("Courier New")));
    edtLog->hide();
    Layout->addWidget(Split, 1);

    // Each reported change of the log brings up the log pane, even one the user has hidden, and
    // replaces the whole text.
    FLog->OnChange = [this](TDovLog *Sender) {
        ShowLogPane(true);
        edtLog->setPlainText(Sender->Lines()->Text());
    };
    RebuildTree();
}

TfrmImport::~TfrmImport()
{
    // Panes still lent to the main window come back before they go.
    ActiveChanged(false);
    // The child widgets live on until the base class is destroyed, after FSchema is gone, so the
    // filter and the property view are detached here.
    vTree->viewport()->removeEventFilter(this);
    ovProps->LoadProperties(nullptr, nullptr);
    // The diagram goes while the schema it is bound to still exists.
    FDiagram.reset();
}

QString TfrmImport::GetStatusText()
{
    if (!FSqlPaneShown)
        return QString();
    const QTextCursor Cursor = edtSQL->textCursor();
    return QString::asprintf(" %4d:%4d", Cursor.blockNumber() + 1, Cursor.positionInBlock() + 1);
}

void TfrmImport::SetPaneHost(TFormHelperTabset *Value)
{
    if (!Value || Value == FPaneHost)
        return;
    // ActiveChanged(false) overwrites FActive, so the state is kept for the last call. The first
    // call takes the panes from the old host before FPaneHost changes; the last one adds them to
    // the new host if the window is active.
    const bool Active = FActive;
    ActiveChanged(false);
    FPaneHost = Value;
    // The panes leave the window's own splitter for good.
    for (QWidget *Pane : {FSqlPane, static_cast<QWidget *>(edtLog)}) {
        Pane->hide();
        Pane->setParent(this);
    }
    ActiveChanged(Active);
}

// Lends the shown panes to the host while the window is active and takes them back otherwise.
// FSqlPaneShown and FLogPaneShown are not touched, so the same panes return on the next
// activation. Without a host only FActive is recorded.
void TfrmImport::ActiveChanged(bool Active)
{
    FActive = Active;
    if (!FPaneHost)
        return;
    if (!Active) {
        FPaneHost->RemovePane(FSqlPane);
        FPaneHost->RemovePane(edtLog);
        return;
    }
    if (FSqlPaneShown)
        FPaneHost->AddPane(FSqlPane, SSqlPaneCaption, !FLogPaneShown, SqlPaneImage);
    if (FLogPaneShown)
        FPaneHost->AddPane(edtLog, SLogPaneCaption, true, LogPaneImage);
}

// Without a host the pane is shown or hidden in the window's own splitter. With a host and an
// inactive window nothing happens here; the callers have set their flags already, and
// ActiveChanged(true) adds the pane later.
void TfrmImport::ShowPane(QWidget *Pane, const QString &Caption, int ImageIndex, bool Show)
{
    if (!FPaneHost)
        Pane->setVisible(Show);
    else if (FActive && Show)
        FPaneHost->AddPane(Pane, Caption, true, ImageIndex);
    else if (FActive)
        FPaneHost->RemovePane(Pane);
}

void TfrmImport::Run(const std::function<void()> &Command)
{
    ReportErrors(Command, [this](const QString &Message) {
        Ask(QMessageBox::Critical, Message, QMessageBox::Ok);
    });
}

void TfrmImport::RunSource(int Kind)
{
    Run([this, Kind] { RunImport(Kind, {}, {}, false); });
}

QMessageBox::StandardButton TfrmImport::Ask(QMessageBox::Icon Icon, const QString &Text,
                                            QMessageBox::StandardButtons Buttons)
{
    if (Host.Ask)
        return Host.Ask(Icon, Text, Buttons);
    QMessageBox Box(Icon, QApplication::applicationName(), Text, Buttons, this);
    return static_cast<QMessageBox::StandardButton>(Box.exec());
}

void TfrmImport::AddSqlFileActions(QAction *Open, QAction *Save)
{
    FSqlBar->insertActions(FParseAction, {Open, Save});
    edtSQL->addActions({Open, Save});
}

void TfrmImport::ShowProperties(QTreeWidgetItem *Node)
{
    QObject *Object = Node ? NodeObject(Node) : nullptr;
    TDovProperties *Props = Object && Host.PropertySet ? Host.PropertySet(Object) : nullptr;
    // The view keeps no object that the import schema may free.
    ovProps->ShowObject(Object, Props);
}

void TfrmImport::TakeOpenSchemasEngine()
{
    // Fills Engine only while it is empty, so an engine chosen or imported earlier stays even if
    // the open schema uses another.
    if (Engine.isEmpty() && Host.Schema)
        Engine = Host.Schema()->GetTargetDB();
}

void TfrmImport::ShowSqlPane(bool Show)
{
    if (Show) {
        TakeOpenSchemasEngine();
        cbxTargetDB->clear();
        TStringList Names;
        GetEngineProfileNames(&Names, false);
        for (int I = 0; I < Names.Count(); ++I) {
            cbxTargetDB->addItem(Names.Strings(I), Names.Strings(I));
            if (Names.Strings(I).compare(Engine, Qt::CaseInsensitive) == 0)
                cbxTargetDB->setCurrentIndex(I);
        }
        UseEngineProfile();
    }
    FSqlPaneShown = Show;
    ShowPane(FSqlPane, SSqlPaneCaption, SqlPaneImage, Show);
    if (Show)
        edtSQL->setFocus();
}

void TfrmImport::UseEngineProfile()
{
    const TEngineProfilePtr Profile = FindEngineProfile(Engine);
    // An unknown engine is not an error here: highlighting and delimiter stay as they were. A
    // profile without a default terminator likewise keeps the delimiter.
    if (!Profile)
        return;
    SetEditorEngineProfile(edtSQL, *Profile);
    edtSQL->viewport()->update();
    if (!Profile->DefaultTerm().isEmpty())
        cbDelimiter->setCurrentText(Profile->DefaultTerm());
}

void TfrmImport::ShowLogPane(bool Show)
{
    FLogPaneShown = Show;
    ShowPane(edtLog, SLogPaneCaption, LogPaneImage, Show);
    FViewLog->setText(Show ? QStringLiteral("Hide Log") : QStringLiteral("View Log"));
}

void TfrmImport::StepProgress()
{
    // The bar shows activity, not a share of a total, and starts over when full: 99 goes to 100,
    // and 100 to 101 % 101 = 0. repaint draws at once, without waiting for the event loop that the
    // running load holds up.
    FProgressBar->setValue((FProgressBar->value() + 1) % (ProgressMax + 1));
    FProgressPanel->repaint();
}

void TfrmImport::ParseProgress(int Kind, const QString &Text)
{
    // Kind 0 moves the bar without a log line, and so does a text of 1000 characters or more.
    if (Kind != 0 && Text.size() < 1000)
        FLog->AddMessage(Text, Kind == pkError ? TDovLog::lkError : TDovLog::lkInformation, false);
    StepProgress();
}

bool TfrmImport::RunImport(int Kind, const QString &AEngine, const QString &ADatabaseName,
                           bool AMarkVersion)
{
    // Engine, MarkVersion and DatabaseName outlive the call; ImportSelectedObjects reads them when
    // the user copies the result. The engine and database name given here are only proposals,
    // since the source choice below may change them.
    if (!AEngine.isEmpty())
        Engine = AEngine;
    TakeOpenSchemasEngine();
    FKind = Kind;
    MarkVersion = AMarkVersion;
    DatabaseName = ADatabaseName;
    const bool Chosen = Host.ChooseSource
                            ? Host.ChooseSource(Kind, Engine, DatabaseName, FileName, IntoCurrent)
                            : ShowImportSourceDialog(Kind, Engine, DatabaseName, FileName,
                                                     IntoCurrent, this, Host.SourceDialog);
    // Up to here the earlier result is untouched, so a cancel leaves tree and schema as they were.
    if (!Chosen)
        return false;
    // The nodes point into FSchema and FDiagram, whose objects are about to be cleared, so they go
    // first.
    vTree->clear();
    if (Host.CloseEditors)
        Host.CloseEditors();
    FDiagram->Clear();
    // A script read into the current schema starts from a copy of the open schema, unless FSchema
    // still holds something from before; then it builds on that. A schema file begins with an
    // empty FSchema, whatever IntoCurrent says.
    if (IntoCurrent && Kind != ikSchemaFile) {
        if (FSchema->IsEmpty() && Host.Schema)
            FSchema->Assign(Host.Schema());
    } else {
        FSchema->Clear();
    }
    FSchema->SetTargetDB(Engine);
    FLog->Clear();
    edtLog->clear();
    FProgressBar->setValue(0);
    FProgressText->clear();
    FProgressPanel->show();
    {
        // Also runs when the load throws, so the progress panel does not stay open and the log is
        // shown.
        TScopeExit Done([this] {
            FProgressPanel->hide();
            ShowLogPane(true);
        });
        LoadSource(Kind);
        RebuildTree();
    }
    if (FSchema->GetTableDefs()->Count() > 0 && FSchema->GetRelationships()->Count() == 0 &&
        Ask(QMessageBox::Question, SImportNoRelationships, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes)
        BuildRelationships();
    return true;
}

void TfrmImport::LoadSource(int Kind)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TScopeExit Cursor([] { QApplication::restoreOverrideCursor(); });
    if (Kind != ikDatabase) {
        FLog->BeginOperation(SImportStarted, TDovLog::tmDuration, false);
        TScopeExit End([this] { FLog->EndOperation(SImportFinished, TDovLog::tmDuration, true); });
        // FDiagram is passed as the owning pointer and may hold another diagram object afterwards;
        // RunImport rebuilds the tree after the load.
        LoadImportFile(
            FileName, FSchema.get(), FDiagram, Engine,
            [this](TDatabaseSchema *, int K, const QString &Text, int) { ParseProgress(K, Text); },
            [this](const QString &Message) {
                Ask(QMessageBox::Critical, Message, QMessageBox::Ok);
            });
        return;
    }
    FLog->BeginOperation(SReverseStarted, TDovLog::tmDuration, false);
    // Lives outside the inner block, so the warning about it comes after the operation has been
    // closed in the log.
    int NotRead = 0;
    {
        TScopeExit End([this] { FLog->EndOperation(SReverseFinished, TDovLog::tmDuration, true); });
        TDovDatabaseDescription *Database = nullptr;
        TDovDatabases &List = DatabaseDescriptions();
        for (int I = 0; I < List.Count() && !Database; ++I)
            if (List.Items(I)->DatabaseName.compare(DatabaseName, Qt::CaseInsensitive) == 0)
                Database = List.Items(I);
        if (!Database)
            throw Exception(SImportSelectDatabase);
        // The connection's engine replaces the chosen one; ImportSelectedObjects later compares it
        // with the target's.
        Engine = Database->TargetDB;
        FDiagram->Clear();
        NotRead = ReverseEngineerIntoSchema(
            Database, FSchema.get(), Host.Schema ? Host.Schema()->GetSystemTableName() : QString(),
            [this](int Code, const QString &Text) {
                // Negative codes are errors and positive ones information; code 0 only updates the
                // progress text and bar.
                if (Code < 0)
                    FLog->AddMessage(Text, TDovLog::lkError, false);
                else if (Code > 0)
                    FLog->AddMessage(Text, TDovLog::lkInformation, false);
                if (!Text.isEmpty())
                    FProgressText->setText(Text);
                StepProgress();
            });
    }
    if (NotRead > 0)
        Ask(QMessageBox::Warning, SImportIncomplete.arg(NotRead), QMessageBox::Ok);
}

// Parses the text on top of what FSchema already holds, since the schema is not cleared; the
// diagram is.
void TfrmImport::ImportSQLText(const QString &Text)
{
    FLog->BeginOperation(SImportStarted, TDovLog::tmNone, false);
    TScopeExit End([this] {
        RebuildTree();
        FLog->EndOperation(SImportFinished, TDovLog::tmDuration, true);
    });
    FDiagram->Clear();
    // Declared after End, this guard runs before it: the GUID is reset before the tree is rebuilt
    // and the log closed, on failure as well.
    TScopeExit Reset([this] { FSchema->ResetSchemaGUID(); });
    TEngineProfilePtr Profile = GetEngineProfile(Engine);
    FSchema->SetTargetDB(Engine);
    ParseSQLText(Text, FSchema.get(), Profile.get(), cbDelimiter->currentText(),
                 [this](TDatabaseSchema *, int K, const QString &T, int) { ParseProgress(K, T); });
}

void TfrmImport::RebuildTree()
{
    // Setting check states would otherwise call TreeItemChanged for half-built nodes. The block
    // also holds back currentItemChanged, so the property view is emptied by hand.
    const QSignalBlocker Blocker(vTree);
    ShowProperties(nullptr);
    vTree->clear();
    // The kinds the schema tree shows, in its order: version updates belong
    // to the source's own history and are not copied.
    for (const TSchemaObjectKind *KindOfList : SchemaKindsOfList(sklSchemaTree)) {
        const TSchemaObjectKind &Kind = *KindOfList;
        TSchemaItemsCollection *Collection = Kind.Collection(FSchema.get());
        auto *Node = new QTreeWidgetItem(vTree, {Kind.Places[sklSchemaTree].Caption, QString()});
        // RelationshipNode finds its group by this name, not by the caption shown.
        Node->setData(0, Qt::UserRole, QString::fromLatin1(Kind.PropertyName));
        // With auto-tristate Qt derives the group's state from its children, partly checked
        // included, and passes a click on the group down to them.
        Node->setFlags(Node->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        for (int I = 0; I < Collection->Count(); ++I) {
            TSchemaCollectionItem *Item = Collection->GetItem(I);
            // Views live among the tables but are no tables to the reader.
            const auto *Table = qobject_cast<const TTableDefinition *>(Item);
            const QString KindName =
                Table && Table->GetIsView() ? QStringLiteral("View") : Kind.KindName;
            auto *Child = new QTreeWidgetItem(Node, {Item->GetName(), KindName});
            Child->setData(0, ObjectRole, QVariant::fromValue<void *>(Item));
            Child->setFlags(Child->flags() | Qt::ItemIsUserCheckable);
            Child->setCheckState(0, Qt::Checked);
        }
        Node->setCheckState(0, Collection->Count() > 0 ? Qt::Checked : Qt::Unchecked);
        if (Collection->Count() == 0)
            Node->setHidden(true);
    }
    auto *Pages = new QTreeWidgetItem(vTree, {QStringLiteral("Diagram"), QString()});
    Pages->setFlags(Pages->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    for (int I = 0; I < FDiagram->PageCount(); ++I) {
        TDiagramPage *Page = FDiagram->Pages(I);
        auto *Child = new QTreeWidgetItem(Pages, {Page->GetPageName(), QStringLiteral("Page")});
        // Pages use a role of their own, so that ImportSelectedObjects can tell them from schema
        // objects and cast each pointer to its right class.
        Child->setData(0, PageRole, QVariant::fromValue<void *>(Page));
        Child->setFlags(Child->flags() | Qt::ItemIsUserCheckable);
        Child->setCheckState(0, Qt::Checked);
    }
    Pages->setCheckState(0, FDiagram->PageCount() > 0 ? Qt::Checked : Qt::Unchecked);
    Pages->setHidden(FDiagram->PageCount() == 0);
    vTree->expandAll();
    vTree->resizeColumnToContents(0);
    UpdateActions();
}

void TfrmImport::UpdateActions()
{
    // Looks at the presence of nodes, not at their ticks: the button stays enabled when everything
    // is unticked.
    bool Any = false;
    for (int I = 0; I < vTree->topLevelItemCount() && !Any; ++I)
        Any = vTree->topLevelItem(I)->childCount() > 0;
    FImportSelected->setEnabled(Any);
}

QTreeWidgetItem *TfrmImport::RelationshipNode() const
{
    for (int I = 0; I < vTree->topLevelItemCount(); ++I)
        if (vTree->topLevelItem(I)->data(0, Qt::UserRole).toString() ==
            QStringLiteral("Relationships"))
            return vTree->topLevelItem(I);
    return nullptr;
}

// Unticking a table also unticks the relationships that have it as master or detail. Ticking it
// again does not bring them back here.
void TfrmImport::TreeItemChanged(QTreeWidgetItem *Item)
{
    auto *Table = qobject_cast<TTableDefinition *>(NodeObject(Item));
    // The handler is called for each changed node and for changes other than ticks too; FCoupling
    // cuts off the calls caused by the loop below.
    if (FCoupling || !Table || Item->checkState(0) != Qt::Unchecked)
        return;
    QTreeWidgetItem *Relationships = RelationshipNode();
    if (!Relationships || Relationships->checkState(0) == Qt::Unchecked)
        return;
    FCoupling = true;
    TScopeExit Done([this] { FCoupling = false; });
    for (int I = 0; I < Relationships->childCount(); ++I) {
        QTreeWidgetItem *Node = Relationships->child(I);
        auto *Relationship = qobject_cast<TRelationship *>(NodeObject(Node));
        if (Relationship && Node->checkState(0) == Qt::Checked &&
            (Relationship->GetTable(rsMaster) == Table ||
             Relationship->GetTable(rsDetail) == Table))
            Node->setCheckState(0, Qt::Unchecked);
    }
}

void TfrmImport::CheckRelationshipEnds()
{
    QTreeWidgetItem *Relationships = RelationshipNode();
    if (!Relationships)
        return;
    // Ticks are collected from all groups first, because a relationship gives its tables and not
    // their nodes. A table that is not in the tree counts as unticked: value() gives false for it.
    QHash<TTableDefinition *, bool> Checked;
    for (int I = 0; I < vTree->topLevelItemCount(); ++I) {
        QTreeWidgetItem *Group = vTree->topLevelItem(I);
        for (int C = 0; C < Group->childCount(); ++C)
            if (auto *Table = qobject_cast<TTableDefinition *>(NodeObject(Group->child(C))))
                Checked.insert(Table, Group->child(C)->checkState(0) == Qt::Checked);
    }
    FCoupling = true;
    TScopeExit Done([this] { FCoupling = false; });
    for (int I = 0; I < Relationships->childCount(); ++I) {
        QTreeWidgetItem *Node = Relationships->child(I);
        auto *Relationship = qobject_cast<TRelationship *>(NodeObject(Node));
        if (Relationship && Node->checkState(0) != Qt::Checked &&
            (Checked.value(Relationship->GetTable(rsMaster)) ||
             Checked.value(Relationship->GetTable(rsDetail))))
            Node->setCheckState(0, Qt::Checked);
    }
}

void TfrmImport::ImportSelectedObjects()
{
    TDatabaseSchema *Target = Host.Schema ? Host.Schema() : nullptr;
    if (!Target)
        return;
    CheckRelationshipEnds();
    // Yes changes the open schema's engine through the host, No copies with the engines left
    // different, and Cancel ends before any object is copied.
    if (Target->GetTargetDB().compare(Engine, Qt::CaseInsensitive) != 0) {
        const auto Answer =
            Ask(QMessageBox::Question, SImportDifferentTarget.arg(Target->GetTargetDB(), Engine),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (Answer == QMessageBox::Cancel)
            return;
        if (Answer == QMessageBox::Yes && Host.SetTargetDB)
            Host.SetTargetDB(Engine);
    }
    // Set up after the cancel exit, so only a run that goes on refreshes the program, and it does
    // so even when copying throws.
    TScopeExit Refresh([this] {
        if (Host.NotifyRefresh)
            Host.NotifyRefresh();
    });
    if (Host.CloseEditors)
        Host.CloseEditors();
    TImportRun Run;
    Run.Target = Target;
    Run.TargetDiagram = Host.Diagram ? Host.Diagram() : nullptr;
    Run.Log = FLog.get();
    Run.AskOverwrite = [this](const QString &Name) {
        switch (Ask(QMessageBox::Question, SImportOverride.arg(Name),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                        QMessageBox::NoToAll | QMessageBox::YesToAll)) {
        case QMessageBox::Yes:
            return oaYes;
        case QMessageBox::No:
            return oaNo;
        case QMessageBox::NoToAll:
            return oaNoToAll;
        case QMessageBox::YesToAll:
            return oaYesToAll;
        default:
            return oaCancel;
        }
    };
    // Walks the tree from top to bottom, so the objects keep its order. Partly checked groups are
    // not skipped, but group nodes carry neither pointer and add nothing to the lists.
    QTreeWidgetItemIterator It(vTree);
    for (; *It; ++It) {
        if ((*It)->checkState(0) == Qt::Unchecked)
            continue;
        if (TSchemaCollectionItem *Item = NodeObject(*It))
            Run.Objects.append(Item);
        else if (void *Page = (*It)->data(0, PageRole).value<void *>())
            Run.Pages.append(static_cast<TDiagramPage *>(Page));
    }
    // Has to be read before the copy; afterwards the target may no longer be empty.
    const bool WasEmpty = Target->IsEmpty();
    const int Copied = ImportObjects(Run);
    edtLog->setPlainText(FLog->Lines()->Text());
    if (MarkVersion) {
        // The connection is looked up again by name, as only the name was kept. If it is gone,
        // Stored is 0 and nothing is written.
        TDovDatabaseDescription *Database = nullptr;
        TDovDatabases &List = DatabaseDescriptions();
        for (int I = 0; I < List.Count() && !Database; ++I)
            if (List.Items(I)->DatabaseName.compare(DatabaseName, Qt::CaseInsensitive) == 0)
                Database = List.Items(I);
        const int Stored = Database ? Database->ReadSchemaVersion() : 0;
        if (Host.AddAutoCheckpoint)
            Host.AddAutoCheckpoint();
        // Read after the automatic checkpoint, so a version change made by it is counted. The
        // database gets this version only if its own is older or its major number is below 1;
        // otherwise an equal or newer one stays.
        const TSchemaVersion Current = Target->SchemaVersion();
        // A database without a version record reads as no version (major -1).
        if (Database && (VersionMajor(Stored) < 1 || CompareVersions(Stored, Current) < 0))
            Database->WriteSchemaVersion(Current);
    }
    Ask(QMessageBox::Information, ImportSummaryText(Copied, true), QMessageBox::Ok);
    TDiagram *Diagram = Run.TargetDiagram;
    // A layout is offered only when the copy filled an empty schema and the diagram has no pages.
    // The question stands behind these tests, so the user is asked only if they all hold; with
    // pages copied, their layout is kept.
    if (WasEmpty && Diagram && Diagram->PageCount() == 0 && !Target->IsEmpty() &&
        Ask(QMessageBox::Question, SImportLayoutDiagram, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes &&
        Host.LayoutDiagram)
        Host.LayoutDiagram();
}

void TfrmImport::BuildRelationships()
{
    if (!ExecuteRelationsBuilder(FSchema.get(), false, nullptr, this))
        return;
    // Rebuilding ticks every object and page again, so those unticked earlier are selected once
    // more.
    RebuildTree();
}

void TfrmImport::ClearImportResult()
{
    // The property view lets go of its object before the schema frees it. The tree still holds
    // stale pointers until RebuildTree, so nothing may read its nodes in between.
    ShowProperties(nullptr);
    FDiagram->Clear();
    FSchema->Clear();
    RebuildTree();
}

bool TfrmImport::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == vTree->viewport()) {
        // Both events must be accepted for Qt to deliver the drop; QDragEnterEvent and
        // QDragMoveEvent derive from QDropEvent, so the cast holds.
        if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
            auto *Drag = static_cast<QDropEvent *>(Event);
            // Only drags that start in the window's own SQL editor are taken; for one from another
            // program source() is null and the event goes to the base class.
            if (Drag->source() == edtSQL || Drag->source() == edtSQL->viewport()) {
                Drag->acceptProposedAction();
                return true;
            }
        } else if (Event->type() == QEvent::Drop) {
            auto *Drop = static_cast<QDropEvent *>(Event);
            if (Drop->source() == edtSQL || Drop->source() == edtSQL->viewport()) {
                Drop->acceptProposedAction();
                Run([this] {
                    // The drop reads the editor's current selection, not the dragged data. Qt
                    // separates lines in selectedText with U+2029: two selected lines arrive as A,
                    // U+2029, B and are parsed as A, newline, B.
                    ImportSQLText(edtSQL->textCursor().selectedText().replace(
                        QChar::ParagraphSeparator, u'\n'));
                });
                return true;
            }
        }
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}
