/*
 * Sets up an HTML panel as a frameless tool window that shows without taking activation, and
 * passes a loss of focus on to the panel behind the editor. The editor given to the constructor is
 * both parent and FEditor, and must not be null.
 */
#include "ui/html/popupwindow.h"

#include "ui/colors/qtcolors.h"
#include "ui/html/inplaceeditor.h"

#include <QFocusEvent>

TDovPopupWindow::TDovPopupWindow(TDovInplaceExprEditor *Editor)
    : TDovCustomHTMLPanel(Editor), FEditor(Editor)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One line in the shadow colour round the window, two in its own inside.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // The frame line takes 1 pixel and these margins the other 2, together the FrameWidth of 3.
    setViewportMargins(FrameWidth - 1, FrameWidth - 1, FrameWidth - 1, FrameWidth - 1);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ColorToQColor(clBtnShadow));
    p.setColor(QPalette::Window, p.color(QPalette::Base));
    p.setColor(QPalette::Text, ColorToQColor(clWindowText));
    setPalette(p);
    setAutoFillBackground(true);
    THtmlText *text = HtmlText();
    text->SetHighlightColor(clWindowText);
    text->SetHighlightStyles({});
    text->SetHighlightLinks(true);
    resize(100, 100);
    hide();
}

void TDovPopupWindow::ShowAt(const QPoint &Position)
{
    move(Position);
    show();
}

// Deliberately empty: the popup keeps no scroll range, whatever the extent of its text.
void TDovPopupWindow::UpdateScrollRange(const QPoint &) {}

void TDovPopupWindow::focusOutEvent(QFocusEvent *Event)
{
    TDovCustomHTMLPanel::focusOutEvent(Event);
    if (FEditor->Panel())
        FEditor->Panel()->PopupExit();
}
