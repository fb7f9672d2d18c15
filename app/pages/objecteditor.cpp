/*
 * Hosts the editor page of the schema object being edited, with a tool bar, tabs for a table's
 * parts and a history menu. SetPageEditor is the centre: it takes the new page, works out the
 * table behind it and refreshes tabs, command buttons, caption and actions, so these follow
 * FPageEditor. A tab change runs the other way: TabChanging saves the page, then TabChanged asks
 * the document module to open the chosen part. The form lives either as a pane of the dock helper
 * or, undocked, in an editor of its own.
 */
#include "app/pages/objecteditor.h"

#include "app/common/appimages.h"
#include "app/common/editorcommon.h"
#include "app/common/fillers.h"
#include "app/common/helpfile.h"
#include "app/common/objectkinds.h"
#include "app/document/document.h"
#include "app/pages/pagecommon.h"
#include "app/pages/pagemessages.h"
#include "app/schematools/copytabledef.h"
#include "diagram/document/diagram.h"

#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "ui/controls/action.h"
#include "ui/controls/docking/dockhelper.h"
#include "ui/controls/formhelpertabset.h"
#include "ui/controls/tabcontrol.h"
#include "ui/controls/toolbar.h"
#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/gridview.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Set by the constructor and cleared by the destructor, so frmObjectEditor returns null while no
// form exists.
TfrmObjectEditor *ObjectEditorInstance = nullptr;

// The command buttons the page fills, in the order of the tool bar, with
// their hints and own images; the two find buttons keep the host's actions
// as defaults.
struct TCommandButton
{
    const QString &Command;
    const char *Hint;
    int Image;
};

// The table and its part collections, in the order of the tabs, with the
// captions of their tabs.
QList<std::pair<QObject *, QString>> TableParts(TTableDefinition *Table)
{
    return {{Table, STabGeneral},
            {Table->GetFieldDefs(), STabFields},
            {Table->GetIndexDefs(), STabIndices},
            {Table->GetConstraints(), STabConstraints},
            {Table->GetRelations(), STabRelations},
            {Table->GetTriggers(), STabTriggers},
            {Table->GetAggregateLinks(), STabPreviewSQL}};
}

} // namespace

TfrmObjectEditor *frmObjectEditor()
{
    return ObjectEditorInstance;
}

TfrmObjectEditor::TfrmObjectEditor(QWidget *Parent) : TDovEditorForm(Parent)
{
    ObjectEditorInstance = this;
    setObjectName(QStringLiteral("frmObjectEditor"));
    setWindowTitle(SObjectProperties);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FToolBar = new TDovToolBar(this);
    FToolBar->setObjectName(QStringLiteral("tbObjects"));
    FToolBar->setIconSize(QSize(16, 16));
    layout->addWidget(FToolBar);
    FTableTabs = new TDovTabControl(this);
    FTableTabs->setObjectName(QStringLiteral("tabTableProps"));
    FTableTabs->SetTabStyle(dtsVS2005);
    FTableTabs->setFixedHeight(21);
    FTableTabs->hide();
    // OnChanging can veto the change by clearing Allow; the part is opened in OnChange, after the
    // old page has been saved.
    FTableTabs->OnChanging = [this](QObject *, bool &Allow) { TabChanging(Allow); };
    FTableTabs->OnChange = [this](QObject *) { TabChanged(); };
    layout->addWidget(FTableTabs);
    FPageArea = new QWidget(this);
    FPageArea->setObjectName(QStringLiteral("pnlPage"));
    auto *pageLayout = new QVBoxLayout(FPageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The notice that a page's editor was hidden arrives as an event on this widget and is handled
    // in eventFilter.
    FPageArea->installEventFilter(this);
    layout->addWidget(FPageArea, 1);
    FHistoryMenu = new QMenu(this);
    FHistoryMenu->setObjectName(QStringLiteral("popHistory"));
    // One menu serves both history buttons, so the button that opened it decides the direction:
    // forward for the Next button, back for any other or none.
    connect(FHistoryMenu, &QMenu::aboutToShow, this, [this] {
        const TDovToolButton *button = FToolBar->GetDropDownButton();
        ShowHistoryMenu(!button ||
                        button->defaultAction() != Action(QStringLiteral("actNextObject")));
    });
    FConnectionsMenu = new QMenu(this);
    FConnectionsMenu->setObjectName(QStringLiteral("popConnections"));
    connect(FConnectionsMenu, &QMenu::aboutToShow, this, [this] { ShowConnectionsMenu(); });
    // The menus above have to exist by now, since CreateActions hands them to the buttons, and
    // BindCommandButtons needs the actions and buttons made here.
    CreateActions();
    BindCommandButtons();
    // The actions follow the page whenever the program goes idle.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TfrmObjectEditor::UpdateActions);
}

TfrmObjectEditor::~TfrmObjectEditor()
{
    // A form made later may have taken over the pointer; it must not be cleared then.
    if (ObjectEditorInstance == this)
        ObjectEditorInstance = nullptr;
}

// Makes an action, wires its command through Run and files it in FActions under Name, the key that
// Action looks up.
TDovAction *TfrmObjectEditor::AddAction(const char *Name, const QString &Caption,
                                        const QString &Hint, int Image, const QKeySequence &Key,
                                        const std::function<void()> &Command)
{
    auto *action = new TDovAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setToolTip(Hint);
    action->setStatusTip(Hint);
    action->setShortcut(Key);
    // The shortcut works only while the focus is in this form or one of its children. For that the
    // action must belong to the form, which addAction below sees to.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (TdmSchema *module = dmSchema()) {
        action->SetImages(module->Images());
        action->SetImageIndex(Image);
    }
    // Going through Run keeps an exception of the command from escaping into Qt's signal delivery.
    connect(action, &QAction::triggered, this, [this, Command] { Run(Command); });
    addAction(action);
    FActions.insert(action->objectName(), action);
    return action;
}

// Adds a tool button whose command comes from the current page. FCommandButtons files it under the
// command name, by which BindCommandButtons asks the page for its action.
void TfrmObjectEditor::AddCommandButton(const QString &Command, const QString &Hint, int Image,
                                        QMenu *DropDown)
{
    // The button shows its own image and hint until a page binds an action.
    auto *own = new TDovAction(QString(), this);
    own->setObjectName(QStringLiteral("tb") + Command);
    own->setToolTip(Hint);
    if (TdmSchema *module = dmSchema()) {
        own->SetImages(module->Images());
        own->SetImageIndex(Image);
    }
    // The own action goes to the button first and so becomes its first action; BindCommandButtons
    // falls back on that position.
    QToolButton *button = FToolBar->AddButton(own, DropDown);
    button->setObjectName(QStringLiteral("tb") + Command);
    FCommandButtons.insert(Command, button);
}

void TfrmObjectEditor::CreateActions()
{
    TDovAction *help = AddAction("actHelp", QStringLiteral("Help"), QStringLiteral("Help"), aiHelp,
                                 QKeySequence(), [this] { ShowHelp(); });
    // The index may run past either end of the history, such as -1 from position 0; GoToHistory
    // clamps it.
    TDovAction *previous = AddAction(
        "actPrevObject", QStringLiteral("Edit Previous object"),
        QStringLiteral("Edit Previous object"), aiPrevObject, QKeySequence(Qt::ALT | Qt::Key_Left),
        [this] { GoToHistory(dmSchema()->ObjectEditors()->GetHistoryIndex() - 1); });
    TDovAction *next = AddAction(
        "actNextObject", QStringLiteral("Edit Next object"), QStringLiteral("Edit Next object"),
        aiNextObject, QKeySequence(Qt::ALT | Qt::Key_Right),
        [this] { GoToHistory(dmSchema()->ObjectEditors()->GetHistoryIndex() + 1); });
    TDovAction *apply =
        AddAction("actApply", QStringLiteral("Apply Edits"), QStringLiteral("Apply Edit"), aiApply,
                  QKeySequence(Qt::ALT | Qt::Key_Return), [this] { Apply(); });
    TDovAction *cancel = AddAction(
        "actCancel", QStringLiteral("Cancel Edit"), QStringLiteral("Cancel Object Editing"),
        aiCancelEdit, QKeySequence(Qt::ALT | Qt::Key_Backspace), [this] { CancelEdits(); });
    TDovAction *close = AddAction("actCloseEditor", QStringLiteral("Close Editor"),
                                  QStringLiteral("Close Current Editor"), aiCloseEditor,
                                  QKeySequence(Qt::CTRL | Qt::Key_W), [this] { CloseEditor(); });
    // Despite their names, actMinimize docks the form and actMaximize takes it out of the dock.
    // UpdateActions shows one of the two at a time.
    TDovAction *restore = AddAction("actMinimize", QString(), QStringLiteral("Restore Editor"),
                                    aiRestoreEditor, QKeySequence(), [this] { SetDocked(true); });
    TDovAction *maximize =
        AddAction("actMaximize", QString(), QStringLiteral("Maximize Editor"), aiMaximizeEditor,
                  QKeySequence(), [this] { SetDocked(false); });
    TDovAction *copy = AddAction("actCopyTableItems", QString(), QStringLiteral("Copy Table Items"),
                                 aiCopyTableItems, QKeySequence(), [this] { CopyTableItems(); });
    // The two find actions get no button of their own here; BindCommandButtons offers them to the
    // page as defaults for the find command buttons.
    AddAction("actFindInTreeView", QStringLiteral("ShowInTreeView"),
              QStringLiteral("Show object in Schema treeview"), aiFindInTree, QKeySequence(),
              [this] { FindInTreeView(); });
    AddAction("actFindOnDiagram", QStringLiteral("ShowOnDiagram"),
              QStringLiteral("Show object on Diagram"), aiFindOnDiagram, QKeySequence(), [this] {
                  // Shift is read when the command runs, not when the action is made; held down,
                  // it searches all pages.
                  FindOnDiagram(QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
              });

    // The order of the calls from here on is the order of the buttons on the tool bar.
    FToolBar->AddButton(help);
    FToolBar->AddButton(previous, FHistoryMenu);
    FToolBar->AddButton(next, FHistoryMenu);
    FToolBar->AddButton(apply);
    FToolBar->AddButton(cancel);
    AddCommandButton(SActionSetAsDefault, QStringLiteral("Apply Edits and set as Default"),
                     aiApply);
    AddCommandButton(SActionNew, QString(), aiNewField);
    AddCommandButton(SActionEdit, QString(), aiObjectProperties);
    AddCommandButton(SActionDelete, QStringLiteral("Delete Editing Object"), aiDeleteField);
    FToolBar->AddButton(copy);
    AddCommandButton(SActionOpenBuilder, QStringLiteral("Open Query Builder Dialog"),
                     aiQueryBuilder);
    AddCommandButton(SActionFindSchema, QString(), aiFindInTree);
    AddCommandButton(SActionFindDiagram, QString(), aiFindOnDiagram);
    AddCommandButton(SActionOpen, QStringLiteral("Open..."), aiOpen);
    AddCommandButton(SActionSave, QStringLiteral("Save..."), aiSave);
    // Its drop-down lists the connections; ShowConnectionsMenu passes the chosen one to the action
    // bound to this button.
    AddCommandButton(SActionOpenConsole, QString(), aiConsole, FConnectionsMenu);
    FToolBar->AddButton(restore);
    FToolBar->AddButton(maximize);
    FToolBar->AddButton(close);
}

void TfrmObjectEditor::SetDockHelper(TDovDockHelper *Dock)
{
    FDock = Dock;
}

TDovDockHelper *TfrmObjectEditor::GetDockHelper() const
{
    return FDock;
}

QAction *TfrmObjectEditor::Action(const QString &Name) const
{
    return FActions.value(Name);
}

QToolButton *TfrmObjectEditor::CommandButton(const QString &Name) const
{
    return FCommandButtons.value(Name);
}

// A tool bar shows and hides a widget through the action that stands for it, so the visibility is
// read from that action and not from the button.
bool TfrmObjectEditor::IsButtonShown(QToolButton *Button) const
{
    for (QAction *action : FToolBar->actions())
        if (FToolBar->widgetForAction(action) == Button)
            return action->isVisible();
    return false;
}

// Asks the page for an action for each command button and shows the buttons that get one. It has
// to run again whenever FPageEditor changes, or the buttons would keep the actions of the former
// page.
void TfrmObjectEditor::BindCommandButtons()
{
    const QHash<QString, QAction *> defaults = {
        {SActionFindSchema, Action(QStringLiteral("actFindInTreeView"))},
        {SActionFindDiagram, Action(QStringLiteral("actFindOnDiagram"))}};
    for (auto it = FCommandButtons.cbegin(); it != FCommandButtons.cend(); ++it) {
        QAction *fallback = defaults.value(it.key());
        // The page may answer with its own action, the offered default or null; null hides the
        // button.
        QAction *bound = FPageEditor ? FPageEditor->GetAction(it.key(), fallback) : fallback;
        // Without a page even the find buttons lose their default, so all command buttons are
        // hidden.
        if (!FPageEditor)
            bound = nullptr;
        QToolButton *button = it.value();
        // The button's own action stays its first one; it shows while hidden.
        button->setDefaultAction(bound ? bound : button->actions().value(0));
        for (QAction *action : FToolBar->actions())
            if (FToolBar->widgetForAction(action) == button)
                action->setVisible(bound != nullptr);
    }
}

// Makes Editor the current page; null means that no page is left. FPageEditor and FCurrentTable
// are set first, because the refresh calls at the end read them.
void TfrmObjectEditor::SetPageEditor(TDovEditor *Editor)
{
    // The same page again needs no refresh. Null is let through, so clearing twice repeats the
    // refresh without harm.
    if (Editor && Editor == FPageEditor)
        return;
    FPageEditor = Editor;
    FCurrentTable = nullptr;
    QObject *edited = Editor ? Editor->GetObj() : nullptr;
    // The table is found from a part collection, from an item of one, or is the edited object
    // itself. A trigger is left out of the item case and ends in the last cast, which gives null,
    // so a single trigger shows no table tabs.
    if (auto *part = qobject_cast<TTableDefItemsCollection *>(edited))
        FCurrentTable = qobject_cast<TTableDefinition *>(part->GetTableDef());
    else if (auto *item = qobject_cast<TTableCollectionItem *>(edited);
             item && !qobject_cast<TTriggerDefinition *>(item))
        FCurrentTable = qobject_cast<TTableDefinition *>(item->GetTableDef());
    else
        FCurrentTable = qobject_cast<TTableDefinition *>(edited);
    if (FCurrentTable)
        BuildTableTabs();
    else
        FTableTabs->hide();
    BindCommandButtons();
    UpdateCaption();
    UpdateActions();
}

// Must be called before a removed editor is destroyed or FPageEditor would dangle; an editor that
// isn't the current page changes nothing.
void TfrmObjectEditor::PageEditorRemoved(TDovEditor *Editor)
{
    if (Editor && Editor == FPageEditor)
        SetPageEditor(nullptr);
}

void TfrmObjectEditor::BuildTableTabs()
{
    // Deleting, adding and selecting tabs may fire the tab handlers; while the flag is set they
    // return at once, so no page is saved or opened by the rebuild.
    FBuildingTabs = true;
    while (FTableTabs->TabCount() > 0)
        FTableTabs->DeleteTab(FTableTabs->TabCount() - 1);
    TEngineProfilePtr profile;
    // The profile is needed for views only. If the view has no schema or its engine no profile,
    // the pointer stays empty and just the General tab is added.
    if (FCurrentTable->GetIsView())
        if (const TDatabaseSchema *schema = FCurrentTable->GetSchema())
            profile = FindEngineProfile(schema->GetTargetDB());
    for (const auto &[part, caption] : TableParts(FCurrentTable))
        if (part == FCurrentTable || !FCurrentTable->GetIsView() ||
            (profile && profile->IsViewItemSupported(part->metaObject())))
            FTableTabs->AddTab(caption, part);
    // The tab of the edited object's kind: the table, a part collection, or
    // the collection of a part's item.
    QObject *edited = FPageEditor->GetObj();
    QObject *kind = edited;
    // An item has no tab itself, so its collection is looked up: a single field selects the Fields
    // tab.
    if (auto *item = qobject_cast<TTableCollectionItem *>(edited))
        kind = item->Collection();
    const int tab = FTableTabs->IndexOfTabObject(kind);
    // A kind without a tab gives a negative index; the first tab, General, is selected then.
    FTableTabs->SetTabIndex(tab >= 0 ? tab : 0);
    FBuildingTabs = false;
    FTableTabs->show();
}

// Saves the page before the tab changes. EAbort is a silent refusal, while other exceptions are
// also shown; in both cases the tab stays.
void TfrmObjectEditor::TabChanging(bool &Allow)
{
    if (FBuildingTabs || !FPageEditor)
        return;
    // The page is written first; a refusal keeps the tab and the edits.
    try {
        FPageEditor->Save();
    } catch (const EAbort &) {
        Allow = false;
    } catch (...) {
        Allow = false;
        // The type of the exception is unknown here, so it is kept as a pointer and thrown again
        // inside RunCommand, which shows it.
        const std::exception_ptr error = std::current_exception();
        RunCommand(this, [error] { std::rethrow_exception(error); });
    }
}

// Opens the part that belongs to the new tab. By now TabChanging has saved the old page.
void TfrmObjectEditor::TabChanged()
{
    if (FBuildingTabs)
        return;
    QObject *part = FTableTabs->GetTabObject(FTableTabs->GetTabIndex());
    if (!part)
        return;
    // Run reports an exception instead of passing it on, so this flag, set after EditObject
    // returns, is how the failure is noticed. The tabs are then rebuilt to select the page that is
    // still shown.
    bool opened = false;
    Run([part, &opened] {
        dmSchema()->EditObject(part, true);
        opened = true;
    });
    // A part without a page leaves the tabs as the page shown.
    if (!opened && FPageEditor && FCurrentTable)
        BuildTableTabs();
}

QString TfrmObjectEditor::GetCaption() const
{
    const TDovEditorForm *page = FPageEditor ? FPageEditor->GetForm() : nullptr;
    QString caption = page && FPageEditor->GetObj() ? page->windowTitle() : SObjectProperties;
    if (!IsDocked()) {
        // Out of the dock the kind before the first ": " is cut: "Table: Orders" becomes "Orders".
        // A caption without ": " stays whole.
        const int colon = caption.indexOf(QLatin1String(": "));
        if (colon >= 0)
            caption = caption.mid(colon + 2);
    }
    return caption;
}

QString TfrmObjectEditor::PaneCaption() const
{
    QString caption = GetCaption();
    // A single "&" would be taken as the mark of a shortcut letter, so "R&D" is passed as "R&&D".
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void TfrmObjectEditor::UpdateCaption()
{
    const QString caption = GetCaption();
    if (windowTitle() != caption)
        setWindowTitle(caption);
    // Undocked, the form has an editor of its own that is told of the change; docked, its pane in
    // the tab set is updated instead.
    if (TDovEditor *own = GetEditor()) {
        own->CaptionChanged();
    } else if (FDock && FDock->Tabset()->HasPane(this)) {
        FDock->Tabset()->UpdatePane(this, PaneCaption(), GetImageIndex());
    }
}

int TfrmObjectEditor::GetImageIndex()
{
    return FPageEditor ? FPageEditor->GetImageIndex() : aiObjectProperties;
}

QString TfrmObjectEditor::GetStatusText()
{
    return FPageEditor ? FPageEditor->GetStatusText() : QString();
}

bool TfrmObjectEditor::NotifyChange(QObject *AObject, TObjectNotifyKind Kind,
                                    const QString &PropName)
{
    // Without a page the notice is not handled and the answer is false.
    return FPageEditor && FPageEditor->Notify(AObject, Kind, PropName);
}

bool TfrmObjectEditor::FocusInside() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// Brings the form to the front, wherever it lives, and gives it the focus. With Toggle a repeated
// call can fold the dock again.
void TfrmObjectEditor::ShowObjectEditor(bool Toggle)
{
    // Taken before anything is activated, as the steps below may move the focus.
    const bool focusWasInside = FocusInside();
    if (!IsDocked()) {
        GetEditorList()->ActivateEditor(GetEditor());
    } else if (FDock) {
        TFormHelperTabset *panes = FDock->Tabset();
        if (panes->HasPane(this)) {
            panes->UpdatePane(this, PaneCaption(), GetImageIndex());
            panes->ActivatePane(this, false);
        } else {
            panes->AddPane(this, PaneCaption(), true, GetImageIndex());
        }
        // With Toggle the dock folds when it is open and holds the focus, and unfolds when it is
        // folded and the focus is elsewhere; an open dock without the focus only receives it.
        // Without Toggle a folded dock is opened and an open one left alone.
        if (Toggle ? focusWasInside != FDock->GetCollapsed() : FDock->GetCollapsed())
            FDock->ToggleSize();
    }
    show();
    if (!focusWasInside) {
        // Remembers the widget outside the form that had the focus, so that folding the dock later
        // can give it back.
        if (QWidget *focus = QApplication::focusWidget(); focus && !isAncestorOf(focus))
            FSavedFocus = focus;
        TDovEditorForm *page = FPageEditor ? FPageEditor->GetForm() : nullptr;
        if (page && page->isVisible())
            page->FocusActiveControl();
        else
            setFocus();
    }
    // The toggle above has folded the dock, so the focus must not stay inside it.
    if (IsDocked() && FDock && FDock->GetCollapsed() && FSavedFocus)
        FSavedFocus->setFocus();
}

// Moves the form between the dock and an editor of its own. It leaves the old place before it
// enters the new one and stays hidden in between.
void TfrmObjectEditor::SetDocked(bool Docked)
{
    if (Docked == IsDocked())
        return;
    hide();
    if (Docked) {
        // Undocked, the form is held by its own editor, which has to let go of it before the pane
        // is added.
        GetEditor()->Close(false);
        if (FDock)
            FDock->Tabset()->AddPane(this, PaneCaption(), true, GetImageIndex());
        UpdateCaption();
        show();
    } else {
        if (FDock)
            FDock->Tabset()->RemovePane(this);
        dmSchema()->DocumentEditors()->OpenFormEditor(EditorFormClass<TfrmObjectEditor>(), true);
        UpdateCaption();
        show();
        if (TDovEditorForm *page = FPageEditor ? FPageEditor->GetForm() : nullptr)
            page->FocusActiveControl();
        else
            setFocus();
    }
}

// Runs at every idle moment as well as after a page change, so it should only read state and stay
// cheap.
void TfrmObjectEditor::UpdateActions()
{
    const bool modified = FPageEditor && FPageEditor->GetModified();
    // A hidden action hides its tool button too.
    const auto show = [this](const char *Name, bool Visible) {
        QAction *action = Action(QString::fromLatin1(Name));
        action->setVisible(Visible);
        // Hiding the action alone would leave its button on the bar, so the tool bar item that
        // holds the button is hidden as well.
        for (QAction *item : FToolBar->actions())
            if (auto *button = qobject_cast<QToolButton *>(FToolBar->widgetForAction(item));
                button && button->defaultAction() == action)
                item->setVisible(Visible);
    };
    show("actMinimize", !IsDocked());
    show("actMaximize", IsDocked());
    show("actCopyTableItems", FCurrentTable != nullptr);
    Action(QStringLiteral("actApply"))->setEnabled(modified);
    Action(QStringLiteral("actCancel"))->setEnabled(modified);
    // The document module may be missing, for instance while the program starts or ends; the
    // history actions are disabled then.
    const TDovEditorList *list = dmSchema() ? dmSchema()->ObjectEditors() : nullptr;
    Action(QStringLiteral("actPrevObject"))->setEnabled(list && list->CanGoHistory(true));
    Action(QStringLiteral("actNextObject"))->setEnabled(list && list->CanGoHistory(false));
    Action(QStringLiteral("actFindInTreeView"))->setEnabled(FPageEditor != nullptr);
    Action(QStringLiteral("actFindOnDiagram"))->setEnabled(FPageEditor != nullptr);
}

void TfrmObjectEditor::Apply()
{
    if (!FPageEditor)
        return;
    // A grid's pending in-place edit is written to its cell first.
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (auto *grid = qobject_cast<TDovGridView *>(widget)) {
            // Only the nearest grid around the focus is asked; without this step the text still in
            // its cell editor would not be part of the save.
            grid->ApplyEdit();
            break;
        }
    // If Save raises, the caption is not refreshed and the exception goes on to Run.
    FPageEditor->Save();
    UpdateCaption();
}

void TfrmObjectEditor::CancelEdits()
{
    // A new object never applied goes again, and its page with it; another
    // one takes back its edits.
    if (!FPageEditor)
        return;
    // Null for an object that was applied before; the question shown depends on it.
    const TSchemaCollectionItem *added = dmSchema()->NewObjectOf(FPageEditor->GetObj());
    const QString question =
        added ? SCancelNewObject.arg(GetObjectKindName(added), added->GetDisplayName())
              : SCancelEditing;
    if (dmSchema()->Ask(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // True means that the new object was discarded, so its page has nothing left to show and is
    // closed. Otherwise the page only takes back its edits.
    if (dmSchema()->DiscardNewObject(FPageEditor->GetObj()))
        CloseEditor();
    else
        FPageEditor->Cancel();
}

void TfrmObjectEditor::CloseEditor()
{
    // The page's list may refuse to close it; then the whole form stays open as it was. Without a
    // page the form itself is closed straight away.
    if (FPageEditor && !FPageEditor->GetList()->CloseEditor(FPageEditor, true))
        return;
    SetPageEditor(nullptr);
    if (TDovEditor *own = GetEditor()) {
        own->Close(false);
    } else if (FDock) {
        FDock->Tabset()->RemovePane(this);
    }
    hide();
}

// Opens the object at a place in the history. Index is clamped to the list: with 5 entries, -1
// opens entry 0 and 5 opens entry 4.
void TfrmObjectEditor::GoToHistory(int Index)
{
    TDovEditorList *list = dmSchema()->ObjectEditors();
    const int count = list->GetHistory()->Count();
    // Besides having nothing to open, an empty list would give std::clamp an upper bound of -1
    // below the lower one, which it doesn't allow.
    if (count == 0)
        return;
    THistoryItem *entry = list->GetHistoryItem(std::clamp(Index, 0, count - 1));
    QObject *target = dmSchema()->ResolveHistoryEntry(entry);
    // The object can't be found any more. Its entry stays in the list but loses the pointer and
    // gets a caption that says so; the current page remains.
    if (!target) {
        entry->Obj = nullptr;
        entry->Caption = SUnaccessableObject;
        return;
    }
    // Uses the entry's own index, since the Index passed in may lie outside the list.
    list->GoToHistory(entry->Index());
    list->OpenEditor(target, true, entry->FormClass);
}

void TfrmObjectEditor::ShowHistoryMenu(bool Back)
{
    // Each menu item carries its history index as data, which GoToHistory takes as its target.
    BuildHistoryMenu(FHistoryMenu, dmSchema()->ObjectEditors(), Back, [this](QAction *Item) {
        Run([this, Item] { GoToHistory(Item->data().toInt()); });
    });
}

void TfrmObjectEditor::ShowConnectionsMenu()
{
    BuildDatabaseMenu(FConnectionsMenu, nullptr, false, [this](QAction *Item) {
        // The page's console action learns the connection from the action's data.
        QToolButton *button = CommandButton(SActionOpenConsole);
        // A hidden button holds only its own placeholder action, so nothing is triggered then.
        if (QAction *bound = button->defaultAction(); bound && IsButtonShown(button)) {
            bound->setData(Item->data());
            bound->trigger();
        }
    });
}

void TfrmObjectEditor::CopyTableItems()
{
    if (!FPageEditor || !FCurrentTable)
        return;
    // Pending edits have to be in the table before the copy works on it; if Save raises, nothing
    // is copied.
    FPageEditor->Save();
    if (!CopyTableDefinition(dmSchema(), FCurrentTable, this))
        return;
    // The copy changes the table behind the page's back, so the page reads it again and the
    // diagram, if there is one, is redrawn.
    FPageEditor->Reload();
    if (TDiagram *diagram = dmSchema()->Diagram())
        diagram->Refresh();
}

void TfrmObjectEditor::FindInTreeView()
{
    TDovEditorForm *page = FPageEditor ? FPageEditor->GetForm() : nullptr;
    if (!page)
        return;
    QObject *current = page->GetCurrentObject();
    // Only schema items and their collections are sent on for locating; any other current object,
    // or none, is ignored.
    if (qobject_cast<TSchemaCollectionItem *>(current) ||
        qobject_cast<TSchemaItemsCollection *>(current))
        page->NotifyChange(current, nkLocate, QString());
}

void TfrmObjectEditor::FindOnDiagram(bool AllPages)
{
    QObject *target = EditedSchemaObject(FPageEditor ? FPageEditor->GetObj() : nullptr);
    // Only tables and relationships are looked up on the diagram; for other objects the command
    // does nothing.
    if (qobject_cast<TTableDefinition *>(target) || qobject_cast<TRelationship *>(target))
        dmSchema()->FindOnDiagram(target, AllPages);
}

void TfrmObjectEditor::ShowHelp()
{
    ShowHelpFile();
}

// Common way in for the form's commands: errors appear in a box over this form, and callers go on
// after it.
void TfrmObjectEditor::Run(const std::function<void()> &Command)
{
    RunCommand(this, Command);
}

bool TfrmObjectEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    // The page's editor was hidden with no other page after it.
    if (Watched == FPageArea && Event->type() == TEditorHiddenEvent::EventType) {
        const auto *hidden = static_cast<TEditorHiddenEvent *>(Event);
        // The event may name an editor that another page has already replaced; only the current
        // one clears the form. The event counts as handled either way.
        if (hidden->GetEditor() == FPageEditor)
            SetPageEditor(nullptr);
        return true;
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}
