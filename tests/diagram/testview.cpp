/*
 * Puts named test shapes on a page and sets up a diagram with its recording view. The shape class
 * is registered before the view is attached, so a test can read shapes from streams without
 * further preparation.
 */
#include "testview.h"

#include "rtl/objects/classregistry.h"

void RegisterTestShape()
{
    // The static local makes the registration run once, however many diagrams are created.
    static const bool registered = [] {
        RegisterClass<TTestShape>();
        return true;
    }();
    Q_UNUSED(registered);
}

TViewedDiagram::TViewedDiagram()
{
    RegisterTestShape();
    Diagram.SetControl(&View);
}

TTestShape *TViewedDiagram::AddShape(TDiagramPage *Page, const TRect &Bounds,
                                     const QString &Caption)
{
    return AddTestShape(Diagram, Page, Bounds, Caption);
}

TTestShape *AddTestShape(TDiagram &Diagram, TDiagramPage *Page, const TRect &Bounds,
                         const QString &Caption)
{
    auto *shape = new TTestShape(&Diagram);
    shape->SetName(Diagram.GetUniqueName(QStringLiteral("obj")));
    shape->SetPage(Page);
    shape->SetBoundsRect(Bounds);
    shape->Caption = Caption;
    return shape;
}
