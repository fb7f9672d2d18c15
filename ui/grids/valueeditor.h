// TDovValueEditor: the grid view's in-place editor. It shows the current
// cell's text, writes it back through the grid's SetCellText and, for cells
// with a button, offers a drop-down value list or a dialog. TDovValueListBox
// is that drop-down list: a top-level window that never takes the focus from
// the editor.
#pragma once

#include "ui/grids/export.h"

#include "ui/grids/gridtypes.h"

#include <QLineEdit>
#include <QListWidget>

class TDovGridView;
class TDovValueEditor;

class ORVANE_UI_GRIDS_EXPORT TDovValueListBox : public QListWidget
{
    Q_OBJECT
public:
    TDovValueListBox(TDovValueEditor *Editor, TDovGridView *Grid);

    TDovValueEditor *Editor() const { return FEditor; }
    int VisibleItems() const { return FVisibleItems; }
    int ItemHeight() const;
    // Sizes the list to its items, selects the editor's saved text and shows
    // the list under the editor.
    void PlaceAndShow();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;

private:
    TDovValueEditor *FEditor;
    TDovGridView *FGrid;
    int FVisibleItems = 0;
};

class ORVANE_UI_GRIDS_EXPORT TDovValueEditor : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDovValueEditor(TDovGridView *Grid);
    ~TDovValueEditor() override;

    TDovGridView *Grid() const { return FGrid; }
    TDovValueListBox *ListBox() const { return FListBox; }
    TDovEditType EditType() const { return FEditType; }
    QString SavedText() const { return FSavedText; }
    QString SearchText() const { return FSearchText; }
    // A click at Pos (the editor's coordinates): the first one into a cell
    // whose text is selected as shown keeps it selected, a later one puts
    // the caret there.
    void ClickAt(QPoint Pos);
    bool DroppedDown() const { return FDroppedDown; }
    bool InDialog() const { return FInDialog; }
    int ButtonWidth() const { return FButtonWidth; }
    bool HasButton() const;
    bool IsOverButton(int X) const;

    void ShowEditor(bool Focus);
    void HideEditor();
    void ApplyText();
    void ApplyIfModified();
    void RevertText();
    void UpdatePosition();
    void ButtonClick();
    void DropDown();
    void CloseUp(bool Accept);
    void SearchList();
    // Typed characters; true when the character was taken (dropped).
    bool KeyPress(QChar Key);
    // Keys before the line edit's own handling; true when consumed.
    bool KeyDown(int Key, Qt::KeyboardModifiers Modifiers);

protected:
    bool event(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    // The grid's pop-up menu, when it has one, in place of the text menu.
    void contextMenuEvent(QContextMenuEvent *Event) override;

private:
    bool GetEditorRect(QRect &R);
    void SetEditorBounds(const QRect &R);
    void ShowText(const QString &Text);
    void SetButtonLook(bool Hot, bool Pressed);

    TDovGridView *FGrid;
    TDovValueListBox *FListBox;
    int FButtonWidth;
    TDovEditType FEditType = etNone;
    QString FSavedText;
    QString FSearchText;
    bool FDroppedDown = false;
    bool FCloseOnButton = false;
    bool FButtonHot = false;
    bool FButtonPressed = false;
    bool FInDialog = false;
    bool FHiding = false;
    // The text is selected as the cell was shown and the user has neither
    // typed nor clicked into it yet: a click keeps it selected, so that
    // typing replaces it.
    bool FUntouched = false;
};
