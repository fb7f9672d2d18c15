/*
 * Implements a line edit with a drop-down list in a window of its own, and a combo box whose popup
 * can be wider than the box. The line edit keeps the keyboard focus while its list is open: it
 * passes navigation keys and the wheel to the list, and the other keys edit the text, whose match
 * the list draws in bold. DropDown saves the text and shows the list; CloseUp, called from keys,
 * mouse or focus loss, hides it and either takes the current row or restores the saved text.
 * FDroppedDown tells the event handlers which of the two states applies.
 */
#include "ui/controls/combo.h"

#include "rtl/objects/color.h"
#include "ui/colors/qtcolors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

namespace {

constexpr int ImageRole = Qt::UserRole + 1;

// Draws the list's items through the combo.
class TValueListDelegate : public QStyledItemDelegate
{
public:
    explicit TValueListDelegate(TDovValueList *AList) : QStyledItemDelegate(AList), FList(AList) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override
    {
        TDovCombo *combo = FList->Combo();
        Painter->save();
        // A handler replaces the standard drawing entirely; the save and restore around both keep
        // its painter changes from reaching the next row.
        if (combo->OnDrawItem)
            combo->OnDrawItem(FList, Index.row(), Option.rect, Option.state, *Painter);
        else
            combo->DrawListItem(*Painter, Option.rect, Option.state & QStyle::State_Selected,
                                Index.data(ImageRole).toInt(), Index.data().toString());
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The height is the one ShowList multiplies by the row count, so the two must agree. The
        // width does not matter, as ShowList sizes the window.
        return QSize(1, TDovCombo::ListItemHeight);
    }

private:
    TDovValueList *FList;
};

// The width of a vertical scroll bar.
int ScrollBarWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace

int FindMatch(const QString &Item, const QString &Text)
{
    // An empty text would be found at position 0 of every item, so it is reported as no match.
    return Text.isEmpty() ? -1 : int(Item.indexOf(Text, 0, Qt::CaseInsensitive));
}

TDovValueList::TDovValueList(TDovCombo *ACombo) : QListWidget(nullptr), FCombo(ACombo)
{
    // The window must not take the focus: the combo closes the list without accepting when it
    // loses the focus itself.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setUniformItemSizes(true);
    setItemDelegate(new TValueListDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

// Returns true if the key was used up; on false the caller treats it as its own.
bool TDovValueList::HandleKey(QKeyEvent *Event)
{
    const bool alt = Event->modifiers() & Qt::AltModifier;
    switch (Event->key()) {
    case Qt::Key_Escape:
        FCombo->CloseUp(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FCombo->CloseUp(true);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With Alt these keys accept the current row and close; without it they move through the
        // rows.
        if (alt)
            FCombo->CloseUp(true);
        else
            QListWidget::keyPressEvent(Event);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Plain Home and End are left to the caller, which uses them for the text cursor; with
        // Ctrl they move through the list.
        if (!(Event->modifiers() & Qt::ControlModifier))
            return false;
        QListWidget::keyPressEvent(Event);
        return true;
    default:
        return false;
    }
}

void TDovValueList::keyPressEvent(QKeyEvent *Event)
{
    if (!HandleKey(Event))
        QListWidget::keyPressEvent(Event);
}

void TDovValueList::mousePressEvent(QMouseEvent *Event)
{
    QListWidget::mousePressEvent(Event);
    // The grab brings the release here even when the pointer has left the list. It comes after the
    // base call, which makes the pressed row current.
    if (Event->button() == Qt::LeftButton)
        grabMouse();
}

void TDovValueList::mouseReleaseEvent(QMouseEvent *Event)
{
    QListWidget::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton) {
        releaseMouse();
        // The release accepts whatever row is current, wherever the pointer is by then.
        FCombo->CloseUp(true);
    }
}

void TDovValueList::wheelEvent(QWheelEvent *Event)
{
    // One wheel event scrolls half a page: with 8 visible rows out of 20 it moves by 4 and stops
    // at row 12, where the last page is full.
    const int step = std::max(1, FVisibleRows / 2);
    QScrollBar *bar = verticalScrollBar();
    const int top = bar->value();
    if (Event->angleDelta().y() < 0)
        bar->setValue(std::min(top + step, std::max(0, count() - FVisibleRows)));
    else
        bar->setValue(std::max(top - step, 0));
    Event->accept();
}

TDovCombo::TDovCombo(QWidget *Parent) : QLineEdit(Parent), FList(new TDovValueList(this))
{
    resize(100, 21);
    setMouseTracking(true);
    setTextMargins(0, 0, ButtonWidth(), 0);
}

TDovCombo::~TDovCombo()
{
    // The list is a window without a parent, so nothing else deletes it with the combo.
    delete FList;
}

int TDovCombo::ButtonWidth() const
{
    return ScrollBarWidth();
}

QRect TDovCombo::ButtonRect() const
{
    return QRect(width() - ButtonWidth(), 0, ButtonWidth(), height());
}

int TDovCombo::GetItemIndex() const
{
    return FList->currentRow();
}

void TDovCombo::FillList()
{
    FList->clear();
    for (int i = 0; i < FTexts.size(); ++i) {
        auto *item = new QListWidgetItem(FTexts.at(i), FList);
        // Texts beyond the end of the image list get -1, meaning no image.
        item->setData(ImageRole, FImageIndexes.value(i, -1));
    }
}

void TDovCombo::SetItems(const QStringList &Texts, const QList<int> &ImageIndexes)
{
    FTexts = Texts;
    FImageIndexes = ImageIndexes;
    if (FDroppedDown) {
        // An open list is refilled and resized with updates off, to avoid flicker. The first row
        // is made current last, overriding the row ShowList picks by the text.
        FList->setUpdatesEnabled(false);
        FillList();
        ShowList();
        FList->setUpdatesEnabled(true);
        FList->setCurrentRow(FTexts.isEmpty() ? -1 : 0);
        return;
    }
    FillList();
    // New items open a closed list only if automatic opening is on and there is something to show.
    if (FAutoDropDown && !FTexts.isEmpty()) {
        DropDown();
        FList->setCurrentRow(0);
    }
}

void TDovCombo::DropDown()
{
    // The handler runs before anything is measured, so it can still supply the items; the text to
    // restore on cancel is saved after it.
    if (OnDropDown)
        OnDropDown(this);
    FSavedText = text();
    ShowList();
    FDroppedDown = true;
    FClosingClick = false;
    update();
}

void TDovCombo::ShowList()
{
    const QPoint p = mapToGlobal(QPoint(0, 0));
    const int w = width(), h = height();
    const int imageWidth = FImages ? FImages->Width() : 0;
    int listWidth = w;
    // A negative width setting fits the widest item, with 8 pixels of padding, the image and a
    // scroll bar if needed, but never less than the combo's width. Zero takes the combo's width,
    // and a positive value is used as it is.
    if (FListWidth < 0) {
        const QFontMetrics metrics(FList->font());
        for (const QString &item : FTexts)
            listWidth =
                std::max(listWidth, metrics.horizontalAdvance(item) + imageWidth + 8 +
                                        (FTexts.size() > FDropDownCount ? ScrollBarWidth() : 0));
    } else if (FListWidth > 0) {
        listWidth = FListWidth;
    }
    // Preselects the item equal to the text, ignoring case, or the first one if none is.
    int selected = 0;
    for (int i = 0; i < FTexts.size(); ++i)
        if (FTexts.at(i).compare(text(), Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    FList->setCurrentRow(FTexts.isEmpty() ? -1 : selected);
    // A list wider than the combo lines up with its right edge: a combo at x 500 and 100 wide puts
    // a list of 160 at 440. A narrower list starts at the combo's left edge.
    int left = std::min(p.x(), p.x() + w - listWidth);
    int top = p.y() + h;
    // Short lists still get 8 rows unless FDropDownCount is lower: with a limit of 12, 3 items
    // give 8 rows and 30 items give 12.
    const int rows = std::min(std::max(int(FTexts.size()), 8), FDropDownCount);
    const int listHeight = rows * ListItemHeight + 2;
    const QRect work = screen() ? screen()->availableGeometry() : QRect();
    // A list that would pass the bottom of the available screen area opens above the combo
    // instead.
    if (top + listHeight > work.y() + work.height())
        top = p.y() - listHeight;
    if (left < work.x())
        left = p.x();
    FList->SetVisibleRows(std::min(listHeight / ListItemHeight, int(FTexts.size())));
    FList->setVerticalScrollBarPolicy(FTexts.size() > rows ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
    FList->setGeometry(left, top, listWidth, listHeight);
    FList->show();
}

void TDovCombo::CloseUp(bool Accept)
{
    // Ends a grab that is still held when the list closes between press and release.
    FList->releaseMouse();
    FList->hide();
    // In search-only mode accepting leaves the typed text alone, and handlers can read the choice
    // from the current row. Otherwise the row's text is taken, or the saved text when no row is
    // current. Cancelling restores the saved text in both modes.
    if (Accept && !FSearchOnly) {
        const int index = FList->currentRow();
        setText(index >= 0 ? FTexts.value(index) : FSavedText);
    } else if (!Accept) {
        setText(FSavedText);
    }
    if (isVisible())
        setFocus();
    FDroppedDown = false;
    update();
    // The handlers come last, when the text is settled and the combo counts as closed; OnSelect
    // precedes OnCloseUp.
    if (Accept && OnSelect)
        OnSelect(this);
    if (OnCloseUp)
        OnCloseUp(this);
}

void TDovCombo::ToggleDropDown()
{
    if (FDroppedDown || FClosingClick)
        CloseUp(!FClosingClick);
    else
        DropDown();
}

void TDovCombo::DrawListItem(QPainter &Painter, const QRect &Rect, bool Selected, int ImageIndex,
                             const QString &Text)
{
    Painter.setFont(FList->font());
    QColor textColor = ColorToQColor(clWindowText);
    QColor background = ColorToQColor(clWindow);
    QRect textRect = Rect;
    // The image strip keeps the plain background even in a selected row; the highlight begins to
    // the right of it.
    if (FImages) {
        const QRect imageRect(Rect.x(), Rect.y(), FImages->Width(), Rect.height());
        textRect.setLeft(imageRect.right() + 1);
        Painter.fillRect(imageRect, background);
    }
    if (Selected) {
        textColor = ColorToQColor(clHighlightText);
        background = ColorToQColor(clHighlight);
    }
    Painter.fillRect(textRect, background);
    if (FImages && FImages->IsValidIndex(ImageIndex))
        FImages->Draw(Painter, Rect.x(), Rect.y(), ImageIndex);
    textRect.setLeft(textRect.left() + 2);
    Painter.setPen(textColor);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const int match = FindMatch(Text, text());
    if (match < 0) {
        Painter.drawText(textRect, flags, Text);
        return;
    }
    // The part before the match, the match in bold, then the rest.
    const QString parts[] = {Text.left(match), Text.mid(match, text().size()),
                             Text.mid(match + text().size(), 1000)};
    // Typing "gr" matches "Blue green" at 5, so the parts are "Blue ", "gr" in bold and "een".
    QFont bold = Painter.font();
    bold.setBold(true);
    const QFont plain = Painter.font();
    for (int i = 0; i < 3; ++i) {
        Painter.setFont(i == 1 ? bold : plain);
        Painter.drawText(textRect, flags, parts[i]);
        // Measured with the font the part was drawn in, because bold text is wider and the next
        // part would otherwise overlap it.
        textRect.setLeft(textRect.left() + Painter.fontMetrics().horizontalAdvance(parts[i]));
    }
}

void TDovCombo::resizeEvent(QResizeEvent *Event)
{
    QLineEdit::resizeEvent(Event);
    setTextMargins(0, 0, ButtonWidth(), 0);
}

void TDovCombo::paintEvent(QPaintEvent *Event)
{
    // The base class draws the field first; the button then goes over its right end, which the
    // text margin keeps free of text.
    QLineEdit::paintEvent(Event);
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = ButtonRect().adjusted(1, 1, -1, -1);
    if (FButtonPressed)
        option.state |= QStyle::State_Sunken;
    else if (FButtonHot)
        option.state |= QStyle::State_MouseOver;
    else
        option.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    option.rect = option.rect.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void TDovCombo::keyPressEvent(QKeyEvent *Event)
{
    const int key = Event->key();
    if (FDroppedDown) {
        // These are the keys HandleKey uses up, and the two lists must stay in step: a key named
        // here but refused there would be lost.
        const bool listKey = key == Qt::Key_Return || key == Qt::Key_Enter ||
                             key == Qt::Key_Escape || key == Qt::Key_PageUp ||
                             key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
                             ((key == Qt::Key_Home || key == Qt::Key_End) &&
                              Event->modifiers() & Qt::ControlModifier);
        if (listKey) {
            FList->HandleKey(Event);
            return;
        }
    } else if (key == Qt::Key_Escape) {
        // On a closed combo, Escape takes back typed changes. Escape and Enter end here still
        // accepted, so they do not travel on to the parent.
        if (isModified()) {
            setText(FSavedText);
            setModified(false);
        }
        return;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return;
    }
    // An open list has already taken these keys above, so this is reached only while it is closed.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && Event->modifiers() & Qt::AltModifier) {
        ToggleDropDown();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TDovCombo::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton && ButtonRect().contains(Event->position().toPoint())) {
        // Recorded before the toggle: a press on the button while the list is open closes it
        // without accepting the row.
        FClosingClick = FDroppedDown;
        FButtonPressed = true;
        ToggleDropDown();
        return;
    }
    QLineEdit::mousePressEvent(Event);
}

void TDovCombo::mouseReleaseEvent(QMouseEvent *Event)
{
    if (FButtonPressed) {
        FButtonPressed = false;
        update();
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TDovCombo::mouseMoveEvent(QMouseEvent *Event)
{
    const bool overButton = ButtonRect().contains(Event->position().toPoint());
    setCursor(overButton ? Qt::ArrowCursor : Qt::IBeamCursor);
    // The highlight is updated only while no button is held, so that dragging a text selection
    // across the button does not light it up.
    if (Event->buttons() == Qt::NoButton && FButtonHot != (overButton && isEnabled())) {
        FButtonHot = overButton && isEnabled();
        update();
    }
    QLineEdit::mouseMoveEvent(Event);
}

void TDovCombo::leaveEvent(QEvent *Event)
{
    FButtonHot = false;
    update();
    QLineEdit::leaveEvent(Event);
}

void TDovCombo::wheelEvent(QWheelEvent *Event)
{
    // A closed combo passes the wheel on, so that a surrounding scroll area can use it.
    if (FDroppedDown)
        QApplication::sendEvent(FList, Event);
    else
        Event->ignore();
}

void TDovCombo::focusInEvent(QFocusEvent *Event)
{
    QLineEdit::focusInEvent(Event);
    // Focus gained by keyboard selects the whole text; with the left button down the click is left
    // to place the cursor.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TDovCombo::focusOutEvent(QFocusEvent *Event)
{
    FButtonHot = false;
    FButtonPressed = false;
    if (FDroppedDown)
        CloseUp(false);
    QLineEdit::focusOutEvent(Event);
}

TDovCombobox::TDovCombobox(QWidget *Parent) : QComboBox(Parent) {}

int TDovCombobox::ListWidth() const
{
    // A positive setting is exact, zero means the width of the box, and a negative one measures
    // the items and returns at least the width of the box.
    if (FDropDownWidth > 0)
        return FDropDownWidth;
    if (FDropDownWidth == 0)
        return width();
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    widest += 8;
    if (count() > maxVisibleItems())
        widest += ScrollBarWidth();
    return std::max(widest, width());
}

void TDovCombobox::showPopup()
{
    // Runs before the popup is built, so that the handler can still fill the box.
    if (OnDropDown)
        OnDropDown(this);
    QComboBox::showPopup();
    QWidget *popup = view()->window();
    int width = ListWidth();
    if (FDropDownWidth < 0) {
        // The style draws the list's items with margins of its own: the
        // widest item, so measured, shows whole.
        const int around = popup->width() - view()->viewport()->width();
        width = std::max(width, view()->sizeHintForColumn(0) + around);
    }
    // The base class has sized the popup by now, so the resize has to follow it; the height it
    // chose is kept.
    popup->resize(width, popup->height());
}

TDovCombobox *NewAutoWidthCombobox(QWidget *Parent)
{
    auto *box = new TDovCombobox(Parent);
    box->SetDropDownWidth(TDovCombobox::AutoWidth);
    // Items drawn as the list measures them: a menu-like item of the style
    // keeps margins its measure does not count, and elides the name.
    box->setItemDelegate(new QStyledItemDelegate(box));
    return box;
}
