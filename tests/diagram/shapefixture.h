// A schema bound to a viewed diagram with one page, and the steps the shape
// tests take: placing table views and relationship lines on the page.
#pragma once

#include "testview.h"

#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"

#include <QImage>
#include <gtest/gtest.h>

// Each test gets its own schema and diagram, joined in the constructor: the schema becomes the
// diagram's document, and the page "p" is added to the diagram and set on the view. AddView and
// AddLine put shapes on that page, taking their names from the diagram, and PaintPage renders it
// into an image. The destructor undoes the joining before the members themselves are destroyed.
class ShapeFixture : public ::testing::Test
{
protected:
    ShapeFixture()
    {
        FViewed.Diagram.SetDocument(&FSchema);
        FPage = FViewed.Diagram.AddPage(QStringLiteral("p"));
        FViewed.View.SetPage(FPage);
    }
    ~ShapeFixture() override
    {
        FViewed.Diagram.SetControl(nullptr);
        // The diagram is emptied while the schema is still its document, and only then lets go of
        // it.
        FViewed.Diagram.Clear();
        FViewed.Diagram.SetDocument(nullptr);
    }

    TDiagramTableView *AddView(const QString &TableName, const TRect &Bounds)
    {
        auto *view = new TDiagramTableView(&FViewed.Diagram);
        view->SetName(FViewed.Diagram.GetUniqueName(QStringLiteral("obj")));
        view->SetTableName(TableName);
        view->SetPage(FPage);
        view->SetBoundsRect(Bounds);
        return view;
    }

    TDiagramRelation *AddLine(TRelationship *Relationship, TDiagramTableView *Src,
                              TDiagramTableView *Dest, int MidPoint = -1)
    {
        auto *line = new TDiagramRelation(&FViewed.Diagram);
        line->SetName(FViewed.Diagram.GetUniqueName(QStringLiteral("obj")));
        line->SetRelationship(Relationship);
        line->SetSrcTableView(Src);
        line->SetDestTableView(Dest);
        line->SetPage(FPage);
        line->SetMidPoint(MidPoint);
        // The layout is computed last, once the relationship, both ends, the page and the mid
        // point are set.
        line->UpdateLayout(nullptr);
        return line;
    }

    // The page painted as the view shows it, on white.
    QImage PaintPage(int Width, int Height)
    {
        QImage image(Width, Height, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so without the fill the unpainted parts would
        // be random.
        image.fill(Qt::white);
        QPainter painter(&image);
        FPage->Paint(&painter, false);
        return image;
    }

    TDatabaseSchema FSchema;
    TViewedDiagram FViewed;
    TDiagramPage *FPage;
};
