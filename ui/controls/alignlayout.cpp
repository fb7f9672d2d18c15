#include "ui/controls/alignlayout.h"

#include <QWidget>

namespace {
constexpr const char *AlignProperty = "DovAlign";
}

TAlign GetControlAlign(const QWidget *Control)
{
    return TAlign(Control->property(AlignProperty).toInt());
}

bool IsVerticalAlign(TAlign Align)
{
    return Align != alLeft && Align != alRight;
}

void RealignParent(QWidget *Control)
{
    if (QWidget *parent = Control->parentWidget(); parent && parent->layout()) {
        parent->layout()->invalidate();
        parent->layout()->activate();
    }
}

void SetControlAlign(QWidget *Control, TAlign Align)
{
    Control->setProperty(AlignProperty, int(Align));
    QWidget *parent = Control->parentWidget();
    if (auto *layout = parent ? qobject_cast<TDovAlignLayout *>(parent->layout()) : nullptr;
        layout && layout->indexOf(Control) < 0)
        layout->addWidget(Control);
    RealignParent(Control);
}

TDovAlignLayout::TDovAlignLayout(QWidget *Parent) : QLayout(Parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

TDovAlignLayout::~TDovAlignLayout()
{
    qDeleteAll(FItems);
}

void TDovAlignLayout::AddControl(QWidget *Control, TAlign Align)
{
    Control->setProperty(AlignProperty, int(Align));
    addWidget(Control);
}

void TDovAlignLayout::addItem(QLayoutItem *Item)
{
    FItems.append(Item);
}

QLayoutItem *TDovAlignLayout::itemAt(int Index) const
{
    return Index >= 0 && Index < FItems.size() ? FItems.at(Index) : nullptr;
}

QLayoutItem *TDovAlignLayout::takeAt(int Index)
{
    return Index >= 0 && Index < FItems.size() ? FItems.takeAt(Index) : nullptr;
}

QSize TDovAlignLayout::sizeHint() const
{
    return QSize(100, 100);
}

void TDovAlignLayout::setGeometry(const QRect &Rect)
{
    QLayout::setGeometry(Rect);
    QRect rest = contentsRect();
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (QLayoutItem *item : FItems) {
            QWidget *control = item->widget();
            if (!control || control->isHidden() || GetControlAlign(control) != align)
                continue;
            const int height = control->height();
            const int width = control->width();
            switch (align) {
            case alTop:
                control->setGeometry(rest.left(), rest.top(), rest.width(), height);
                rest.setTop(rest.top() + height);
                break;
            case alBottom:
                control->setGeometry(rest.left(), rest.bottom() + 1 - height, rest.width(), height);
                rest.setBottom(rest.bottom() - height);
                break;
            case alLeft:
                control->setGeometry(rest.left(), rest.top(), width, rest.height());
                rest.setLeft(rest.left() + width);
                break;
            case alRight:
                control->setGeometry(rest.right() + 1 - width, rest.top(), width, rest.height());
                rest.setRight(rest.right() - width);
                break;
            default:
                control->setGeometry(rest);
                break;
            }
        }
    }
}
