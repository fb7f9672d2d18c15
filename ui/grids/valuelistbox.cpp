// The drop-down value list of the in-place editor: a frameless top-level
// window under the editor that the editor feeds with keys; it never takes
// the focus.
#include "ui/grids/valueeditor.h"

#include "ui/grids/gridhelpers.h"
#include "ui/grids/gridview.h"

#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>

TDovValueListBox::TDovValueListBox(TDovValueEditor *Editor, TDovGridView *Grid)
    : QListWidget(Editor), FEditor(Editor), FGrid(Grid)
{
    // The editor is the parent for ownership, while the Tool flag makes the list a window of its
    // own. The focus settings belong together: an activated list would trigger the editor's
    // focusOutEvent, which closes the list.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

int TDovValueListBox::ItemHeight() const
{
    return fontMetrics().height() + 2;
}

void TDovValueListBox::PlaceAndShow()
{
    const int count = this->count();
    const int itemHeight = ItemHeight();
    int listWidth = 0;
    for (int i = 0; i < count; ++i) {
        // Rows get a fixed height so that they agree with the window height computed from
        // ItemHeight below.
        item(i)->setSizeHint(QSize(-1, itemHeight));
        listWidth = std::max(listWidth, fontMetrics().horizontalAdvance(item(i)->text()) + 8);
    }
    if (count > 8)
        listWidth += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Matches the whole text, ignoring case. For an empty list item(0) is null, so there is no
    // current item, which CloseUp allows for.
    const QList<QListWidgetItem *> saved = findItems(FEditor->SavedText(), Qt::MatchFixedString);
    setCurrentItem(saved.isEmpty() ? item(0) : saved.first());

    const QPoint editorTop = FEditor->mapToGlobal(QPoint(0, 0));
    const int editorWidth = FEditor->width();
    // Room for one to eight rows plus the frame. With rows of 18, an empty list is 20 high, three
    // items give 56 and twenty give 146.
    const int height = std::min(std::max(1, count) * itemHeight + 2, 8 * itemHeight + 2);
    // A list wider than the editor grows to the left, keeping the right edges level: an editor at
    // x = 100, 80 wide, and a list of 120 give x = 60.
    QRect bounds(std::min(editorTop.x(), editorTop.x() + editorWidth - listWidth),
                 editorTop.y() + FEditor->height(), std::max(editorWidth, listWidth), height);
    // A list that would end below the work area opens above the editor.
    if (const QScreen *screen = FEditor->screen()) {
        if (bounds.bottom() > screen->availableGeometry().bottom())
            bounds.moveTop(editorTop.y() - height);
    }
    // The integer division drops the frame's two pixels: 146 / 18 = 8.
    FVisibleItems = std::min(height / itemHeight, count);
    setVerticalScrollBarPolicy(count > 8 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setGeometry(bounds);
    show();
    if (currentItem())
        scrollToItem(currentItem());
}

// Gets the keys the editor forwards while the list is open. Escape closes without a choice, Enter
// and Alt with a navigation key accept the current item, and characters go back to the editor's
// search.
void TDovValueListBox::keyPressEvent(QKeyEvent *Event)
{
    bool taken = true;
    RunGuarded(FGrid, [&] {
        switch (Event->key()) {
        case Qt::Key_Escape:
            FEditor->CloseUp(false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            FEditor->CloseUp(true);
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (Event->modifiers().testFlag(Qt::AltModifier))
                FEditor->CloseUp(true);
            else
                QListWidget::keyPressEvent(Event);
            return;
        default:
            break;
        }
        taken = !Event->text().isEmpty() && FEditor->KeyPress(Event->text().at(0));
    });
    if (!taken)
        QListWidget::keyPressEvent(Event);
}

void TDovValueListBox::mouseReleaseEvent(QMouseEvent *Event)
{
    QListWidget::mouseReleaseEvent(Event);
    RunGuarded(FGrid, [this] { FEditor->CloseUp(true); });
}

void TDovValueListBox::wheelEvent(QWheelEvent *Event)
{
    const int delta = Event->angleDelta().y();
    // Half a page per event: with eight of twenty rows visible it moves by four, up to row 12.
    const int step = FVisibleItems / 2;
    QScrollBar *bar = verticalScrollBar();
    if (delta < 0)
        bar->setValue(std::min(bar->value() + step, std::max(0, count() - FVisibleItems)));
    else if (delta > 0)
        bar->setValue(std::max(bar->value() - step, 0));
    Event->accept();
}
