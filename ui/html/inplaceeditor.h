// The in-place expression editor that an HTML panel lays over its focused
// link, with a drop-down button that opens a popup HTML panel below it.
#pragma once

#include "ui/html/export.h"
#include "ui/html/htmltext.h"

#include <QLineEdit>
#include <QPointer>

class TDovCustomHTMLPanel;
class TDovInplaceExprEditor;
class TDovPopupWindow;

// The drop-down arrow at the editor's right edge.
class ORVANE_UI_HTML_EXPORT TDovEditButton : public QWidget
{
    Q_OBJECT
public:
    explicit TDovEditButton(TDovInplaceExprEditor *Editor);

    bool MouseInside = false;
    bool Pressed = false;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    TDovInplaceExprEditor *FEditor;
};

class ORVANE_UI_HTML_EXPORT TDovInplaceExprEditor : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDovInplaceExprEditor(QWidget *Panel);

    TDovCustomHTMLPanel *Panel() const { return FPanel; }
    TDovEditButton *Button() const { return FButton; }
    // The drop-down window, created on first use.
    TDovPopupWindow *Popup();
    const QString &DropDownHtml() const { return FDropDownHtml; }
    QWidget *SavedActiveWindow() const { return FSavedActiveWindow; }

    // Shows the editor over a rectangle of the panel's text.
    void Move(const TTextRect &Rect);
    void InternalMove(const TTextRect &Rect, bool Redraw);
    void Hide();
    void SetDropDownHtml(const QString &S);
    void DropDown();
    void CloseUp();
    void ToggleDropDown();
    bool IsDroppedDown() const;
    void UpdatePopup();
    void UpdateButton();
    void UpdateEditRect();
    void Invalidate();
    void SetFocus();
    bool IsEditorVisible() const { return isVisible(); }

protected:
    virtual TDovPopupWindow *CreatePopupWindow();

    void keyPressEvent(QKeyEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;

private:
    TDovCustomHTMLPanel *FPanel = nullptr;
    TDovEditButton *FButton;
    TDovPopupWindow *FPopup = nullptr;
    QPointer<QWidget> FSavedActiveWindow;
    QString FDropDownHtml;
};

// Where a drop-down of Size goes for an editor at Editor (both in screen
// coordinates) on a screen area: below the editor with the right edges
// together, above it when it would leave the screen at the bottom, moved
// left to end at the screen's right edge, and never beyond the screen's left
// or top edge.
ORVANE_UI_HTML_EXPORT QPoint DropDownPosition(const QRect &Editor, const QSize &Size,
                                              const QRect &Screen);
