// Edge alignment of child controls: a control aligned to an edge keeps its
// height (top, bottom) or width (left, right) and takes the rest of the
// remaining area's length; client-aligned controls fill what remains.
#pragma once

#include "ui/controls/export.h"

#include <QLayout>
#include <QList>

class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The alignment of a control inside its parent (alNone unless set).
ORVANE_UI_CONTROLS_EXPORT TAlign GetControlAlign(const QWidget *Control);
// Sets the alignment and re-aligns the parent's controls.
ORVANE_UI_CONTROLS_EXPORT void SetControlAlign(QWidget *Control, TAlign Align);
// Whether the alignment runs along the top or bottom edge (or none at all),
// so that the control's size that counts is its height.
ORVANE_UI_CONTROLS_EXPORT bool IsVerticalAlign(TAlign Align);
// The size along its edge that an aligned control asks for: its own size,
// unless the layout squeezed it to keep room for the client area.
ORVANE_UI_CONTROLS_EXPORT int GetAlignedSize(const QWidget *Control);
// Re-aligns the controls of the widget's parent (when it lays them out by alignment).
ORVANE_UI_CONTROLS_EXPORT void RealignParent(QWidget *Control);

// The layout that places a widget's children by their alignment, in the
// order top, bottom, left, right, client, each in the order of adding. When
// there is a client control, the edge controls give way so that it keeps at
// least half of the area's width and height (and its minimum size); each
// edge control gets its asked size back when the area grows again.
class ORVANE_UI_CONTROLS_EXPORT TDovAlignLayout : public QLayout
{
    Q_OBJECT
public:
    explicit TDovAlignLayout(QWidget *Parent = nullptr);
    ~TDovAlignLayout() override;

    void AddControl(QWidget *Control, TAlign Align);

    void addItem(QLayoutItem *Item) override;
    int count() const override { return int(FItems.size()); }
    QLayoutItem *itemAt(int Index) const override;
    QLayoutItem *takeAt(int Index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override { return QSize(0, 0); }
    void setGeometry(const QRect &Rect) override;

private:
    QList<QLayoutItem *> FItems;
};
