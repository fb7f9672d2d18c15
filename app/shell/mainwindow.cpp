#include "app/shell/mainwindow.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/connections/databasesform.h"
#include "app/document/diagrameditor.h"
#include "app/document/document.h"
#include "app/document/schemaactions.h"
#include "app/options/filedialogs.h"
#include "app/options/options.h"
#include "app/shell/optionsdialog.h"

#include "diagram/dialogs/textboxeditor.h"
#include "diagram/shapes/sqlfieldtypes.h"
#include "rtl/exceptions.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/databaseschema.h"
#include "schema/model/databaseupdate.h"
#include "ui/controls/alignlayout.h"
#include "ui/controls/dockform.h"
#include "ui/controls/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/framedpanel.h"
#include "ui/controls/imagelist.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/settings/appprofile.h"
#include "ui/settings/formsettings.h"
#include "ui/settings/inifile.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

#include <utility>

namespace {

const char *const ToolCaptions[] = {"Database Schema", "DB Connections", "Version Updates",
                                    "Project Group"};
const TAppImage ToolImages[] = {aiSchemaTree, aiConnections, aiUpdates, aiProjectGroup};
const char *const ToolMenuCaptions[] = {"Schema TreeView", "Database Connections",
                                        "Version Updates", "Project Group Window"};
const char *const ToolShortCuts[] = {"Shift+Ctrl+S", "Shift+Ctrl+D", "Shift+Ctrl+V",
                                     "Shift+Ctrl+G"};

const QString SCustomColors = QStringLiteral("CustomColors");
const QString SMainFormSection = QStringLiteral("MainForm");

// The shared colour dialog's custom colours as comma text of 0x00BBGGRR values.
QString CustomColorsText()
{
    QStringList colors;
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const QColor color = QColorDialog::customColor(i);
        colors.append(QString::number(color.red() | (color.green() << 8) | (color.blue() << 16)));
    }
    return colors.join(QLatin1Char(','));
}

void SetCustomColorsText(const QString &Text)
{
    const QStringList colors = Text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < colors.size() && i < QColorDialog::customCount(); ++i) {
        bool ok = false;
        const int value = colors[i].trimmed().toInt(&ok);
        if (ok)
            QColorDialog::setCustomColor(
                i, QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    }
}

int &DockCodeOption(int Index)
{
    TDesignerOptions *options = AppOptions();
    int *codes[] = {&options->FDockTreeView, &options->FDockConnections, &options->FDockUpdates,
                    &options->FDockProjectGroup};
    return *codes[Index];
}

QString TabCaption(const QString &Caption)
{
    QString text = Caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

TfrmSchemaEditor::TfrmSchemaEditor(TdmSchema *Module, const QStringList &Arguments, QWidget *parent)
    : QMainWindow(parent), FModule(Module), FImages(Module->Images())
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(SAppTitle);
    resize(895, 682);
    auto *formSettings = new TDovFormSettings(this);
    formSettings->SetSectionName(QStringLiteral("MainForm"));
    formSettings->SetSettings(TDovFormSettings::fcoLeft | TDovFormSettings::fcoTop |
                              TDovFormSettings::fcoWidth | TDovFormSettings::fcoHeight |
                              TDovFormSettings::fcoWindowState);
    formSettings->Loaded();
    LoadEngineProfiles(nullptr);
    // Fields and domains take their data type from the target engine's profile.
    FModule->DatabaseSchema()->SQLFieldTypeHook = SetDataTypeFromSQLType;
    FModule->OnChange = [this](QObject *Sender) { DocumentChanged(Sender); };

    FToolBar = new TDovToolBar(this);
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->SetColorStyle(tbcsStudioBlue);
    FToolBar->setMovable(false);
    addToolBar(FToolBar);

    auto *central = new QWidget(this);
    new TDovAlignLayout(central);
    setCentralWidget(central);
    FWorkArea = new QWidget(central);
    FWorkArea->setObjectName(QStringLiteral("pnlWorkArea"));
    new TDovAlignLayout(FWorkArea);
    FWork = new TDovFramedPanel(FWorkArea);
    FWork->setObjectName(QStringLiteral("pnlWork"));
    FWork->SetShowFrame(false);
    FWork->SetShowCaption(false);
    FEditorsTab = new QWidget(FWork);
    FEditorsTab->setObjectName(QStringLiteral("pnlEditorsTab"));
    FEditorsTab->setFixedHeight(27);
    new TDovAlignLayout(FEditorsTab);
    FTabs = new TDovTabControl(FEditorsTab);
    FTabs->setObjectName(QStringLiteral("tabSchemaEditors"));
    FTabs->SetTabStyle(dtsVS2005TopTabs);
    FTabs->SetShowCloseIcon(true);
    FTabs->SetImages(FImages);
    SetControlAlign(FTabs, alClient);
    SetControlAlign(FEditorsTab, alTop);
    FEditorsTab->hide();
    FSchemaEditor = new TDovFramedPanel(FWork);
    FSchemaEditor->setObjectName(QStringLiteral("pnlSchemaEditor"));
    FSchemaEditor->SetFrameColor(clBtnShadow);
    FSchemaEditor->SetShowCaption(false);
    SetControlAlign(FSchemaEditor, alClient);
    SetControlAlign(FWork, alClient);

    CreateDockPanels();
    SetControlAlign(FWorkArea, alClient);
    RegisterEditors();
    CreateToolWindows();
    CreateActions();

    for (int i = 0; i < 3; ++i) {
        FStatusPanels[i] = new QLabel(this);
        FStatusPanels[i]->setFixedWidth(QList<int>{70, 100, 50}.at(i));
        statusBar()->addWidget(FStatusPanels[i]);
    }
    FReportPanel = new QLabel(FModule->ReportText(), this);
    FReportPanel->setObjectName(QStringLiteral("lblReport"));
    statusBar()->addPermanentWidget(FReportPanel);
    FModule->OnReport = [this](const QString &Text) { FReportPanel->setText(Text); };
    FRecentFiles.Load(FModule->AppProfile());
    UpdateMRUMenus();
    const QString colors = FModule->AppProfile()->CreateIniFile()->ReadString(
        SMainFormSection, SCustomColors, QString());
    if (!colors.isEmpty())
        SetCustomColorsText(colors);

    FTabs->OnChange = [this](QObject *) {
        if (TDovEditor *editor = TabEditor(FTabs->GetTabIndex()))
            FModule->DocumentEditors()->ActivateEditor(editor);
    };
    FTabs->installEventFilter(this);
    FTabs->OnGetImageIndex = [this](int TabIndex, int &ImageIndex) {
        if (auto *form = qobject_cast<TDovEditorForm *>(FTabs->GetTabObject(TabIndex)))
            ImageIndex = form->GetImageIndex();
    };
    FTabs->OnCloseTab = [this](QObject *) {
        Run([this] {
            if (TDovEditor *editor = TabEditor(FTabs->GetTabIndex()))
                FModule->DocumentEditors()->CloseEditor(editor, true);
        });
    };

    const QString first = Arguments.value(1);
    if (first.isEmpty() || first.startsWith(QLatin1Char('-')))
        FModule->NewSchema();
    else
        Run([this, first] {
            try {
                FModule->OpenSchema(first);
            } catch (...) {
                // The window opens with a document in any case.
                if (FModule->DocumentFileName().isEmpty())
                    FModule->NewSchema();
                throw;
            }
        });
    Run([this] { FModule->UpdateAutoSave(); });
    // The status panels follow the document whenever the program goes idle.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmSchemaEditor::UpdateStatus);
    UpdateCaption();
    UpdateStatus();
}

TfrmSchemaEditor::~TfrmSchemaEditor()
{
    FModule->OnChange = nullptr;
    FModule->OnReport = nullptr;
    for (TDovEditorList *list : {FModule->DocumentEditors(), FModule->ObjectEditors()}) {
        list->OnEditorChange = nullptr;
        list->OnActiveChange = nullptr;
        list->OnNotify = nullptr;
    }
    FRecentFiles.Save(FModule->AppProfile());
}

void TfrmSchemaEditor::CreateActions()
{
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    QMenu *menu = fileMenu;
    QMenu *dropDown = nullptr;
    const auto add = [this, &menu, &dropDown](const QString &Caption, const QString &Hint,
                                              int Image, const QKeySequence &Key,
                                              std::function<void()> Command) {
        auto *action = new QAction(Caption, this);
        action->setStatusTip(Hint);
        action->setShortcut(Key);
        if (Image >= 0) {
            action->setIcon(QIcon(FImages->GetImage(Image)));
            FToolBar->AddButton(action, std::exchange(dropDown, nullptr));
        }
        connect(action, &QAction::triggered, this, [this, Command] { Run(Command); });
        menu->addAction(action);
        return action;
    };
    add(QStringLiteral("&New"), QStringLiteral("New database schema"), aiNew, QKeySequence::New,
        [this] {
            FModule->QuerySaveChanges();
            FModule->NewSchema();
        });
    // The Open button drops down the recent files.
    FReopenPopup = new QMenu(this);
    FReopenPopup->setObjectName(QStringLiteral("popReopen"));
    dropDown = FReopenPopup;
    add(QStringLiteral("&Open..."), QStringLiteral("Open database schema"), aiOpen,
        QKeySequence::Open, [this] {
            const QString name = ExecuteFileDialog(this, OpenSchemaDialog(), false, QString(),
                                                   QCoreApplication::applicationDirPath());
            if (!name.isEmpty())
                OpenFile(name);
        });
    FReopenMenu = fileMenu->addMenu(QStringLiteral("&Reopen"));
    FReopenMenu->setObjectName(QStringLiteral("mnuReopen"));
    add(QStringLiteral("&Save"), QStringLiteral("Save database schema and diagram"), aiSave,
        QKeySequence::Save, [this] { FModule->Save(); });
    add(QStringLiteral("&Save as..."),
        QStringLiteral("Save database schema and diagram under a different name"), -1,
        QKeySequence(), [this] { FModule->SaveAs(); });
    add(QStringLiteral("Export..."), QStringLiteral("Export Schema & Diagram to file..."), -1,
        QKeySequence(), [this] { FModule->Export(); });
    add(QStringLiteral("Revert to saved"), QStringLiteral("Revert to saved schema"), -1,
        QKeySequence(), [this] { FModule->Revert(); });
    fileMenu->addSeparator();
    add(QStringLiteral("Print Setup..."), QStringLiteral("Change printer settings"), -1,
        QKeySequence(), [this] {
            QPageSetupDialog dialog(FModule->Printer(), this);
            dialog.exec();
        });
    fileMenu->addSeparator();
    add(QStringLiteral("E&xit"), QStringLiteral("Exit"), -1, QKeySequence(), [this] { close(); });
    menu = menuBar()->addMenu(QStringLiteral("&View"));
    for (int i = 0; i < 4; ++i) {
        QAction *show = menu->addAction(QString::fromLatin1(ToolMenuCaptions[i]));
        show->setShortcut(QKeySequence(QString::fromLatin1(ToolShortCuts[i])));
        connect(show, &QAction::triggered, this, [this, i] { ShowToolWindow(FToolWindows[i]); });
    }
    menu->addSeparator();
    const auto check = [this, menu](const QString &Caption, const char *Name,
                                    bool TDesignerOptions::*Option) {
        QAction *action = menu->addAction(Caption);
        action->setObjectName(QString::fromLatin1(Name));
        action->setCheckable(true);
        action->setChecked(AppOptions()->*Option);
        connect(action, &QAction::toggled, this,
                [Option](bool Checked) { AppOptions()->*Option = Checked; });
        return action;
    };
    FViewByCategory = check(QStringLiteral("&View by Category"), "miViewByCategory",
                            &TDesignerOptions::FShowTablesByCategory);
    FViewSeparateTriggers =
        check(QStringLiteral("Show &Triggers Separately"), "miViewSeparateTriggers",
              &TDesignerOptions::FShowSeparateTriggers);
    check(QStringLiteral("Auto-Sort Objects "), "miAutoSortObjects",
          &TDesignerOptions::FShowAlphaSort);
    PlaceSchemaActions();
    menu = menuBar()->addMenu(QStringLiteral("&Tools"));
    add(QStringLiteral("&Options..."), QStringLiteral("Change program options"), -1, QKeySequence(),
        [this] { ShowOptions(); });
    FModule->OnSelectFile = [this](const TFileDialogSetup &Setup, const QString &Proposed) {
        return ExecuteFileDialog(this, Setup, true, Proposed);
    };
}

void TfrmSchemaEditor::PlaceSchemaActions()
{
    TSchemaActions *actions = FModule->Actions();
    actions->OnRun = [this](const std::function<void()> &Command) { Run(Command); };
    QMenu *schema = menuBar()->addMenu(QStringLiteral("&Schema"));
    schema->setObjectName(QStringLiteral("mnuNewSchemaObject"));
    schema->addAction(actions->actSchemaProperties);
    schema->addSeparator();
    schema->addActions({actions->actAddTable, actions->actAddView, actions->actAddStoredProc,
                        actions->actAddFunction, actions->actAddEnum, actions->actAddDomain,
                        actions->actAddSequence, actions->actAddSQLScript});
    QMenu *custom = schema->addMenu(QStringLiteral("New Custom Objects"));
    connect(custom, &QMenu::aboutToShow, this,
            [this, custom] { FModule->BuildNewObjectMenu(custom); });
    menuBar()->addMenu(QStringLiteral("&Diagram"))->addAction(actions->actAddDiagramPage);
    FToolBar->addSeparator();
    for (QAction *action :
         {actions->actAddTable, actions->actAddEnum, actions->actAddDomain, actions->actAddSequence,
          actions->actAddView, actions->actAddStoredProc, actions->actAddSQLScript})
        FToolBar->AddButton(action);
    FToolBar->addSeparator();
    FToolBar->AddButton(actions->actAddDiagramPage);
}

void TfrmSchemaEditor::ShowOptions()
{
    TfrmOptions dialog(AppOptions(), this, FModule->AppProfile());
    if (dialog.exec() != QDialog::Accepted)
        return;
    FModule->UpdateAutoSave();
    for (int i = 0; i < 4; ++i)
        DockToolWindow(FToolWindows[i], DockCodeOption(i));
}

void TfrmSchemaEditor::CreateDockPanels()
{
    const auto make = [this](QWidget *Parent, TAlign Align, int Size) {
        auto *dock = new TDovDockHelper(Parent);
        dock->SetAlign(Align);
        dock->Setup(Size, Size);
        dock->hide();
        return dock;
    };
    TDesignerOptions *options = AppOptions();
    FDock1 = make(centralWidget(), alLeft, options->FDock1Width);
    FDock1->setObjectName(QStringLiteral("Dock1"));
    FDock2 = make(centralWidget(), alRight, options->FDock2Width);
    FDock2->setObjectName(QStringLiteral("Dock2"));
    FDock3 = make(FWorkArea, alBottom, options->FDock3Height);
    FDock3->setObjectName(QStringLiteral("Dock3"));
}

void TfrmSchemaEditor::CreateToolWindows()
{
    FConnections = new TfrmDatabases(FModule, this);
    for (int i = 0; i < 4; ++i) {
        auto *form = i == 1 ? FConnections : new TDovDockForm(this);
        form->setWindowTitle(QString::fromLatin1(ToolCaptions[i]));
        form->SetImageIndex(ToolImages[i]);
        form->setAutoFillBackground(true);
        form->hide();
        FToolWindows[i] = form;
    }
}

void TfrmSchemaEditor::RegisterEditors()
{
    // The document and object editor forms register here, in the order in
    // which the lists choose among them, as their windows join the program.
    TDovEditorList *documents = FModule->DocumentEditors();
    documents->OnEditorChange = [this](TDovEditor *Editor, TEditorChangeKind Kind) {
        DocumentEditorChange(Editor, Kind);
    };
    documents->OnActiveChange = [this](TDovEditor *Old, TDovEditor *New) {
        DocumentEditorActivated(Old, New);
    };
    const auto notify = [this](QObject *Object, TObjectNotifyKind Kind, const QString &Prop) {
        return EditorListNotify(Object, Kind, Prop);
    };
    documents->OnNotify = notify;
    FModule->ObjectEditors()->OnNotify = notify;
    // The diagram editor is made at once; the document module binds it to
    // every document it starts or opens.
    documents->RegisterEditor(EditorFormClass<TfrmDiagram>(), true);
    FModule->ObjectEditors()->RegisterEditor(EditorFormClass<TfrmTextBoxProps>(), false);
}

TDovDockHelper *TfrmSchemaEditor::Dock(int Code) const
{
    return std::abs(Code) == 2 ? FDock2 : FDock1;
}

int TfrmSchemaEditor::GetDockCode(TDovDockForm *Form) const
{
    auto *dock = qobject_cast<TDovDockHelper *>(Form->GetDockHelper());
    const int code = dock == FDock2 ? 2 : 1;
    return dock && dock->Tabset()->HasPane(Form) ? code : -code;
}

void TfrmSchemaEditor::DockToolWindow(TDovDockForm *Form, int Code)
{
    if (Code == 0)
        return;
    TDovDockHelper *target = Dock(Code);
    auto *current = qobject_cast<TDovDockHelper *>(Form->GetDockHelper());
    if (current && (Code < 0 || current != target))
        current->Tabset()->RemovePane(Form);
    if (Code > 0)
        target->Tabset()->AddPane(Form, Form->windowTitle(), false, Form->GetImageIndex());
    Form->SetDockHelper(target);
}

void TfrmSchemaEditor::ShowToolWindow(TDovDockForm *Form)
{
    auto *dock = qobject_cast<TDovDockHelper *>(Form->GetDockHelper());
    if (!dock) {
        dock = FDock1;
        Form->SetDockHelper(dock);
    }
    if (dock->GetCollapsed())
        dock->ToggleSize();
    if (dock->Tabset()->HasPane(Form))
        dock->Tabset()->ActivatePane(Form, false);
    else
        dock->Tabset()->AddPane(Form, Form->windowTitle(), true, Form->GetImageIndex());
    for (int i = 0; i < 4; ++i)
        if (FToolWindows[i] == Form)
            DockCodeOption(i) = GetDockCode(Form);
}

void TfrmSchemaEditor::UpdateCaption()
{
    UpdateMRUMenus();
    setWindowTitle(SAppTitle + QStringLiteral(" - ") + FModule->DocumentFileName());
}

void TfrmSchemaEditor::UpdateMRUMenus()
{
    if (!FModule->IsNewSchema() && !FModule->DocumentFileName().isEmpty())
        FRecentFiles.Add(FModule->DocumentFileName());
    for (QMenu *menu : {FReopenPopup, FReopenMenu})
        FRecentFiles.FillMenu(menu, FModule->DocumentFileName(),
                              [this](const QString &FileName) { OpenFile(FileName); });
}

void TfrmSchemaEditor::UpdateStatus()
{
    FStatusPanels[0]->setText(FModule->Modified() ? SModified : QString());
    TDovEditor *active = FModule->DocumentEditors()->GetActiveEditor();
    FStatusPanels[1]->setText(active ? active->GetStatusText() : QString());
}

void TfrmSchemaEditor::OpenFile(const QString &FileName)
{
    Run([this, FileName] {
        FModule->QuerySaveChanges();
        FModule->OpenSchema(FileName);
    });
}

void TfrmSchemaEditor::Run(const std::function<void()> &Command)
{
    RunCommand(this, Command);
    UpdateStatus();
}

void TfrmSchemaEditor::DocumentChanged(QObject *Sender)
{
    if (Sender == FModule)
        UpdateCaption();
}

int TfrmSchemaEditor::TabOfEditor(TDovEditor *Editor) const
{
    for (int i = 0; i < FTabs->TabCount(); ++i)
        if (FTabs->GetTabObject(i) == Editor->GetForm())
            return i;
    return -1;
}

void TfrmSchemaEditor::DocumentEditorChange(TDovEditor *Editor, TEditorChangeKind Kind)
{
    // Activating none (the last editor closed) leaves the work area empty.
    if (!Editor)
        return;
    TDovEditorForm *form = Editor->GetForm();
    const int tab = TabOfEditor(Editor);
    switch (Kind) {
    case ekAdded:
        if (tab < 0)
            FTabs->AddTab(TabCaption(Editor->GetCaption()), form);
        FEditorsTab->setVisible(FTabs->TabCount() > 0);
        break;
    case ekActivated:
        if (tab < 0 || !form)
            break;
        FTabs->SetTabCaption(tab, TabCaption(Editor->GetCaption()));
        form->setParent(FSchemaEditor);
        form->setAutoFillBackground(true);
        SetControlAlign(form, alClient);
        form->show();
        FTabs->SetTabIndex(tab);
        break;
    case ekRemoved:
        if (tab >= 0)
            FTabs->DeleteTab(tab);
        FEditorsTab->setVisible(FTabs->TabCount() > 0);
        break;
    case ekCaptionChanged:
        if (tab >= 0)
            FTabs->SetTabCaption(tab, TabCaption(Editor->GetCaption()));
        break;
    }
}

void TfrmSchemaEditor::DocumentEditorActivated(TDovEditor *OldEditor, TDovEditor *NewEditor)
{
    // Each document editor keeps the bottom dock's pane it last showed; the
    // pane of the new editor comes back even when a form's answer raises.
    TFormHelperTabset *panes = FDock3->Tabset();
    const auto showPane = qScopeGuard([panes, NewEditor] {
        if (NewEditor && NewEditor->Data)
            panes->ActivatePane(static_cast<QWidget *>(NewEditor->Data), false);
    });
    if (OldEditor)
        OldEditor->Data = panes->GetActivePane();
    if (OldEditor && OldEditor->GetForm())
        OldEditor->GetForm()->ActiveChanged(false);
    if (NewEditor && NewEditor->GetForm())
        NewEditor->GetForm()->ActiveChanged(true);
}

bool TfrmSchemaEditor::EditorListNotify(QObject *Object, TObjectNotifyKind Kind,
                                        const QString &PropName)
{
    Q_UNUSED(Kind);
    Q_UNUSED(PropName);
    if (!Object)
        return false;
    // A version update changes what the document editors show of it. The
    // schema tree, connection, version and compare windows answer here as
    // they join the program; until then none has dealt with the change.
    if (qobject_cast<TDatabaseUpdate *>(Object) || qobject_cast<TDatabaseUpdates *>(Object))
        FModule->DocumentEditors()->BroadcastChange(Object, nkChanged);
    return false;
}

TDovEditor *TfrmSchemaEditor::TabEditor(int Index) const
{
    auto *form = qobject_cast<TDovEditorForm *>(FTabs->GetTabObject(Index));
    return form ? form->GetEditor() : nullptr;
}

void TfrmSchemaEditor::MoveSelectedTab(int Target)
{
    const int from = FTabs->GetTabIndex();
    if (from < 0 || Target < 0 || Target == from)
        return;
    QObject *form = FTabs->GetTabObject(from);
    const QString caption = FTabs->GetTabCaption(from);
    FTabs->DeleteTab(from);
    FTabs->InsertTab(Target, caption, form);
    FTabs->SetTabIndex(Target);
}

bool TfrmSchemaEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    // A tab dragged with the left button at least 3 pixels and dropped on
    // another tab moves there.
    if (Watched != FTabs)
        return QMainWindow::eventFilter(Watched, Event);
    const auto *mouse = static_cast<QMouseEvent *>(Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton)
            FTabDragStart = mouse->position().toPoint();
        FTabDragging = false;
        break;
    case QEvent::MouseMove:
        if ((mouse->buttons() & Qt::LeftButton) && !FTabDragging &&
            (mouse->position().toPoint() - FTabDragStart).manhattanLength() >= 3) {
            FTabDragging = true;
            FTabs->setCursor(Qt::DragMoveCursor);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() == Qt::LeftButton && FTabDragging) {
            FTabDragging = false;
            FTabs->unsetCursor();
            MoveSelectedTab(FTabs->IndexOfTabAt(mouse->position().toPoint()));
            return true;
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

bool TfrmSchemaEditor::CycleTabs(bool Backwards)
{
    if (!FEditorsTab->isVisible() || FTabs->TabCount() == 0)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !FWorkArea->isAncestorOf(focus))
        return false;
    const int count = FTabs->TabCount();
    FTabs->SetTabIndex((FTabs->GetTabIndex() + (Backwards ? count - 1 : 1)) % count);
    return true;
}

bool TfrmSchemaEditor::event(QEvent *Event)
{
    if (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            if (Event->type() == QEvent::ShortcutOverride) {
                Event->accept();
                return true;
            }
            if (CycleTabs(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier)))
                return true;
        }
    }
    return QMainWindow::event(Event);
}

void TfrmSchemaEditor::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    if (FShown)
        return;
    FShown = true;
    TDesignerOptions *options = AppOptions();
    for (TDovDockHelper *dock : {FDock1, FDock2})
        dock->SetAutoExpand(false);
    for (int i = 0; i < 4; ++i)
        DockToolWindow(FToolWindows[i], DockCodeOption(i));
    if (options->FDock1Collapsed != FDock1->GetCollapsed())
        FDock1->ToggleSize();
    if (options->FDock2Collapsed != FDock2->GetCollapsed())
        FDock2->ToggleSize();
    for (TDovDockHelper *dock : {FDock1, FDock2})
        dock->SetAutoExpand(true);
    ShowToolWindow(FToolWindows[0]);
}

void TfrmSchemaEditor::closeEvent(QCloseEvent *Event)
{
    try {
        FModule->QuerySaveChanges();
    } catch (const EAbort &) {
        Event->ignore();
        return;
    } catch (const Exception &error) {
        QMessageBox::critical(this, SAppTitle, error.Message());
        Event->ignore();
        return;
    }
    {
        const std::unique_ptr<TCustomIniFile> store = FModule->AppProfile()->CreateIniFile();
        store->WriteString(SMainFormSection, SCustomColors, CustomColorsText());
        store->UpdateFile();
    }
    TDesignerOptions *options = AppOptions();
    options->FShowTablesByCategory = FViewByCategory->isChecked();
    options->FShowSeparateTriggers = FViewSeparateTriggers->isChecked();
    const auto size = [](TDovDockHelper *Dock) {
        return Dock->GetCollapsed() ? Dock->GetRestoreSize() : Dock->GetPanelSize();
    };
    options->FDock1Width = size(FDock1);
    options->FDock2Width = size(FDock2);
    options->FDock3Height = size(FDock3);
    options->FDock1Collapsed = FDock1->GetCollapsed();
    options->FDock2Collapsed = FDock2->GetCollapsed();
    options->SaveToProfile(FModule->AppProfile());
    Event->accept();
}
