// A panel with a thin frame and a caption bar that can hold a close and an
// alignment glyph; it frames one pane or the editor area.
#pragma once

#include "ui/controls/export.h"

#include "rtl/objects/color.h"

#include <QWidget>

class ORVANE_UI_CONTROLS_EXPORT TDovFramedPanel : public QWidget
{
    Q_OBJECT
public:
    // The caption bar's height: 16 pixels for a line of up to 14 pixels,
    // taller with a taller font.
    int CaptionHeight() const;
    enum THotButton { hbNone = -1, hbClose = 1, hbAlign = 2 };

    explicit TDovFramedPanel(QWidget *Parent = nullptr);
    ~TDovFramedPanel() override;

    QString GetCaption() const { return FCaption; }
    void SetCaption(const QString &Value);
    TColor GetFrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value);
    bool GetActive() const { return FActive; }
    void SetActive(bool Value);
    bool GetShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    bool GetShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool Value);
    bool GetShowCloseButton() const { return FShowCloseButton; }
    void SetShowCloseButton(bool Value);
    bool GetShowAlignButton() const { return FShowAlignButton; }
    void SetShowAlignButton(bool Value);
    int GetHotButton() const { return FHotButton; }

    // The caption button at a point: hbClose, hbAlign or hbNone.
    int HitButton(const QPoint &Point) const;
    void InvalidateCaption();
    // No child, or the first child is hidden.
    bool IsEmpty() const;
    QRect CaptionRect() const;

protected:
    void changeEvent(QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    void UpdateClientRect();
    void SetHotButton(int Value);
    void PaintCaption(QPainter &Painter);

    QString FCaption;
    TColor FFrameColor = clBtnShadow;
    bool FActive = false;
    bool FShowCaption = true;
    bool FShowFrame = true;
    bool FShowCloseButton = true;
    bool FShowAlignButton = true;
    int FHotButton = hbNone;
};
