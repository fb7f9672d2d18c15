/*
 * Answers the base grid's questions about cells, widths, states and editors from a list of
 * property rows. LoadProperties builds the rows from a definition set; BindNode can then put in
 * the values of another buffer without building them again. A cell edit enters through
 * SetCellText, goes to FNode if there is one and otherwise to FInstance, and ends in
 * CheckDependants, which shows or hides rows whose conditions name the edited one. Row numbers
 * index the visible list, which a refresh may change, so code that must follow a row across a
 * refresh keeps its pointer instead.
 */
#include "ui/grids/objectview.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/propbinding.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

TDovObjectView::TDovObjectView(QWidget *Parent) : TDovGridView(Parent)
{
    SetShowCheckText(true);
    FProps = new TDovPropItems(this);
    FProps->setParent(this);
    FCategories = new TDovCategoryItems(this);
    FCategories->setParent(this);
    SetScrollBars(ssVertical);
    SetShowOptions(TDovListViewShowOptions(soVerticalGrid | soHorizontalGrid | soRowSelect |
                                           soAlwaysShowEditor | soTextAutoSelect | soAutoWidth |
                                           soNoHideScrollBar | soColSizing));
    SetMarkerWidth(16);
}

TDovObjectView::~TDovObjectView()
{
    // Rows and categories go before the grid; nothing is rebuilt meanwhile.
    FProps->BeginUpdate();
    // A category rebuild goes through Props(), which is null by the time the categories are
    // deleted, so their updates are held back before the rows go.
    FCategories->BeginUpdate();
    delete FProps;
    FProps = nullptr;
    delete FCategories;
    FCategories = nullptr;
}

void TDovObjectView::showEvent(QShowEvent *Event)
{
    TDovGridView::showEvent(Event);
    AutoSizeNameCol();
}

TDovPropItem *TDovObjectView::Row(int ARow) const
{
    // Callers rely on null for a row number outside the visible list, such as the current row of
    // an empty view. Category rows count too, so a result may be a category.
    if (!FProps || ARow < 0 || ARow >= FProps->GetVisibleCount())
        return nullptr;
    return FProps->GetVisibleItem(ARow);
}

// Properties -----------------------------------------------------------------

void TDovObjectView::SetShowReadOnlyProps(bool Value)
{
    FShowReadOnlyProps = Value;
    // Only visibility is worked out again here; the rows keep the values they hold.
    RefreshProps(true, false);
}

void TDovObjectView::SetShowPrivateProps(bool Value)
{
    FShowPrivateProps = Value;
    RefreshProps(true, false);
}

void TDovObjectView::SetHiddenProps(const QString &Value)
{
    // IsHiddenProp looks for the upper-cased name followed by a semicolon, so the list is kept in
    // that form: "name;owner" becomes "NAME;OWNER;", and the last name is found like the others.
    FHiddenProps = Value.trimmed().toUpper();
    if (!FHiddenProps.isEmpty() && !FHiddenProps.endsWith(QLatin1Char(';')))
        FHiddenProps += QLatin1Char(';');
    RefreshProps(true, false);
}

void TDovObjectView::SetNameColWidth(int Value)
{
    FNameColWidth = Value;
    viewport()->update();
}

// Grid operations --------------------------------------------------------------

int TDovObjectView::GetRowCount() const
{
    return FProps ? FProps->GetVisibleCount() : 0;
}

int TDovObjectView::GetColCount() const
{
    return 2;
}

QString TDovObjectView::GetColCaption(int ACol) const
{
    return ACol == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
}

void TDovObjectView::GetColBounds(int ACol, int ARow, int &Left, int &Width) const
{
    // With 300 pixels and a name width of 250, the names get min(250, 200) = 200 and the values
    // 100. A category row gives its caption all 300 and leaves the value cell a width of 0 at the
    // right edge.
    const int dataWidth = DataWidth();
    // A view too narrow for its names still leaves a third to the values.
    const int nameWidth = std::max(0, std::min(FNameColWidth, dataWidth * 2 / 3));
    const TDovPropItem *row = Row(ARow);
    if (row && row->IsCategory()) {
        Left = ACol == 0 ? 0 : dataWidth;
        Width = ACol == 0 ? dataWidth : 0;
    } else if (ACol == 0) {
        Left = 0;
        Width = nameWidth;
    } else {
        Left = nameWidth;
        Width = dataWidth - nameWidth;
    }
}

void TDovObjectView::SetColWidth(int ACol, int Width)
{
    // The value column has no width of its own: it takes what the names leave, so a request to
    // size it is ignored.
    if (ACol != 0)
        return;
    FNameColWidth = Width;
    LayoutChanged();
}

void TDovObjectView::LayoutChanged()
{
    TDovGridView::LayoutChanged();
    // The two columns together fill exactly the data width, so there is nothing to scroll to
    // sideways.
    SetLeftOffset(0);
}

void TDovObjectView::GetCellText(int ACol, int ARow, QString &Text)
{
    const TDovPropItem *row = Row(ARow);
    Text = !row ? QString() : ACol == 0 ? row->Caption() : row->Value();
}

void TDovObjectView::SetCellText(int ACol, int ARow, QString &Text)
{
    TDovPropItem *row = Row(ARow);
    if (!row)
        return;
    const int visibleBefore = GetRowCount();
    if (TDovPropInfo *def = row->PropInfo()) {
        // Without a target the text is only checked. A node comes before the instance because
        // SetInstance sets both for a buffered collection item, and the edit then belongs in the
        // buffer.
        if (!FInstance && !FNode) {
            def->CheckValue(Text, false);
        } else if (FNode) {
            def->CheckValue(Text, false);
            FNode->SetValue(row->Name(), Text);
        } else {
            def->SetValue(FInstance, Text);
            // Read back, so that the cell shows the value as the property now reports it, which
            // need not be the text typed.
            Text = def->GetValue(FInstance);
        }
        // The row must hold the new value before CheckDependants runs, because IsRowEnabled reads
        // the controlling value from the row and not from the object.
        row->LoadValue(Text);
        CheckDependants(row);
    }
    TDovGridView::SetCellText(ACol, ARow, Text);
    // The base method receives Text by reference, so the row takes the text as it stands after
    // that call.
    row->LoadValue(Text);
    row->SetModified(true);
    CellChanged(ACol, ARow);
    // A different count means that dependent rows appeared or went, so ARow may now be another
    // property. Selecting by pointer keeps the edited row current.
    if (GetRowCount() != visibleBefore)
        SelectProp(row);
}

TDovEditType TDovObjectView::GetCellEditType(int ACol, int ARow)
{
    const TDovPropItem *row = Row(ARow);
    return row && ACol == 1 ? row->EditType() : etNone;
}

TDovCellStates TDovObjectView::GetCellState(int ACol, int ARow, TDovCellStates)
{
    const TDovPropItem *row = Row(ARow);
    if (row && ACol > 0)
        return row->States();
    // Captions can't be edited: column 0 is reported as disabled, just as GetCellEditType gives it
    // no editor. The default state passed in is not used.
    return csDisabled;
}

void TDovObjectView::GetCellProps(int ACol, int ARow, TAlignment &Alignment, QColor &Color,
                                  QFont &Font, QColor &FontColor)
{
    const TDovPropItem *row = Row(ARow);
    if (!row)
        return;
    Color = this->Color();
    FontColor = palette().color(QPalette::Text);
    if (ACol == 0) {
        if (row->IsCategory()) {
            Color = palette().color(QPalette::Button);
            Font.setBold(true);
            FontColor = palette().color(QPalette::Shadow);
        } else {
            Font.setBold(row->Key());
        }
    } else {
        if (row->Disabled())
            Color = palette().color(QPalette::Button);
        Alignment = row->TextAlignment();
    }
}

void TDovObjectView::GetCellEditInfo(int ACol, int ARow, TCellEditInfo &Info)
{
    if (const TDovPropItem *row = Row(ARow)) {
        if (Info.ValueList)
            *Info.ValueList = row->ValueList();
        // A property the instance keeps as a boolean has no empty state.
        const TPropInfo *published = FInstance ? GetPropInfo(FInstance, row->Name()) : nullptr;
        const bool boolean = published && published->IsBoolean;
        // A nullable row over a published boolean is therefore not nullable, unless FEmptyValues
        // is set, which allows the empty state for every row. With a node but no instance there is
        // no published property to look up, and the row's own setting decides.
        Info.Nullable = (row->Nullable() && !boolean) || FEmptyValues;
    }
    TDovGridView::GetCellEditInfo(ACol, ARow, Info);
}

bool TDovObjectView::ExecDialog(int ACol, int ARow, QString &Text)
{
    // The handler of this view wins over CellDialogProc, and its result is final even when it is
    // false. With neither set, the text stays as it is and false is returned.
    if (OnExecDialog)
        return OnExecDialog(this, ACol, ARow, Text);
    if (CellDialogProc) {
        const TDovPropItem *row = Row(ARow);
        return CellDialogProc(Text, row ? row->Caption() : QString());
    }
    return false;
}

void TDovObjectView::DrawMarker(QPainter &Canvas, int ARow, const QRect &Rect)
{
    const TDovPropItem *row = Row(ARow);
    if (row && row->IsCategory())
        DrawCellImage(Canvas, Rect, GridImages(), true, row->GetExpanded() ? giMinus : giPlus);
}

void TDovObjectView::CellAction(int ACol, int ARow, int Key)
{
    TDovPropItem *row = Row(ARow);
    // A negative column means the action fell outside the two data columns. It opens or closes a
    // category, does nothing on other rows, and is not passed to the base grid.
    if (ACol < 0) {
        if (row && row->IsCategory())
            row->SetExpanded(!row->GetExpanded());
        return;
    }
    TDovGridView::CellAction(ACol, ARow, Key);
}

bool TDovObjectView::KeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    TDovPropItem *row = Row(CurRow());
    // The keypad flag is masked out so that keypad keys pass the test, while Shift, Ctrl or Alt
    // leave the category alone. Plus and minus count only from the keypad; the arrows work from
    // either place. The base grid gets the key in each case.
    if (row && row->IsCategory() && (Modifiers & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const bool keypad = Modifiers.testFlag(Qt::KeypadModifier);
        if (Key == Qt::Key_Left || (keypad && Key == Qt::Key_Minus))
            row->SetExpanded(false);
        else if (Key == Qt::Key_Right || (keypad && Key == Qt::Key_Plus))
            row->SetExpanded(true);
    }
    return TDovGridView::KeyDown(Key, Modifiers);
}

// Own operations ---------------------------------------------------------------

QString TDovObjectView::ReadRowValue(const TDovPropItem *Row) const
{
    // A node is asked by name, so even a row without a definition can have a value; an instance
    // can be read only through the row's definition.
    if (FNode)
        return FNode->GetValue(Row->Name());
    if (!FInstance || !Row->PropInfo())
        return QString();
    return Row->PropInfo()->GetValue(FInstance);
}

void TDovObjectView::CheckDependants(const TDovPropItem *Row)
{
    // Refreshing cancels an open edit and reselects the cell, so it is done only when some
    // condition depends on this row. Values aren't reloaded, since the rows already hold them.
    if (FDependencyList.contains(Row->Name().toUpper() + QLatin1Char(';')))
        RefreshProps(true, false);
}

void TDovObjectView::SetInstance(QObject *Item)
{
    // Both pointers are borrowed: the view deletes neither, and FNode points into the item itself.
    // Whoever destroys the object must first give the view another one or null.
    FInstance = Item;
    auto *buffered = qobject_cast<TANodeCollectionItem *>(Item);
    FNode = buffered ? &buffered->GetNode() : nullptr;
    // A read-only state fixed by the form stays; otherwise the view can be edited exactly while it
    // has an object.
    if (!FDesignReadOnly)
        SetReadOnlyQuietly(Item == nullptr);
}

bool TDovObjectView::IsHiddenProp(const TDovPropItem *Row) const
{
    // Categories pass here untouched, because their visibility is handled when the visible list is
    // built. For the other rows one reason is enough to hide them.
    if (Row->IsCategory())
        return false;
    if (Row->ReadOnly() && !FShowReadOnlyProps)
        return true;
    if (Row->PropInfo() && Row->PropInfo()->IsPrivate() && !FShowPrivateProps)
        return true;
    return FHiddenProps.contains(Row->Name().toUpper() + QLatin1Char(';'));
}

bool TDovObjectView::IsRowEnabled(const TDovPropItem *Row) const
{
    // A row applies while the row its condition names has one of the values
    // listed and applies itself: an identity option only while the field can
    // be an identity column. Each row of the chain is looked at once.
    QList<const TDovPropItem *> seen;
    // Two rows that name each other end the loop: from A to B and back to A, which is already in
    // the list, and the row applies if both conditions held.
    for (const TDovPropItem *row = Row; row && !seen.contains(row);) {
        seen << row;
        const TDovPropInfo *def = row->PropInfo();
        if (!def || def->GetEnabled().isEmpty())
            return true;
        const QString condition = def->GetEnabled();
        const QString controlling = ConditionProperty(condition);
        // A condition on a property that has no row gets an empty value, which never matches, so
        // the dependent row is disabled.
        if (!EnabledByValue(condition, GetValue(controlling)))
            return false;
        row = FProps->FindItem(controlling);
    }
    return true;
}

void TDovObjectView::ShowObject(QObject *Instance, TDovProperties *Props)
{
    // Unless both are given, LoadProperties receives no set and returns before it reaches
    // SetInstance. The previous object would then remain bound, which is why it is dropped
    // separately below.
    LoadProperties(Props ? Instance : nullptr, Instance ? Props : nullptr);
    if (!Instance || !Props)
        SetInstance(nullptr);
}

void TDovObjectView::LoadProperties(QObject *Instance, TDovProperties *Props)
{
    // An open editor belongs to a row that is about to be deleted, so it is closed first.
    CancelEdit();
    FProps->BeginUpdate();
    FProps->Clear();
    // Categories set up by other code are kept; only those built from definitions are thrown away
    // with the rows.
    if (FAutoBuildCategories)
        FCategories->Clear();
    if (!Props) {
        FDependencyList.clear();
        FProps->EndUpdate();
        AutoSizeNameCol();
        return;
    }
    FDependencyList = Props->GetEnabledDeps();
    // Must come before the loop, since ReadRowValue takes each value from the node or instance set
    // here.
    SetInstance(Instance);
    for (int i = 0; i < Props->GetCount(); ++i) {
        TDovPropInfo *def = Props->GetProp(i);
        // The rows were just cleared, so a match means that two definitions share a name. They
        // then share one row, and the later definition sets it up.
        TDovPropItem *row = FProps->FindItem(def->GetName());
        if (!row)
            row = FProps->Add();
        row->SetPropInfo(def);
        row->SetName(def->GetName());
        row->SetCaption(def->GetDisplayName());
        row->SetHint(def->GetHint());
        row->SetReadOnly(def->IsReadOnly());
        // IsHiddenProp reads the definition, name and read-only flag, so these have to be set by
        // now.
        row->SetVisibleQuietly(!IsHiddenProp(row));
        row->SetKey(def->IsKey());
        row->SetModified(false);
        QString category = def->GetCategory();
        if (!category.isEmpty() && FAutoBuildCategories) {
            // This call removes a leading sign from the string, and the category has to exist
            // before the row looks it up by that name: "-Storage" makes a closed category, and the
            // row joins "Storage".
            FCategories->AddCategoryByDef(category);
            row->SetCategoryName(category);
        } else {
            row->SetCategoryName(QString());
        }
        ApplyDefinitionEditType(*row, *def);
        row->SetNullable(def->GetNullable());
        // The handler runs after the definition's settings, so it can override them, but before
        // the value is loaded, so it can't count on one.
        if (OnSetupProperty)
            OnSetupProperty(this, row, def);
        if (Instance) {
            // Custom marks a row that has no published property behind it; GetValues can leave
            // such rows out.
            row->SetCustom(!GetPropInfo(Instance, def->GetName()));
            row->LoadValue(ReadRowValue(row));
            row->SetDisabled(false);
        } else {
            row->LoadValue(def->GetDefaultValue());
        }
    }
    // Conditions are tested only now, when all rows have their values, because a controlling row
    // may come after the rows that depend on it.
    if (!FDependencyList.isEmpty())
        RefreshProps(true, false);
    FProps->EndUpdate();
    AutoSizeNameCol();
    // Still updating here means that a caller opened its own update around this one. The visible
    // list is not rebuilt yet, so there is no settled first row to select.
    if (!FProps->IsUpdating())
        SelectCell(1, 0, true, 0);
    if (!FDesignReadOnly)
        SetReadOnly(Instance == nullptr);
}

void TDovObjectView::LoadNode(QObject *Item, TANode *Node, TDovProperties *Props)
{
    // Loads the defaults without an object; BindNode then replaces them with the node's values. To
    // show another node with the same definitions, BindNode alone is enough.
    LoadProperties(nullptr, Props);
    BindNode(Item, Node);
}

void TDovObjectView::BindNode(QObject *Item, TANode *Node)
{
    CancelEdit();
    SetInstance(Item);
    // Set after SetInstance, which assigns FNode itself and would overwrite the node passed in.
    FNode = Node;
    // Without a node the rows keep the values they showed before.
    if (Node) {
        for (int i = 0; i < FProps->Count(); ++i) {
            TDovPropItem *row = FProps->GetRow(i);
            row->SetValue(Node->GetValue(row->Name()));
            // Giving a row its value from the node is not an edit, so the mark is removed;
            // otherwise ApplyModified would write the row.
            row->SetModified(false);
        }
        RefreshProps(false, false);
    }
    // SetInstance judged by the item alone; a node without an item can be edited too.
    if (!FDesignReadOnly)
        SetReadOnlyQuietly(!FInstance && !FNode);
    SelectCell(1, 0, true, 0);
    viewport()->update();
}

void TDovObjectView::RefreshProps(bool CheckEnabled, bool ReloadValues)
{
    // Inside an outer update, such as the one in LoadProperties, the edit has already been dealt
    // with by the code that opened it.
    if (!FProps->IsUpdating())
        CancelEdit();
    FProps->BeginUpdate();
    // Every value first: a row's enabled state reads another row's value,
    // which may come later in the list.
    for (int i = 0; ReloadValues && FInstance && i < FProps->Count(); ++i)
        if (TDovPropItem *row = FProps->GetRow(i); row->PropInfo())
            row->LoadValue(ReadRowValue(row));
    // Runs even with CheckEnabled false if there are dependencies, as after BindNode, where new
    // values may change which rows apply. Rows without a definition keep their visibility.
    for (int i = 0; (CheckEnabled || !FDependencyList.isEmpty()) && i < FProps->Count(); ++i)
        if (TDovPropItem *row = FProps->GetRow(i); row->PropInfo())
            row->SetVisibleQuietly(!IsHiddenProp(row) && IsRowEnabled(row));
    FProps->EndUpdate();
    ReselectCell();
}

void TDovObjectView::ApplyModified(QObject *Instance)
{
    // Goes through the visible list only, so a changed row that is hidden or in a closed category
    // is not written and keeps its mark. The target is the argument, which need not be the object
    // on show.
    for (TDovGridItem *item : FProps->VisibleItems()) {
        auto *row = static_cast<TDovPropItem *>(item);
        if (!row->Modified())
            continue;
        if (row->PropInfo())
            row->PropInfo()->SetValue(Instance, row->Value());
        row->SetModified(false);
    }
}

TDovPropItem *TDovObjectView::GetCurProp() const
{
    return Row(CurRow());
}

void TDovObjectView::SelectProp(TDovPropItem *Row)
{
    // A row that isn't visible has no index, and the selection then stays where it is.
    const qsizetype at = FProps->VisibleItems().indexOf(Row);
    if (at >= 0)
        SelectCell(1, int(at), true, 0);
}

void TDovObjectView::SetRowValue(const QString &Name, const QString &Value, TDovCellStates States,
                                 int Mode)
{
    // Unlike UpdateValue, this doesn't check dependent rows, so a caller that changes a
    // controlling value must refresh them itself.
    if (TDovPropItem *row = FProps->FindItem(Name))
        row->SetValueEx(Value, States, Mode);
}

void TDovObjectView::UpdateValue(const QString &Name, const QString &Value, int Mode)
{
    TDovPropItem *row = FProps->FindItem(Name);
    if (!row)
        return;
    row->SetValueEx(Value, row->States(), Mode);
    CheckDependants(row);
}

QString TDovObjectView::GetValue(const QString &Name) const
{
    const TDovPropItem *row = FProps->FindItem(Name);
    // A missing row and an empty value look the same to the caller.
    return row ? row->Value() : QString();
}

void TDovObjectView::GetValueLines(TStrings *List, bool NonEmptyOnly) const
{
    List->Clear();
    // Takes every row, hidden ones included, while GetValues lists only the visible ones.
    for (int i = 0; i < FProps->Count(); ++i) {
        const TDovPropItem *row = FProps->GetRow(i);
        if (NonEmptyOnly && row->Value().trimmed().isEmpty())
            continue;
        List->Add(row->Name() + QLatin1Char('=') + row->Value());
    }
}

QString TDovObjectView::GetValuesText(bool NonEmptyOnly) const
{
    TStringList lines;
    GetValueLines(&lines, NonEmptyOnly);
    lines.SetDelimiter(QLatin1Char(';'));
    return lines.DelimitedText();
}

void TDovObjectView::GetValues(TStrings *Lines, bool IncludeCustom) const
{
    Lines->Clear();
    for (TDovGridItem *item : FProps->VisibleItems()) {
        const auto *row = static_cast<TDovPropItem *>(item);
        if (!row->IsCategory() && (IncludeCustom || !row->Custom()))
            Lines->Add(row->Name() + QLatin1Char('=') + row->Value());
    }
}

void TDovObjectView::SetValues(const TStrings *Lines, bool KeepOld)
{
    TStringList old;
    // The old values have to be saved before ClearNonCustom removes their rows.
    if (KeepOld)
        GetValues(&old, true);
    FProps->BeginUpdate();
    FProps->ClearNonCustom();
    for (int i = 0; i < Lines->Count(); ++i) {
        const QString name = Lines->Names(i);
        if (name.isEmpty())
            continue;
        TDovPropItem *row = FProps->FindItem(name);
        if (row && row->IsCategory())
            continue;
        if (!row) {
            row = FProps->Add();
            row->SetName(name);
        }
        row->SetEditType(etValue);
        QString value = Lines->Values(name);
        // With KeepOld an empty entry means no change: "Size=" over an old "Size=10" leaves 10.
        if (KeepOld && value.isEmpty())
            value = old.Values(name);
        row->LoadValue(value);
    }
    FProps->EndUpdate();
    AutoSizeNameCol();
}

void TDovObjectView::AutoSizeNameCol()
{
    if (!FColAutoWidth)
        return;
    // Staying at -1 tells that there are no visible rows, and the width is then left alone.
    // Otherwise a widest name of 230 pixels gives 246 with the margin and is cut to the default
    // maximum of 200.
    int widest = -1;
    for (TDovGridItem *item : FProps->VisibleItems())
        widest = std::max(widest, fontMetrics().horizontalAdvance(item->Name()) + 16);
    if (widest < 0)
        return;
    FNameColWidth = std::min(widest, FMaxColWidth);
    if (!FProps->IsUpdating())
        UpdateEditorPosition();
    viewport()->update();
}

TDovObjectView *AddObjectPropertiesPanel(QWidget *Parent)
{
    auto *panel = new QWidget(Parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Object Properties"), panel));
    auto *view = new TDovObjectView(panel);
    view->setObjectName(QStringLiteral("ovProps"));
    view->SetShowReadOnlyProps(true);
    view->SetShowPrivateProps(true);
    view->SetByCategory(true);
    // Keeps later loads from lifting the read-only state: without it, SetInstance would make the
    // view editable as soon as it had an object.
    view->SetDesignReadOnly(true);
    view->SetReadOnly(true);
    layout->addWidget(view);
    // Without a layout in Parent the panel is its child but must be placed by the caller. With no
    // Parent at all, the caller also owns the panel, which is the parent widget of the returned
    // view.
    if (Parent && Parent->layout())
        Parent->layout()->addWidget(panel);
    return view;
}
