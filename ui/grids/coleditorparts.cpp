/*
 * Feeds the table view from the collection grid and edits its cells in place. The model stores
 * nothing: it asks the grid for counts, texts and captions on demand, turning model row 0 into
 * grid row 1. The delegate does not write through the model; its editors pass their text to the
 * grid with SetEditText, and the grid writes it when CommitEdit runs. A text counts as pending
 * only while FEditorModified is set, so code that changes an editor's text for the user sets that
 * flag as well.
 */
#include "ui/grids/coleditorparts.h"

#include "ui/grids/collectioneditor.h"
#include "ui/grids/gridhelpers.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

Qt::Alignment ToQt(TAlignment Alignment)
{
    switch (Alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

TColEditorModel::TColEditorModel(TDovCollectionEditor *Grid)
    : QAbstractTableModel(Grid), FGrid(Grid)
{}

int TColEditorModel::rowCount(const QModelIndex &Parent) const
{
    // The grid counts its header as row 0, so three items give RowCount() 4 and three model rows.
    // An empty collection gives 2, which leaves one blank row.
    return Parent.isValid() ? 0 : FGrid->RowCount() - 1;
}

int TColEditorModel::columnCount(const QModelIndex &Parent) const
{
    // One column is reported even when none is defined, so that index (0, 0) exists. Code that
    // uses a column therefore compares its number with Columns()->Count() first.
    return Parent.isValid() ? 0 : std::max(1, FGrid->Columns()->Count());
}

QVariant TColEditorModel::data(const QModelIndex &Index, int Role) const
{
    const int col = Index.column(), row = Index.row() + 1;
    const bool valid = col < FGrid->Columns()->Count();
    if (Role == Qt::DisplayRole) {
        // A check-box cell yields no text, so the base delegate paints only its background and
        // paint adds the box on top.
        if (valid && FGrid->Columns()->GetColumn(col)->CheckBox() && FGrid->RowToIndex(row) >= 0 &&
            FGrid->RowToIndex(row) < FGrid->RowCount() - 1 && FGrid->Collection())
            return QVariant();
        QString text;
        try {
            FGrid->GetCellText(col, row, text);
        } catch (const std::exception &) {
            text = QStringLiteral("{ERROR}");
        }
        return text;
    }
    if (Role == Qt::TextAlignmentRole)
        return int(ToQt(valid ? FGrid->Columns()->GetColumn(col)->Alignment() : taLeftJustify));
    return QVariant();
}

QVariant TColEditorModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Section >= FGrid->Columns()->Count())
        return QVariant();
    const TDovColEditorColumn *column = FGrid->Columns()->GetColumn(Section);
    if (Role == Qt::DisplayRole)
        return column->Caption();
    if (Role == Qt::TextAlignmentRole)
        return int(ToQt(column->CaptionAlignment()));
    return QVariant();
}

Qt::ItemFlags TColEditorModel::flags(const QModelIndex &Index) const
{
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A current row without an item is the blank row of an empty collection, which must not open
    // an editor. For editable rows CanEditShow still decides in createEditor.
    if (FGrid->GetCurItem() || Index.row() + 1 != FGrid->Row())
        result |= Qt::ItemIsEditable;
    return result;
}

void TColEditorModel::Reset()
{
    // A reset makes the view drop its current index and open editors, so UpdateRowCount reads the
    // current cell before this call and sets it again afterwards.
    beginResetModel();
    endResetModel();
}

// Delegate -------------------------------------------------------------------

TColEditorDelegate::TColEditorDelegate(TDovCollectionEditor *Grid)
    : QStyledItemDelegate(Grid), FGrid(Grid)
{}

QString TColEditorDelegate::EditorText(const QWidget *Editor)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(Editor))
        return combo->currentText();
    if (const auto *line = qobject_cast<const QLineEdit *>(Editor))
        return line->text();
    return QString();
}

void TColEditorDelegate::SetEditorText(QWidget *Editor, const QString &Text)
{
    if (auto *combo = qobject_cast<QComboBox *>(Editor)) {
        // The dropped list stands on the value shown, when it is one of its values.
        combo->setCurrentIndex(combo->findText(Text, Qt::MatchFixedString));
        // Must follow setCurrentIndex, which puts the item's text in the field or clears it for
        // -1. The lookup ignores case, so "left" selects "Left" in the list and still shows as
        // "left". No textEdited is emitted, so filling an editor does not mark it modified.
        combo->setEditText(Text);
        combo->lineEdit()->selectAll();
    } else if (auto *line = qobject_cast<QLineEdit *>(Editor)) {
        line->setText(Text);
        line->selectAll();
    }
}

QRect TColEditorDelegate::CheckBoxRect(const QRect &Cell)
{
    // In a cell 150 wide at x = 0 the box starts at (150 - 16) / 2 = 67. paint and editorEvent
    // share this rectangle, so a click hits what is drawn.
    return QRect(Cell.left() + (Cell.width() - 16) / 2, Cell.top() + 1, 16, 16);
}

QWidget *TColEditorDelegate::createEditor(QWidget *Parent, const QStyleOptionViewItem &,
                                          const QModelIndex &Index) const
{
    // CanEditShow judges the grid's current cell, not Index; null tells the view to open no
    // editor.
    if (!FGrid->CanEditShow())
        return nullptr;
    const int col = Index.column(), row = Index.row() + 1;
    const TDovColEditorColumn *column =
        col < FGrid->Columns()->Count() ? FGrid->Columns()->GetColumn(col) : nullptr;
    const TEditStyle style = column ? column->EditStyle() : esSimple;
    QLineEdit *line = nullptr;
    QWidget *editor = nullptr;
    if (style == esPickList) {
        auto *combo = new QComboBox(Parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(FGrid->GetPickListItems(col));
        combo->setMaxVisibleItems(FGrid->DropDownRows());
        // Typing searches the list here (Search), not through a completer.
        combo->setCompleter(nullptr);
        line = combo->lineEdit();
        // The view filters the editor widget only. The combo box's text field is a separate widget
        // and needs the filter too, for double clicks and shortcuts.
        line->installEventFilter(const_cast<TColEditorDelegate *>(this));
        // A choice from the list emits no textEdited, so it is recorded here. Clearing the search
        // text lets the next key start a new search.
        QObject::connect(combo, &QComboBox::textActivated, FGrid,
                         [this, col, row](const QString &Text) {
                             // A value chosen in the drop-down list.
                             FGrid->FEditorModified = true;
                             FGrid->SetEditText(col, row, Text);
                             FSearchText.clear();
                         });
        editor = combo;
    } else {
        line = new QLineEdit(Parent);
        editor = line;
        if (style == esEllipsis) {
            QAction *button = line->addAction(QIcon(QPixmap::fromImage(GridImages().at(giDialog))),
                                              QLineEdit::TrailingPosition);
            QObject::connect(button, &QAction::triggered, FGrid, [this] {
                if (FGrid->OnEditButtonClick)
                    FGrid->OnEditButtonClick(FGrid);
            });
        }
    }
    line->setFrame(false);
    line->setReadOnly(column && column->ReadOnly());
    // Column and row are captured by value, so the text stays tied to the cell the editor was
    // opened for.
    QObject::connect(line, &QLineEdit::textEdited, FGrid, [this, col, row](const QString &Text) {
        FGrid->FEditorModified = true;
        FGrid->SetEditText(col, row, Text);
    });
    FEditor = editor;
    FEditorCell = QPoint(col, row);
    FSearchText.clear();
    return editor;
}

bool TColEditorDelegate::eventFilter(QObject *Watched, QEvent *Event)
{
    auto *combo = qobject_cast<QComboBox *>(FEditor);
    if (Event->type() == QEvent::ShortcutOverride && FEditor &&
        (Watched == FEditor || (combo && Watched == combo->lineEdit())) &&
        GridShortcut(static_cast<QKeyEvent *>(Event))) {
        // The grid's own commands (its pop-up menu's keys) win over the
        // editor's use of the same keys.
        Event->ignore();
        // Qt asks the focused widget with ShortcutOverride first. Keeping the event from the
        // editor, which might accept it, lets Qt go on to the grid's action.
        return true;
    }
    if (combo && (Watched == combo || Watched == combo->lineEdit()) &&
        Event->type() == QEvent::KeyPress) {
        // A key for the pick list (the combo box passes the keys it has the
        // focus for to its text field): Enter writes the pending edit,
        // typing searches the list.
        const auto *key = static_cast<QKeyEvent *>(Event);
        // Enter is not consumed here: it goes on to the base delegate, which closes the editor.
        // The setModelData that follows finds nothing pending, as CommitEdit has cleared its
        // state.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            RunGuarded(FGrid, [this] { FGrid->CommitEdit(); });
        else if (SearchKey(combo, key))
            return true;
        if (Watched == combo->lineEdit())
            return false;
    }
    if (combo && Watched == combo->lineEdit()) {
        // A double click in the pick list's text steps through the list.
        if (Event->type() != QEvent::MouseButtonDblClick)
            return false;
        RunGuarded(FGrid, [&] { FGrid->StepPickList(FEditorCell.x(), FEditorCell.y(), combo); });
        return true;
    }
    if (Watched == FEditor && Event->type() == QEvent::MouseButtonDblClick &&
        FEditorCell.x() < FGrid->Columns()->Count() &&
        FGrid->Columns()->GetColumn(FEditorCell.x())->EditStyle() == esEllipsis) {
        // A double click in an ellipsis cell is the click of its button.
        if (FGrid->OnEditButtonClick)
            RunGuarded(FGrid, [this] { FGrid->OnEditButtonClick(FGrid); });
        return true;
    }
    return QStyledItemDelegate::eventFilter(Watched, Event);
}

bool TColEditorDelegate::GridShortcut(const QKeyEvent *Key) const
{
    // One key with its modifiers makes a sequence of length one, so a two-stroke shortcut does not
    // match. Disabled actions are passed over, which leaves their keys to the editor.
    const QKeySequence typed(Key->keyCombination());
    for (const QAction *action : FGrid->actions())
        if (action->isEnabled() && action->shortcuts().contains(typed))
            return true;
    return false;
}

bool TColEditorDelegate::SearchKey(QComboBox *Combo, const QKeyEvent *Key)
{
    const QString typed = Key->text();
    if (Key->key() == Qt::Key_Delete)
        FSearchText.clear();
    else if (Key->key() == Qt::Key_Backspace)
        FSearchText.chop(1);
    else if (typed.size() == 1 && typed.at(0).isPrint())
        FSearchText += typed;
    else
        return false;
    // The first value that begins with what was typed, the rest selected;
    // none: what was typed, the caret at its end. Nothing typed (Delete, or
    // Backspace over the last character) empties the cell.
    QLineEdit *line = Combo->lineEdit();
    // Every string begins with the empty one, so without this test an empty search would pick the
    // first value.
    const int found =
        FSearchText.isEmpty() ? -1 : Combo->findText(FSearchText, Qt::MatchStartsWith);
    // When nothing was found, the second lookup can only succeed for an empty search text, if the
    // list holds an empty value. The text is set after this because changing the index changes the
    // text too.
    Combo->setCurrentIndex(found < 0 ? Combo->findText(FSearchText, Qt::MatchFixedString) : found);
    if (found < 0) {
        line->setText(FSearchText);
    } else {
        line->setText(Combo->itemText(found));
        // The negative length selects backwards. Typing r with Right in the list shows Right, and
        // setSelection(5, 1 - 5) marks the last four letters with the caret at 1.
        line->setSelection(line->text().size(), int(FSearchText.size()) - line->text().size());
    }
    FGrid->FEditorModified = true;
    RunGuarded(FGrid, [&] { FGrid->SetEditText(FEditorCell.x(), FEditorCell.y(), line->text()); });
    return true;
}

void TColEditorDelegate::destroyEditor(QWidget *Editor, const QModelIndex &Index) const
{
    // The base class deletes the widget later, not at once, so the QPointer would go on naming it.
    // The comparison spares an editor opened in the meantime.
    if (FEditor == Editor)
        FEditor = nullptr;
    QStyledItemDelegate::destroyEditor(Editor, Index);
}

void TColEditorDelegate::setEditorData(QWidget *Editor, const QModelIndex &Index) const
{
    const QPoint cell(Index.column(), Index.row() + 1);
    QString text;
    // A pending edit wins over the stored value, so refilling the editor does not undo what was
    // typed.
    if (FGrid->FEditCell == cell) {
        text = FGrid->FEditText;
    } else {
        try {
            FGrid->GetCellText(cell.x(), cell.y(), text);
        } catch (const std::exception &) {
            text.clear();
        }
    }
    SetEditorText(Editor, text);
}

void TColEditorDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // The grid already holds the typed text and its cell, so the arguments are not needed. An
    // editor closed without a change has nothing pending and writes nothing.
    RunGuarded(FGrid, [this] { FGrid->CommitEdit(); });
}

void TColEditorDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                               const QModelIndex &Index) const
{
    QStyleOptionViewItem option = Option;
    if (!FGrid->GetCurItem())
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(Painter, option, Index);
    const int col = Index.column(), row = Index.row() + 1;
    // Rows without an item get no box. The lower bound matters in reverse order, where row 1 of an
    // empty collection maps to index -1.
    if (col >= FGrid->Columns()->Count() || !FGrid->Columns()->GetColumn(col)->CheckBox() ||
        !FGrid->Collection() || FGrid->RowToIndex(row) < 0 ||
        FGrid->RowToIndex(row) >= FGrid->Collection()->Count())
        return;
    // If reading throws, the text stays empty and the box is drawn unchecked.
    QString text;
    try {
        FGrid->GetCellText(col, row, text);
    } catch (const std::exception &) {
    }
    QStyleOptionButton box;
    box.rect = CheckBoxRect(Option.rect);
    box.state = QStyle::State_Enabled;
    box.state |= text.compare(TDovCollectionEditor::TrueText(), Qt::CaseInsensitive) == 0
                     ? QStyle::State_On
                     : QStyle::State_Off;
    FGrid->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, Painter, FGrid);
}

bool TColEditorDelegate::editorEvent(QEvent *Event, QAbstractItemModel *Model,
                                     const QStyleOptionViewItem &Option, const QModelIndex &Index)
{
    const int col = Index.column(), row = Index.row() + 1;
    const int count = FGrid->Collection() ? FGrid->Collection()->Count() : 0;
    const bool checkCell = col < FGrid->Columns()->Count() &&
                           FGrid->Columns()->GetColumn(col)->CheckBox() && row <= count;
    if (checkCell && Event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() == Qt::LeftButton &&
            CheckBoxRect(Option.rect).contains(mouse->position().toPoint())) {
            // The press makes the cell current first, as any press does.
            FGrid->SetCurrentCell(col, row);
            // If the press moved the current cell, currentChanged has by now committed the edit
            // pending elsewhere, so the toggle comes after it.
            RunGuarded(FGrid, [&] { FGrid->ToggleCheck(col, row); });
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(Event, Model, Option, Index);
}
