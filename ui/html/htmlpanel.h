// TDovCustomHTMLPanel: a scrolling, focusable window that shows one mini-HTML
// text and makes it interactive: the link under the mouse is highlighted and
// announced by its hint, a click or Enter reports the link's href, Tab and
// the arrow keys move a focus frame from link to link, a menu entry opens when
// the mouse rests on it, and embedded controls live in the panel.
#pragma once

#include "ui/html/export.h"
#include "ui/html/htmltext.h"

#include <QAbstractScrollArea>
#include <QKeySequence>
#include <functional>
#include <memory>

class QTimer;
class TDovInplaceExprEditor;

using TURLClickEvent =
    std::function<void(QObject *Sender, const QPoint &MousePos, const QString &URL)>;

class ORVANE_UI_HTML_EXPORT TDovCustomHTMLPanel : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TDovCustomHTMLPanel(QWidget *Owner = nullptr);
    ~TDovCustomHTMLPanel() override;

    THtmlText *HtmlText() const { return FHtmlText.get(); }

    // Lays the text out for the current width unless it is laid out.
    void EnsureLayout();
    // Lays the text out as it is set, on a canvas of the panel's font and
    // resolution, unless it is laid out.
    void LayoutText();

    QKeySequence DropDownKey = QKeySequence(Qt::ALT | Qt::Key_Down);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool HideFocusRect = false;
    bool CaptureFocus = false;
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    bool GetShowBorder() const { return FShowBorder; }
    void SetShowBorder(bool Value);

    TURLClickEvent OnURLClick;
    TControlEvent OnControlShow;
    std::function<void(QObject *Sender)> OnClick;

    const QString &HoverURL() const { return FHoverURL; }
    TTextBlock *HoverBlock() const { return FHoverBlock; }
    const TTextRect &HoverRect() const { return FHoverRect; }
    const QPoint &ClickPoint() const { return FClickPoint; }
    TTextBlock *FocusedBlock() const { return FFocusedBlock; }
    const QString &FocusedURL() const { return FFocusedURL; }
    const TTextRect &FocusRect() const { return FFocusRect; }
    const QPoint &TextExtent() const { return FTextExtent; }
    TDovInplaceExprEditor *Editor() const { return FEditor; }
    QTimer *HoverTimer() const { return FHoverTimer; }

    virtual TDovInplaceExprEditor *GetInplaceEditor();
    virtual void PopupURLClick(QObject *Sender, const QPoint &MousePos, const QString &URL);
    virtual void DoControlShow(QObject *Sender, QWidget *Control);
    // Ends an edit in the in-place editor; subclasses apply it or not by Accept.
    virtual void EndEdit(bool Accept, bool Hide);
    // Rebuilds the text after an edit.
    virtual void RefreshHtml() {}

    // Widens the editor and the focused link to the editor's text.
    void AdjustEditorWidth();
    void HideEditor();
    void PopupExit();
    // The editor lost the focus to a mouse click, which ends the edit and
    // may rebuild the text before the click arrives: the click is meant for
    // the link that was shown under the mouse.
    void EditEndedByClick() { FClickedLink = FHoverURL; }
    // Repaints a rectangle of the text.
    void InvalidateTextRect(const TTextRect &Rect);
    // The scroll positions.
    QPoint ScrollOffset() const;
    // Handles a key as the panel's keyboard navigation does; true when used.
    bool HandleKey(QKeyEvent *Event);
    // Draws the frame round the text; the popup draws its own.
    bool ShowsFocusRect() const { return !HideFocusRect && FFocusedBlock; }

protected:
    virtual void Paint(QPainter &Canvas);
    virtual void UpdateScrollRange(const QPoint &Extent);
    virtual void DoURLClick();
    virtual void TextChanged();

    void paintEvent(QPaintEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    bool focusNextPrevChild(bool Next) override;
    bool viewportEvent(QEvent *Event) override;

private:
    void TextInvalidated();
    void UpdateExtent();
    void MenuTimer();
    void TrackMouse(const QPoint &ClientPos, const QPoint &GlobalPos);
    // Makes the link of URL in the text as it is now the one under the mouse.
    void HoverLink(const QString &URL);
    void Click();
    void MoveFocus(bool Backward);
    void SetFocusedLink(TTextBlock *Block, const QString &URL, const TTextRect &Rect);
    TTextRect InflateClipped(const TTextRect &Rect, int Dx, int Dy) const;
    void UpdateFrame();

    std::unique_ptr<THtmlText> FHtmlText;
    TBorderStyle FBorderStyle = bsSingle;
    TColor FBorderColor = clWindow;
    bool FShowBorder = false;
    QString FHoverURL;
    QString FClickedLink;
    int FTextVersion = 0;
    TTextBlock *FHoverBlock = nullptr;
    TTextRect FHoverRect;
    QPoint FClickPoint;
    TTextBlock *FFocusedBlock = nullptr;
    QString FFocusedURL;
    TTextRect FFocusRect;
    TTextBlock *FMenuBlock = nullptr;
    QPoint FTextExtent;
    TDovInplaceExprEditor *FEditor = nullptr;
    QTimer *FHoverTimer = nullptr;
    bool FUpdatingExtent = false;
    bool FPressed = false;
};
