// TDovPopupWindow: the drop-down of an in-place editor, an HTML panel in a
// window of its own that never takes the focus and never scrolls.
#pragma once

#include "ui/html/htmlpanel.h"

class ORVANE_UI_HTML_EXPORT TDovPopupWindow : public TDovCustomHTMLPanel
{
    Q_OBJECT
public:
    explicit TDovPopupWindow(TDovInplaceExprEditor *Editor);

    TDovInplaceExprEditor *Editor() const { return FEditor; }
    // Shows the window at a screen position without activating it.
    void ShowAt(const QPoint &Position);
    // Frame width on each side of the text.
    static constexpr int FrameWidth = 3;

protected:
    void UpdateScrollRange(const QPoint &Extent) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    TDovInplaceExprEditor *FEditor;
};
