/*
 * Searches the properties of schema objects for a text, lists the hits in a grid and replaces text
 * in them. The object type decides which properties the two property lists offer, and the chosen
 * search and edit properties are bound to two value columns that read and write the found objects
 * directly. Search fills FResults, on which the grid, Replace and the selection commands then
 * work. Values typed into the grid and values changed by Replace both pass through ValueWritten,
 * which marks the document modified and informs the editors. The grid must be detached from
 * FResults while that collection is cleared or refilled.
 */
#include "app/schematools/manageschema.h"

#include "app/common/editorcommon.h"
#include "app/common/fillers.h"
#include "app/common/navcolumn.h"
#include "app/document/document.h"
#include "app/options/options.h"
#include "app/schematools/schemasearch.h"
#include "app/schematools/schematest.h"

#include "rtl/objects/stringlist.h"
#include "schema/model/core/schemaitem.h"
#include "ui/controls/linkbutton.h"
#include "ui/controls/navpanel.h"
#include "ui/editors/editor.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"
#include "ui/grids/collectionview.h"
#include "ui/grids/columns.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"
#include "ui/props/propslist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

#include <algorithm>

namespace {

const int SHelpTopic = 1058;
const int SImageIndex = 122;
// Names the two value columns carry while no property is bound to them. They are put back before
// each new binding.
const char *const SPropValueColumn = "PropValue";
const char *const SEditValueColumn = "EditValue";

QComboBox *AddCombo(TDovNavPanel *Panel, const char *Name, const QString &Caption, bool Editable)
{
    auto *combo = new QComboBox(Panel);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->setEditable(Editable);
    // Pressing Enter must not add the typed text by itself; new entries come from the history code
    // in Search and Replace.
    if (Editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    auto *label = new QLabel(Caption, Panel);
    label->setBuddy(combo);
    NavPanelLayout(Panel)->addWidget(label);
    NavPanelLayout(Panel)->addWidget(combo);
    return combo;
}

QCheckBox *AddCheck(TDovNavPanel *Panel, const char *Name, const QString &Caption)
{
    auto *check = new QCheckBox(Caption, Panel);
    check->setObjectName(QString::fromLatin1(Name));
    NavPanelLayout(Panel)->addWidget(check);
    return check;
}

// The combo's entries as comma text, for the options' history.
QString ComboHistory(const QComboBox *Combo)
{
    // Writes the form that LoadComboHistory reads, so the two have to change together. The order
    // of the entries is kept.
    TStringList items;
    for (int i = 0; i < Combo->count(); ++i)
        items.Add(Combo->itemText(i));
    return items.CommaText();
}

void LoadComboHistory(QComboBox *Combo, const QString &CommaText)
{
    TStringList items;
    items.SetCommaText(CommaText);
    Combo->addItems(items.ToStringList());
    // Adding entries to an empty list makes the first one current and puts it into the edit field.
    // Clearing the text lets the form start without a search text.
    Combo->setEditText(QString());
}

TDovPropInfo *ChosenDef(const QComboBox *Combo)
{
    // Gives null for the "everywhere" entry, which stores a null pointer, and when no entry is
    // current. The cast relies on ObjectTypeChanged having stored property definitions as untyped
    // pointers.
    return static_cast<TDovPropInfo *>(Combo->currentData().value<void *>());
}

} // namespace

// The hits: the check, type and name columns read the hit, the two value
// columns the hit's object.
class TfrmManageSchema::TResultsGrid : public TDovCollectionView
{
public:
    explicit TResultsGrid(TfrmManageSchema *Owner) : TDovCollectionView(Owner), FOwner(Owner) {}

    void GetCellText(int ACol, int ARow, QString &Text) override
    {
        // For the columns that belong to the hit itself ValueColumn gives null and the base class
        // does the work.
        const TDovColumn *column = ValueColumn(ACol);
        if (!column) {
            TDovCollectionView::GetCellText(ACol, ARow, Text);
            return;
        }
        TSchemaCollectionItem *item = RowObject(ARow);
        // The value is read from the object at each call, so the grid shows its present state and
        // not the one at the time of the search. A hit whose object is gone shows the error text.
        Text = item ? column->PropInfo()->GetValue(item) : SObjectError;
    }
    void SetCellText(int ACol, int ARow, QString &Text) override
    {
        const TDovColumn *column = ValueColumn(ACol);
        if (!column) {
            TDovCollectionView::SetCellText(ACol, ARow, Text);
            return;
        }
        if (TSchemaCollectionItem *item = RowObject(ARow)) {
            // The text goes straight into the schema object; there is no later step that applies
            // it. ValueWritten has to follow so that the document and the editors learn of it.
            column->PropInfo()->SetValue(item, Text);
            FOwner->ValueWritten(item, column->PropInfo());
        }
        CellChanged(ACol, ARow);
    }
    TDovCellStates GetCellState(int ACol, int ARow, TDovCellStates Default) override
    {
        // The state from the base class is kept and flags are only added to it.
        TDovCellStates states = TDovCollectionView::GetCellState(ACol, ARow, Default);
        const TDovColumn *column = ValueColumn(ACol);
        if (!column || !IsValidRow(ARow))
            return states;
        // A gone object shows the error text, which cannot be edited.
        TSchemaCollectionItem *item = RowObject(ARow);
        if (!item)
            return states | csDisabled | csReadOnly;
        // Hits of different kinds share the value columns, so a property may not apply to the
        // object of a row. Such a cell is shown empty and cannot be edited.
        if (!column->PropInfo()->IsEnabledFor(item))
            return states | csDisabled | csReadOnly | csEmpty;
        return states;
    }

private:
    // Returns a column only if it is one of the two value columns and has a property bound, so
    // callers use PropInfo without checking it. ACol counts visible columns, not all columns.
    const TDovColumn *ValueColumn(int ACol) const
    {
        if (ACol < 0 || ACol >= Columns()->GetVisibleCount())
            return nullptr;
        const TDovColumn *column = Columns()->GetVisibleColumn(ACol);
        return (column == FOwner->FPropColumn || column == FOwner->FEditColumn) &&
                       column->PropInfo()
                   ? column
                   : nullptr;
    }
    // Null both for a row without a hit and for a hit whose object no longer exists; callers have
    // to handle it.
    TSchemaCollectionItem *RowObject(int ARow) const
    {
        const auto *hit = static_cast<const TSearchResult *>(GetItem(ARow));
        return hit ? hit->Object() : nullptr;
    }

    TfrmManageSchema *FOwner;
};

// The actions are created before the panels and the popup menu, which look them up by name. The
// signals of the lists are connected near the end, after the initial values are set.
TfrmManageSchema::TfrmManageSchema(QWidget *Parent)
    : TDovEditorForm(Parent),
      FResults(std::make_unique<TCollection>(&TSearchResult::staticMetaObject))
{
    setObjectName(QStringLiteral("frmManageSchema"));
    setWindowTitle(SSchemaManagerCaption);
    SetHelpContext(SHelpTopic);

    // The object names given here are the keys for Action(), so a renamed command must be renamed
    // at its lookups as well.
    AddAction("actSearch", QStringLiteral("&Search"), QKeySequence(Qt::CTRL | Qt::Key_Return),
              [this] { Search(); });
    AddAction("actReplace", QStringLiteral("&Replace selected objects"), QKeySequence(),
              [this] { Replace(); });
    AddAction("actEditObject", QStringLiteral("Edit Object"), QKeySequence(),
              [this] { EditObject(); });
    AddAction("actSelectAll", QStringLiteral("Select &All"), QKeySequence(),
              [this] { SelectAll(true); });
    AddAction("actSelectNone", QStringLiteral("Select &None"), QKeySequence(),
              [this] { SelectAll(false); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *column = CreateNavColumn(this, 230);
    TDovNavPanel *search = AddNavPanel(column, QStringLiteral("Search"));
    FObjectType = AddCombo(search, "cbxObjectType", QStringLiteral("Search objects:"), false);
    FProperty = AddCombo(search, "cbxProperty", QStringLiteral("Search in property:"), false);
    FFindText = AddCombo(search, "edtFindText", QStringLiteral("Text to Find:"), true);
    AddNavLink(search, Action(QStringLiteral("actSearch")));
    TDovNavPanel *replace = AddNavPanel(column, QStringLiteral("Replace"));
    FFindReplaceText =
        AddCombo(replace, "edtFindReplaceText", QStringLiteral("Text to Replace:"), true);
    FReplace = AddCombo(replace, "edtReplace", QStringLiteral("Replace with:"), true);
    FEditProperty =
        AddCombo(replace, "cbxEditProperty", QStringLiteral("Replace in property:"), false);
    // The link has a caption of its own and follows the command's state.
    QAction *replaceCommand = Action(QStringLiteral("actReplace"));
    auto *replaceLink = new QAction(QStringLiteral("&Replace in selected objects"), this);
    replaceLink->setObjectName(QStringLiteral("actReplaceLink"));
    // The link triggers the command instead of calling Replace, so both take the same path through
    // RunCommand.
    connect(replaceLink, &QAction::triggered, replaceCommand, &QAction::trigger);
    // The call of UpdateActions at the end of the constructor already reaches the link through
    // this connection.
    connect(replaceCommand, &QAction::changed, replaceLink, [replaceLink, replaceCommand] {
        replaceLink->setEnabled(replaceCommand->isEnabled());
    });
    AddNavLink(replace, replaceLink);
    replace->SetAllowCollapse(true);
    replace->SetCollapsed(true);
    TDovNavPanel *options = AddNavPanel(column, QStringLiteral("Options"));
    FCaseSensitive = AddCheck(options, "cbCaseSensitive", QStringLiteral("&Case sensitive"));
    FWholeValue = AddCheck(options, "cbMatchWholeValue", QStringLiteral("&Match whole value"));
    FWildcard = AddCheck(options, "cbWildcard", QStringLiteral("Use &Wildcard ( * )"));
    FSameProp = AddCheck(options, "cbSameProp", QStringLiteral("Replace in the same property"));
    layout->addWidget(column);

    FGrid = new TResultsGrid(this);
    FGrid->setObjectName(QStringLiteral("cvSearchResults"));
    FGrid->SetCaption(QStringLiteral("Search results"));
    TDovListViewShowOptions show =
        soVerticalGrid | soHorizontalGrid | soCaption | soHeader | soAutoWidth | soColSizing;
    // The option is read once, when the form is built.
    if (AppOptions()->FTabKeyInGrid)
        show |= soTabs;
    FGrid->SetShowOptions(show);
    const auto addColumn = [this](const char *Name, const QString &Caption, int Width) {
        TDovColumn *added = FGrid->Columns()->Add();
        added->SetName(QString::fromLatin1(Name));
        added->SetCaption(Caption);
        added->SetWidth(Width);
        return added;
    };
    addColumn("Selected", QString(), 24)->SetEditType(etCheck);
    // The read-only flag has a second use: eventFilter opens the object on a double-click in a
    // read-only column.
    addColumn("ObjectType", QStringLiteral("Object type"), 100)->SetReadOnly(true);
    addColumn("ObjectName", QStringLiteral("Object name"), 200)->SetReadOnly(true);
    FPropColumn = addColumn(SPropValueColumn, QString(), 150);
    FEditColumn = addColumn(SEditValueColumn, QString(), 150);
    for (TDovColumn *value : {FPropColumn, FEditColumn}) {
        // The value columns stay hidden until BindValueColumns gives them a property.
        value->SetCustom(true);
        value->SetVisible(false);
    }
    FGrid->SetCollection(FResults.get());
    FGrid->OnCurCellChanged = [this](TDovGridView *) { UpdateActions(); };
    // Mouse events of a scrolling view arrive at its viewport, so watching the grid alone would
    // miss the double-clicks.
    FGrid->installEventFilter(this);
    FGrid->viewport()->installEventFilter(this);
    layout->addWidget(FGrid, 1);
    auto *popup = new QMenu(this);
    popup->addActions({Action(QStringLiteral("actEditObject")),
                       Action(QStringLiteral("actSelectAll")),
                       Action(QStringLiteral("actSelectNone"))});
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &At) { popup->popup(FGrid->mapToGlobal(At)); });

    // Checked before the toggled signal is connected, so the handler is called by hand to lock the
    // dependent fields.
    FSameProp->setChecked(true);
    SamePropChanged();
    LoadComboHistory(FFindText, AppOptions()->FSchemaSearchHistory);
    LoadComboHistory(FReplace, AppOptions()->FSchemaReplaceHistory);
    connect(FObjectType, &QComboBox::currentIndexChanged, this, [this] { ObjectTypeChanged(); });
    connect(FProperty, &QComboBox::currentIndexChanged, this, [this] { SearchPropChanged(); });
    connect(FEditProperty, &QComboBox::currentIndexChanged, this, [this] { EditPropChanged(); });
    connect(FSameProp, &QCheckBox::toggled, this, [this] { SamePropChanged(); });
    // Giving the form the focus puts the cursor into the search text.
    setFocusProxy(FFindText);
    UpdateActions();
}

TfrmManageSchema::~TfrmManageSchema()
{
    // The grid is a child widget and is destroyed after the members of this class, so it must let
    // go of FResults before that collection is freed.
    FGrid->SetCollection(nullptr);
}

QAction *TfrmManageSchema::AddAction(const char *Name, const QString &Caption,
                                     const QKeySequence &Key, const std::function<void()> &Command)
{
    auto *action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setShortcut(Key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works only for an action that has been added to a widget; the menu and the links
    // do not replace this.
    addAction(action);
    connect(action, &QAction::triggered, this, [this, Command] { RunCommand(this, Command); });
    FActions.append(action);
    return action;
}

QAction *TfrmManageSchema::Action(const QString &Name) const
{
    // Gives null for an unknown name. UpdateActions uses the result unchecked, so the names there
    // must match those of the constructor.
    for (QAction *action : FActions)
        if (action->objectName() == Name)
            return action;
    return nullptr;
}

TDovCollectionView *TfrmManageSchema::Grid() const
{
    return FGrid;
}

TSearchResult *TfrmManageSchema::Result(int Index) const
{
    // The cast holds because FResults was created to make TSearchResult items. Index must lie
    // between 0 and the count less one.
    return static_cast<TSearchResult *>(FResults->Items(Index));
}

int TfrmManageSchema::GetImageIndex()
{
    return SImageIndex;
}

void TfrmManageSchema::LoadFromObject()
{
    // Old hits refer to objects of the previous document state, so they are dropped, and the grid
    // is detached first so that it does not read items being deleted.
    FGrid->SetCollection(nullptr);
    FResults->Clear();
    FSearchSet = nullptr;
    // Clearing and filling the list would run ObjectTypeChanged several times with half-filled
    // data. It is called once by hand when the list is complete.
    const QSignalBlocker block(FObjectType);
    FObjectType->clear();
    // This entry must stay at index 0, because Search takes that index to mean an object of any
    // type. The property set stored with it supplies the properties offered in that case.
    FObjectType->addItem(SAnyObject, QVariant::fromValue<void *>(dmSchema()->FindPropsComponent(
                                         QStringLiteral("DovSchemaItem"))));
    TStringList names;
    dmSchema()->PropertySets()->GetNames(&names, false);
    for (int i = 0; i < names.Count(); ++i)
        FObjectType->addItem(names.Strings(i), QVariant::fromValue<void *>(names.Objects(i)));
    FObjectType->setCurrentIndex(0);
    ObjectTypeChanged();
    FGrid->SetCollection(FResults.get());
    UpdateActions();
}

TDovProperties *TfrmManageSchema::ChosenSet() const
{
    // Null when the list has no current entry; ObjectTypeChanged then offers no properties besides
    // "everywhere".
    return static_cast<TDovProperties *>(FObjectType->currentData().value<void *>());
}

void TfrmManageSchema::ObjectTypeChanged()
{
    TDovProperties *set = ChosenSet();
    // Both lists are rebuilt silently, as their handlers would bind the grid columns to half-built
    // choices.
    const QSignalBlocker blockProperty(FProperty);
    const QSignalBlocker blockEdit(FEditProperty);
    FProperty->clear();
    FEditProperty->clear();
    if (set) {
        QList<TDovPropInfo *> defs;
        for (int i = 0; i < set->GetCount(); ++i)
            defs.append(set->GetProp(i));
        // The edit list is filled before the sort and so keeps the order of the set, without
        // read-only and private properties. With Name, ID (read-only) and Comment it offers Name,
        // Comment, while the search list becomes "everywhere", Comment, ID, Name.
        for (TDovPropInfo *def : std::as_const(defs))
            if (!def->IsReadOnly() && !def->IsPrivate())
                FEditProperty->addItem(def->GetDisplayName(), QVariant::fromValue<void *>(def));
        std::stable_sort(defs.begin(), defs.end(), [](TDovPropInfo *A, TDovPropInfo *B) {
            return A->GetDisplayName().compare(B->GetDisplayName(), Qt::CaseInsensitive) < 0;
        });
        for (TDovPropInfo *def : std::as_const(defs))
            FProperty->addItem(def->GetDisplayName(), QVariant::fromValue<void *>(def));
    }
    // Inserted after the sort so that it comes first whatever its text. Its null pointer is what
    // tells the search to look in every property.
    FProperty->insertItem(0, SEverywhere, QVariant::fromValue<void *>(nullptr));
    FProperty->setCurrentIndex(0);
    // An empty list gets index -1, which the rest of the form treats as no property to edit.
    FEditProperty->setCurrentIndex(FEditProperty->count() > 0 ? 0 : -1);
    // The lists show a first entry, but none has been chosen by the user yet. Search and Replace
    // read the lists again before they use these fields.
    FSearchProp = nullptr;
    FEditProp = nullptr;
}

void TfrmManageSchema::SearchPropChanged()
{
    FSearchProp = ChosenDef(FProperty);
    if (FSameProp->isChecked()) {
        const QSignalBlocker block(FEditProperty);
        // Matches by display name. A property missing from the edit list, such as a read-only one
        // or "everywhere", gives index -1 and so no edit property. The signal is blocked because
        // the columns are bound once below.
        FEditProperty->setCurrentIndex(FEditProperty->findText(FProperty->currentText()));
        FEditProp = FEditProperty->currentIndex() >= 0 ? ChosenDef(FEditProperty) : nullptr;
    }
    BindValueColumns();
}

void TfrmManageSchema::EditPropChanged()
{
    // The index is checked first, so an empty or unset list gives null.
    FEditProp = FEditProperty->currentIndex() >= 0 ? ChosenDef(FEditProperty) : nullptr;
    BindValueColumns();
    UpdateActions();
}

void TfrmManageSchema::SamePropChanged()
{
    // While the box is checked the separate text and property are locked, and Search and
    // SearchPropChanged fill them from the search side.
    const bool same = FSameProp->isChecked();
    FEditProperty->setEnabled(!same);
    FFindReplaceText->setEnabled(!same);
}

void TfrmManageSchema::BindValueColumn(TDovColumn *Column, TDovPropInfo *Def,
                                       const QString &FreeName)
{
    // Unbinds the column first, so an early return below leaves it hidden under its free name.
    Column->SetPropInfo(nullptr);
    Column->SetName(FreeName);
    Column->SetVisible(false);
    // Column names must be unique. If another column already shows a property of that name, this
    // one stays hidden.
    if (!Def || FindGridItem(FGrid->Columns(), Def->GetName()))
        return;
    Column->SetPropInfo(Def);
    // The search list also offers read-only and private properties; their values can be seen but
    // not edited.
    Column->SetReadOnly(Def->IsReadOnly() || Def->IsPrivate());
    TStringList choices;
    // When the property has a fixed list of choices, the cell offers them as its value list.
    dmSchema()->FillPropPickList(Def->GetName(), &choices);
    if (choices.Count() > 0)
        Column->SetValueList(choices.ToStringList());
    Column->SetVisible(true);
}

void TfrmManageSchema::BindValueColumns()
{
    // Without a collection the grid is detached and there is nothing to show; Search binds the
    // columns itself once the grid is attached again.
    if (!FGrid->Collection())
        return;
    const QString propName = QString::fromLatin1(SPropValueColumn);
    const QString editName = QString::fromLatin1(SEditValueColumn);
    // Both names are freed first, so that either column can take the other's.
    FPropColumn->SetPropInfo(nullptr);
    FPropColumn->SetName(propName);
    FEditColumn->SetPropInfo(nullptr);
    FEditColumn->SetName(editName);
    BindValueColumn(FPropColumn, FSearchProp, propName);
    // If both choices are the same property, the first column already shows it and the second is
    // left hidden.
    BindValueColumn(FEditColumn, FEditProp == FSearchProp ? nullptr : FEditProp, editName);
    // An unbound column is hidden, so its width is left alone.
    for (TDovColumn *column : {FPropColumn, FEditColumn})
        if (column->PropInfo())
            FGrid->FitColumnWidth(column->Index());
    FGrid->ReloadRows();
}

void TfrmManageSchema::Search()
{
    FSearchProp = ChosenDef(FProperty);
    QString findText = FFindText->currentText();
    // An empty text means a search for any value: it becomes "*" and the wildcard box is checked,
    // since without it the star would be searched for literally.
    if (findText.isEmpty()) {
        FWildcard->setChecked(true);
        findText = QStringLiteral("*");
    }
    AddToHistoryCombo(findText, FFindText);
    AppOptions()->FSchemaSearchHistory = ComboHistory(FFindText);
    // Keeps the locked replace text equal to the search text, so unchecking the box later starts
    // from the same value.
    if (FSameProp->isChecked())
        FFindReplaceText->setEditText(findText);
    FFindTextValue = findText;
    // The options are stored because Replace uses them too. Changing a check box after the search
    // does not affect a replacement until the next search.
    FOptions.UseWildcard = FWildcard->isChecked();
    FOptions.WholeValue = FWholeValue->isChecked();
    FOptions.CaseSensitive = FCaseSensitive->isChecked();
    FSearchSet = ChosenSet();

    TSchemaSearch search;
    search.Set = FSearchSet;
    // Tested by position and not by the set, because entry 0 carries a set as well.
    search.AnyObject = FObjectType->currentIndex() == 0;
    search.Prop = FSearchProp;
    search.FindText = findText;
    search.Options = FOptions;
    // Detached so that the grid does not follow FResults while the hits are being replaced.
    FGrid->SetCollection(nullptr);
    try {
        // Lives to the end of the try block, so it covers the search alone and has ended before
        // the grid reads values again, also after an exception.
        const TdmSchema::TValueReading reading(dmSchema());
        SearchSchema(dmSchema()->DatabaseSchema(), dmSchema()->PropertySets(), search,
                     FResults.get());
    } catch (...) {
        // After a failure the grid must not stay detached. It shows whatever FResults holds, the
        // commands are adjusted to that, and the error goes on to the caller.
        FGrid->SetCollection(FResults.get());
        UpdateActions();
        throw;
    }
    FGrid->SetCollection(FResults.get());
    // Has to come after the grid is attached, as it does nothing without a collection.
    BindValueColumns();
    UpdateActions();
}

void TfrmManageSchema::Replace()
{
    // Read again from the list because ObjectTypeChanged resets the field while the list still
    // shows an entry. Without a property nothing is replaced and the history stays as it is.
    FEditProp = FEditProperty->currentIndex() >= 0 ? ChosenDef(FEditProperty) : nullptr;
    if (!FEditProp)
        return;
    // In same-property mode the pattern is the text now in the search field, even if it was edited
    // after the last search.
    const QString pattern =
        FSameProp->isChecked() ? FFindText->currentText() : FFindReplaceText->currentText();
    const QString replacement = FReplace->currentText();
    AddToHistoryCombo(replacement, FReplace);
    AppOptions()->FSchemaReplaceHistory = ComboHistory(FReplace);
    const TDovPropInfo *def = FEditProp;
    try {
        // ValueWritten is passed as the callback, so a replaced value is announced exactly like
        // one typed into the grid.
        ReplaceInResults(FResults.get(), def, pattern, replacement, FOptions,
                         [this, def](TSchemaCollectionItem *Item) { ValueWritten(Item, def); });
    } catch (...) {
        // Some values may have been changed before the error, so the grid is repainted here too.
        FGrid->viewport()->update();
        throw;
    }
    FGrid->viewport()->update();
}

void TfrmManageSchema::ValueWritten(TSchemaCollectionItem *Item, const TDovPropInfo *Def)
{
    // Call this after the value is in the object: those notified may read it at once. The property
    // name tells the editors which value changed.
    dmSchema()->SetModified();
    dmSchema()->ObjectChanged(Item);
    dmSchema()->ObjectEditors()->Notify(Item, nkChanged, Def->GetName());
}

void TfrmManageSchema::SelectAll(bool Selected)
{
    for (int i = 0; i < FResults->Count(); ++i)
        Result(i)->SetSelected(Selected);
    // The hits are changed directly and not through the grid, which therefore has to be repainted.
    FGrid->viewport()->update();
}

void TfrmManageSchema::EditObject()
{
    // Null when the grid has no current row, for instance after a search without hits.
    const auto *hit = static_cast<const TSearchResult *>(FGrid->GetCurItem());
    if (!hit)
        return;
    // The object may have been deleted since the search; the user is then told instead of an
    // editor being opened.
    if (TSchemaCollectionItem *item = hit->Object())
        dmSchema()->EditObject(item, true);
    else
        dmSchema()->Ask(QMessageBox::Information, SInvalidEditObject, QMessageBox::Ok);
}

void TfrmManageSchema::UpdateActions()
{
    const bool hits = FResults->Count() > 0;
    // Besides hits, a replacement needs an entry in the edit list. Index -1 occurs when the
    // searched property cannot be edited, as with "everywhere" in same-property mode.
    Action(QStringLiteral("actReplace"))->setEnabled(hits && FEditProperty->currentIndex() >= 0);
    // Editing is enabled by the presence of hits alone; EditObject itself deals with a missing
    // current row.
    for (const char *name : {"actSelectAll", "actSelectNone", "actEditObject"})
        Action(QString::fromLatin1(name))->setEnabled(hits);
}

bool TfrmManageSchema::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FGrid->viewport() && Event->type() == QEvent::MouseButtonDblClick &&
        FGrid->GetCurItem()) {
        // A double-click on the check or a value edits it; elsewhere it opens the object.
        const int col = FGrid->CurCol();
        // The flag and not the position decides, so a value column bound to a read-only property
        // opens the object as well, while the check column never does.
        if (col >= 0 && col < FGrid->Columns()->GetVisibleCount() &&
            FGrid->Columns()->GetVisibleColumn(col)->ReadOnly()) {
            RunCommand(this, [this] { EditObject(); });
            // The event ends here, so the grid does not handle the same double-click again.
            return true;
        }
    }
    return TDovEditorForm::eventFilter(Watched, Event);
}

TfrmManageSchema *ShowSchemaManager()
{
    TDovEditorList *editors = dmSchema()->DocumentEditors();
    TDovEditor *editor = editors->OpenFormEditor(EditorFormClass<TfrmManageSchema>(), true);
    // Gives null if the form of the editor is of another class.
    return qobject_cast<TfrmManageSchema *>(editor->GetForm());
}
