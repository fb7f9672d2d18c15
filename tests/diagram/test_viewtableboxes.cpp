// Table boxes and relationship lines in the real view: drawing a link
// between two boxes, lines that follow a dragged box, and the lines that go
// and come back with a deleted box.
#include "viewfixture.h"

#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"

#include <QAccessible>

namespace {

// A view over a small schema of two tables, with a box for each and the link callbacks set up. The
// tests start without a line and draw one themselves, so the line goes through the same mouse path
// as a user's.
class ViewTableBoxesTest : public ViewTest
{
protected:
    ViewTableBoxesTest()
    {
        AddTable(FSchema, QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")},
                 QStringLiteral("ID"));
        AddTable(FSchema, QStringLiteral("ORDERS"),
                 {QStringLiteral("ID"), QStringLiteral("CUST_ID")}, QStringLiteral("ID"));
        F.Diagram.SetDocument(&FSchema);
        // The boxes stand side by side with a gap from x = 180 to 260, where the line will run.
        FOrders = AddBox(QStringLiteral("ORDERS"), {40, 40, 180, 160});
        FCustomers = AddBox(QStringLiteral("CUSTOMERS"), {260, 40, 400, 160});
        // As the editor window does: only table boxes take part in a link,
        // and a drawn link becomes a relationship with its line.
        F.View.OnAcceptLinkObject = [](TDiagramControl *, TDiagramObject *Shape, bool &Accept) {
            Accept = qobject_cast<TDiagramTableView *>(Shape) != nullptr;
        };
        F.View.OnCreateLink = [this](TDiagramControl *View, TDiagramObject *Source,
                                     TDiagramObject *Destination) {
            auto *src = qobject_cast<TDiagramTableView *>(Source);
            auto *dest = qobject_cast<TDiagramTableView *>(Destination);
            // A link released over the empty page arrives with a null end. qobject_cast passes
            // null through, so no relationship and no line are made.
            if (!src || !dest)
                return;
            // CUST_ID is a column of ORDERS and not of CUSTOMERS, so the link has to be drawn from
            // ORDERS for the key to fit.
            TRelationship *link =
                AddForeignKey(FSchema, QStringLiteral("FK_LINK"), src->GetTableName(),
                              dest->GetTableName(), QStringLiteral("CUST_ID"));
            auto *line = new TDiagramRelation(&F.Diagram);
            line->SetRelationship(link);
            line->SetSrcTableView(src);
            line->SetDestTableView(dest);
            // The line gets its relationship and both ends before it goes in. Inserting it through
            // the view is what records the SInsert entry that the first test looks for.
            View->InsertObject(line, {0, 0}, false);
        };
    }
    ~ViewTableBoxesTest() override
    {
        // The order matters. FSchema belongs to this class and is destroyed before the base
        // fixture's F, so the view lets go of the diagram, the shapes tied to the schema are
        // cleared while it still exists, and the diagram then drops its pointer to it.
        F.View.SetDiagram(nullptr);
        F.Diagram.Clear();
        F.Diagram.SetDocument(nullptr);
    }
    // The box is owned by the diagram and put on the page directly, past the view's commands, so
    // it leaves no entry on the undo stack.
    TDiagramTableView *AddBox(const QString &Table, const TRect &Bounds)
    {
        auto *box = new TDiagramTableView(&F.Diagram);
        box->SetName(F.Diagram.GetUniqueName(QStringLiteral("obj")));
        box->SetTableName(Table);
        box->SetPage(F.Page);
        box->SetBoundsRect(Bounds);
        return box;
    }
    // Finds the first relationship line on the page, or null. Tests call it again after Undo or
    // Redo instead of keeping the pointer, since the line may have been deleted in between.
    TDiagramRelation *Line() const
    {
        for (int i = 0; i < F.Page->GetObjectCount(); ++i)
            if (auto *line = qobject_cast<TDiagramRelation *>(F.Page->GetObject(i)))
                return line;
        return nullptr;
    }
    // Finds a box by its component name, for use after an undone deletion, when FCustomers can no
    // longer be relied on.
    TDiagramTableView *Box(const QString &Name) const
    {
        return qobject_cast<TDiagramTableView *>(F.Diagram.FindComponent(Name));
    }
    // Draws a link from the middle of one box to the middle of the other.
    void DrawLink()
    {
        // Link mode ends with the drag, so it is switched on for each link drawn. The points are
        // the middles of the boxes: (40 + 180) / 2 = 110, (260 + 400) / 2 = 330 and (40 + 160) / 2
        // = 100.
        F.View.SetLinkMode(true, 306);
        Drag(F.At({110, 100}), F.At({330, 100}));
    }

    TDatabaseSchema FSchema;
    TDiagramTableView *FOrders;
    TDiagramTableView *FCustomers;
};

} // namespace

TEST_F(ViewTableBoxesTest, DrawingALinkBetweenTwoTableBoxes)
{
    DrawLink();
    EXPECT_FALSE(F.View.IsDrawingLink());
    TDiagramRelation *line = Line();
    // Asserted rather than expected, because the pointer is used right below.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetSrcTableView(), FOrders);
    EXPECT_EQ(line->GetDestTableView(), FCustomers);
    EXPECT_NE(line->GetRelationship(), nullptr);
    EXPECT_EQ(F.Page->GetUndoStack()->Strings(0), SInsert);
    // The line lies between the boxes and is hit there.
    const int y = (line->GetTop() + line->GetTop() + line->GetHeight()) / 2;
    EXPECT_GT(line->GetWidth(), 0);
    // x = 220 is halfway across the gap between the boxes and y is the middle of the line's
    // height, so neither box can take the hit.
    EXPECT_EQ(F.View.ObjectAt(F.At({220, y}).x(), F.At({220, y}).y()), line);
    KeepImage(F.View.viewport()->grab().toImage(), QStringLiteral("view-link.png"));
    // A link released over the empty page makes nothing.
    F.View.SetLinkMode(true, 306);
    Drag(F.At({110, 100}), F.At({220, 300}));
    // Two boxes and the first line; the second drag ended below the boxes, whose bottom edge is at
    // 160.
    EXPECT_EQ(F.Page->GetObjectCount(), 3);
}

TEST_F(ViewTableBoxesTest, LinesFollowADraggedBoxWithoutBeingSelected)
{
    DrawLink();
    TDiagramRelation *line = Line();
    ASSERT_NE(line, nullptr);
    const TRect before = line->GetBoundsRect();
    F.View.SelectObject(FCustomers, false);
    Drag(F.At({330, 100}), F.At({330, 200}));
    // The mouse went straight down by 100, so the top goes from 40 to 140 and the bottom from 160
    // to 260.
    EXPECT_EQ(FCustomers->GetBoundsRect(), (TRect{260, 140, 400, 260}));
    EXPECT_NE(line->GetBoundsRect(), before);
    // The line has moved only because its end did. It must not join the selection, or later
    // commands would act on it too.
    EXPECT_FALSE(line->GetFlag(TDiagramObject::flSelected));
    EXPECT_EQ(F.View.GetSelectionCount(), 1);
    // Undo puts the box back and the line follows it again.
    F.View.Undo();
    EXPECT_EQ(FCustomers->GetBoundsRect(), (TRect{260, 40, 400, 160}));
    EXPECT_EQ(Line()->GetBoundsRect(), before);
}

TEST_F(ViewTableBoxesTest, UndoOfADeletedBoxBringsItsLineBack)
{
    DrawLink();
    ASSERT_NE(Line(), nullptr);
    // Names are kept as strings because they outlast the deleted objects and identify what Undo
    // brings back.
    const QString lineName = Line()->GetName();
    const QString customers = FCustomers->GetName();
    F.View.SelectObject(FCustomers, false);
    F.View.DeleteSelection();
    EXPECT_EQ(Line(), nullptr);
    // The line goes along with the box although it was not selected, which leaves just the ORDERS
    // box.
    EXPECT_EQ(F.Page->GetObjectCount(), 1);
    F.View.Undo();
    ASSERT_NE(Box(customers), nullptr);
    ASSERT_NE(Line(), nullptr);
    EXPECT_EQ(Line()->GetName(), lineName);
    // The restored line has to be joined to the restored box, so it is compared with a fresh
    // lookup and not with the old pointer.
    EXPECT_EQ(Line()->GetDestTableView(), Box(customers));
    F.View.Redo();
    EXPECT_EQ(Line(), nullptr);
}

TEST_F(ViewTableBoxesTest, ScreenReadersSeeTheBoxesAndLinesByName)
{
    DrawLink();
    auto *note = new TDiagramTextBox(&F.Diagram);
    note->SetName(F.Diagram.GetUniqueName(QStringLiteral("obj")));
    // The text carries markup, while the name expected below is the plain sentence a reader should
    // speak.
    note->SetHTMLFormatting(true);
    note->SetText(QStringLiteral("Orders are <b>never</b> deleted"));
    note->SetPage(F.Page);
    note->SetBoundsRect({40, 200, 240, 240});
    F.View.SelectObject(FCustomers, false);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&F.View);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->role(), QAccessible::Canvas);
    // The shapes are the first children, in page order, so an index on the page serves as a child
    // index. The view may have further children after them.
    ASSERT_GE(view->childCount(), F.Page->GetObjectCount());
    const struct
    {
        TDiagramObject *Shape;
        QAccessible::Role Role;
        QString Name;
        bool Selected;
    } cases[] = {
        {FOrders, QAccessible::Grouping, QStringLiteral("ORDERS"), false},
        {FCustomers, QAccessible::Grouping, QStringLiteral("CUSTOMERS"), true},
        {Line(), QAccessible::Graphic, QStringLiteral("FK_LINK: ORDERS - CUSTOMERS"), false},
        {note, QAccessible::StaticText, QStringLiteral("Orders are never deleted"), false},
    };
    for (const auto &c : cases) {
        const int index = F.Page->IndexOfObject(c.Shape);
        QAccessibleInterface *shape = view->child(index);
        ASSERT_TRUE(shape) << index;
        EXPECT_EQ(shape->role(), c.Role) << index;
        EXPECT_EQ(shape->text(QAccessible::Name), c.Name);
        EXPECT_EQ(shape->state().selected, c.Selected) << index;
        EXPECT_EQ(view->indexOfChild(shape), index);
        // Its place on screen is where the box is drawn.
        const QRect onScreen = shape->rect();
        // The rectangle is in screen coordinates. Its centre is mapped back to the viewport and
        // must hit the same shape, which ties the reported place to the drawn one.
        const QPoint middle = F.View.viewport()->mapFromGlobal(onScreen.center());
        EXPECT_EQ(F.View.ObjectAt(middle.x(), middle.y()), c.Shape) << index;
    }
}

TEST_F(ViewTableBoxesTest, TextTooSmallToReadIsLeftOutWhenZoomedOut)
{
    DrawLink();
    // The names show at 100 %; zoomed out to where the text would be a few
    // pixels tall, renaming a table changes nothing on screen.
    const auto namesShow = [this](int Zoom) {
        F.Page->SetZoom(Zoom);
        const QImage before = F.View.viewport()->grab().toImage();
        // The table is renamed in the schema and in the box alike, so that the box still names an
        // existing table when the second picture is taken.
        FSchema.GetTableDefs()
            ->Find(QStringLiteral("CUSTOMERS"))
            ->SetName(QStringLiteral("CLIENTS"));
        FCustomers->SetTableName(QStringLiteral("CLIENTS"));
        const QImage after = F.View.viewport()->grab().toImage();
        // Both names are put back, or the next call would not find CUSTOMERS.
        FSchema.GetTableDefs()
            ->Find(QStringLiteral("CLIENTS"))
            ->SetName(QStringLiteral("CUSTOMERS"));
        FCustomers->SetTableName(QStringLiteral("CUSTOMERS"));
        return before != after;
    };
    EXPECT_TRUE(namesShow(100));
    EXPECT_TRUE(FCustomers->TextLegible());
    // At 20 % the pictures before and after the renaming must be equal, so the name is really not
    // drawn and TextLegible agrees with the screen.
    EXPECT_FALSE(namesShow(20));
    EXPECT_FALSE(FCustomers->TextLegible());
}
