// The view's editing half: mouse and key sequences through the real view,
// and every command with its undo caption, undone and redone.
#include "viewfixture.h"

#include "diagram/document/font.h"

#include <QImage>

namespace {

// Adds one helper to the base fixture, so that a single comparison can cover the rectangles of
// several shapes.
class ViewEditingTest : public ViewTest
{
protected:
    // The result follows the order of Shapes, not the order on the page, so an expected list has
    // to name its rectangles in the order the shapes are passed.
    QList<TRect> Bounds(const QList<TTestShape *> &Shapes) const
    {
        QList<TRect> bounds;
        for (const TTestShape *shape : Shapes)
            bounds.append(shape->GetBoundsRect());
        return bounds;
    }
};

} // namespace

TEST_F(ViewEditingTest, ClickWithoutDragSelectsAndClicksTheShape)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    Click(F.At({130, 120}));
    EXPECT_EQ(F.View.GetSelectedObject(), a);
    // The shape is told the click in its own coordinates: (130, 120) less its corner (100, 100)
    // gives (30, 20).
    EXPECT_EQ(a->Clicks, QList<QPoint>({QPoint(30, 20)}));
    // Selecting is not an edit, so the undo stack stays empty.
    EXPECT_EQ(F.Page->GetUndoStack()->Count(), 0);
    EXPECT_EQ(F.View.GetDragState(), dsIdle);
    EXPECT_EQ(F.View.GetDragPart(), -1);
    // A click on the empty page clears the selection.
    Click(F.At({400, 300}));
    EXPECT_EQ(F.View.GetSelectionCount(), 0);
}

TEST_F(ViewEditingTest, LockedShapesAreSelectedOnlyByTheRightButton)
{
    TTestShape *locked = F.AddShape({100, 100, 200, 150});
    locked->SetLocked(true);
    Click(F.At({130, 120}));
    EXPECT_EQ(F.View.GetSelectionCount(), 0);
    // The right button gets through the lock at the same point where the left click has just
    // selected nothing.
    Click(F.At({130, 120}), {}, Qt::RightButton);
    EXPECT_EQ(F.View.GetSelectedObject(), locked);
}

TEST_F(ViewEditingTest, RubberBandSelectsAndWithShiftToggles)
{
    TTestShape *a = F.AddShape({20, 20, 60, 60});
    TTestShape *b = F.AddShape({80, 20, 120, 60});
    TTestShape *c = F.AddShape({200, 20, 240, 60});
    // The band runs from x = 10 to 130 and so holds a and b, while c starts at 200.
    Drag(F.At({10, 10}), F.At({130, 70}));
    EXPECT_EQ(F.View.GetSelectionCount(), 2);
    EXPECT_TRUE(a->GetFlag(TDiagramObject::flSelected));
    EXPECT_TRUE(b->GetFlag(TDiagramObject::flSelected));
    // With Shift the shapes inside are toggled.
    Drag(F.At({70, 10}), F.At({250, 70}), Qt::ShiftModifier);
    // The band now starts at x = 70. a ends at 60, lies outside and keeps its state; b was
    // selected and drops out; c was not and comes in.
    EXPECT_TRUE(a->GetFlag(TDiagramObject::flSelected));
    EXPECT_FALSE(b->GetFlag(TDiagramObject::flSelected));
    EXPECT_TRUE(c->GetFlag(TDiagramObject::flSelected));
    // Without it the band replaces the selection.
    Drag(F.At({190, 10}), F.At({250, 70}));
    EXPECT_EQ(F.View.GetSelectionCount(), 1);
    EXPECT_EQ(F.View.GetSelected(0), c);
    EXPECT_EQ(F.Page->GetUndoStack()->Count(), 0);
}

TEST_F(ViewEditingTest, DraggingMovesTheSelectionAsOneUndoEntry)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    TTestShape *b = F.AddShape({220, 100, 260, 150});
    F.View.SelectObject(a, false);
    F.View.SelectObject(b, true);
    // The mouse goes down inside a and travels by (40, 30). b is not under the mouse but moves by
    // the same amount because it is selected: its left edge goes from 220 to 260.
    Drag(F.At({150, 120}), F.At({190, 150}));
    EXPECT_EQ(Bounds({a, b}), QList<TRect>({{140, 130, 240, 180}, {260, 130, 300, 180}}));
    // Two shapes moved, yet one entry is expected, so a single Undo has to bring both back. The
    // count is asserted because the caption of entry 0 is read next.
    ASSERT_EQ(F.Page->GetUndoStack()->Count(), 1);
    EXPECT_EQ(Caption(0), SMoveResize);
    EXPECT_TRUE(F.Diagram.GetModified());
    EXPECT_EQ(F.View.GetSelectionCount(), 2);
    // The dragging mark must be gone once the drag is committed.
    EXPECT_FALSE(a->GetFlag(TDiagramObject::flDragging));
    F.View.Undo();
    EXPECT_EQ(Bounds({a, b}), QList<TRect>({{100, 100, 200, 150}, {220, 100, 260, 150}}));
    F.View.Redo();
    EXPECT_EQ(Bounds({a, b}), QList<TRect>({{140, 130, 240, 180}, {260, 130, 300, 180}}));
}

TEST_F(ViewEditingTest, DraggingAHandleResizesTheShape)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    F.View.SelectObject(a, false);
    // The bottom-right handle square lies just outside the corner.
    Drag(F.At({200, 150}) + QPoint(3, 3), F.At({240, 170}) + QPoint(3, 3));
    // The 3 pixels are in both end points and cancel out, so the corner moves by (40, 20): 200 +
    // 40 = 240 and 150 + 20 = 170. The top-left corner stays put.
    EXPECT_EQ(a->GetBoundsRect(), (TRect{100, 100, 240, 170}));
    EXPECT_EQ(Caption(0), SMoveResize);
}

TEST_F(ViewEditingTest, EscapeDuringAMoveLeavesEverythingWhereItWas)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    F.View.SelectObject(a, false);
    Press(F.At({150, 120}));
    Move(F.At({170, 130}));
    Move(F.At({190, 140}));
    // The move has to be under way before Esc is pressed, or the rest of the test would cancel
    // nothing.
    EXPECT_EQ(F.View.GetDragState(), dsMoveResize);
    Key(Qt::Key_Escape);
    EXPECT_EQ(F.View.GetDragState(), dsIdle);
    // The button still comes up after Esc has ended the drag. This late release must not commit
    // the abandoned move or leave an undo entry.
    Release(F.At({190, 140}));
    EXPECT_EQ(a->GetBoundsRect(), (TRect{100, 100, 200, 150}));
    EXPECT_EQ(F.Page->GetUndoStack()->Count(), 0);
    EXPECT_FALSE(a->GetFlag(TDiagramObject::flDragging));
}

TEST_F(ViewEditingTest, CtrlArrowsMoveAndShiftArrowsResizeThenUndo)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    TTestShape *b = F.AddShape({300, 100, 340, 150});
    F.View.SelectAll();
    // One key press moves the selection by 4 units, so both left edges go from 100 and 300 to 104
    // and 304.
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Bounds({a, b}), QList<TRect>({{104, 100, 204, 150}, {304, 100, 344, 150}}));
    ASSERT_EQ(F.Page->GetUndoStack()->Count(), 1);
    EXPECT_EQ(Caption(0), SMoveResize);
    // Down and Up cancel out and Left takes back the first Right, so a is home again, but with
    // four entries on the stack.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(a->GetBoundsRect(), (TRect{100, 100, 200, 150}));
    // Selecting a shape that is already selected keeps the others.
    F.View.SelectObject(a, false);
    EXPECT_EQ(F.View.GetSelectionCount(), 2);
    // As just shown, a plain SelectObject on a selected shape would leave b in the selection, and
    // the resizing below would then change b too.
    F.View.ClearSelection();
    F.View.SelectObject(a, false);
    // With Shift the same step of 4 goes to the right and bottom edges, 200 to 204 and 150 to 154,
    // and the top-left corner does not move.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(a->GetBoundsRect(), (TRect{100, 100, 204, 154}));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(a->GetBoundsRect(), (TRect{100, 100, 200, 150}));
    // Key presses are not merged: four moves and four resizes make eight entries, even where they
    // cancel out.
    EXPECT_EQ(F.Page->GetUndoStack()->Count(), 8);
    // Five steps back take away the four resizes and the Ctrl+Left. Right, Down and Up remain,
    // which puts a at 104, 100 with 8 - 5 = 3 entries left to undo.
    for (int i = 0; i < 5; ++i)
        F.View.Undo();
    EXPECT_EQ(a->GetBoundsRect(), (TRect{104, 100, 204, 150}));
    EXPECT_EQ(F.View.GetUndoCount(), 3);
    EXPECT_EQ(F.View.GetRedoCount(), 5);
    // Undo leaves nothing selected, so a test that goes on with selection commands has to select
    // again.
    EXPECT_FALSE(F.View.GetSelectionCount() > 0);
}

TEST_F(ViewEditingTest, ArrowsSelectTheNearestShapeInTheirDirection)
{
    TTestShape *start = F.AddShape({200, 200, 240, 240});
    TTestShape *right = F.AddShape({300, 260, 340, 300});
    TTestShape *rightNear = F.AddShape({290, 200, 330, 240});
    TTestShape *up = F.AddShape({190, 50, 230, 90});
    TTestShape *locked = F.AddShape({210, 120, 250, 160});
    // The locked shape lies between start and up. Measured as in the sums below it would win the
    // way up with (200 - 120) + 10 / 3 = 83 against 153, so the test fails if locked shapes are
    // not passed over.
    locked->SetLocked(true);
    F.View.SelectObject(start, false);
    // Right: (300 - 200) + 60 / 3 = 120 against (290 - 200) + 0 = 90.
    EXPECT_EQ(F.View.FindNearest(start->GetBoundsRect(), 2), rightNear);
    Key(Qt::Key_Right);
    EXPECT_EQ(F.View.GetSelectedObject(), rightNear);
    Key(Qt::Key_Left);
    EXPECT_EQ(F.View.GetSelectedObject(), start);
    Key(Qt::Key_Up);
    EXPECT_EQ(F.View.GetSelectedObject(), up);
    // Nothing lies above this shape, so the key leaves the selection as it is instead of clearing
    // it.
    Key(Qt::Key_Up);
    EXPECT_EQ(F.View.GetSelectedObject(), up);
    // Down: (200 - 50) + 10 / 3 = 153 beats (200 - 50) + 100 / 3 = 183 and 246.
    Key(Qt::Key_Down);
    EXPECT_EQ(F.View.GetSelectedObject(), start);
    EXPECT_NE(F.View.GetSelectedObject(), right);
}

TEST_F(ViewEditingTest, KeysZoomAndScrollByHalfAPage)
{
    // The zoom goes in steps of ten: one plus gives 110, then two minuses lead over 100 to 90.
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(F.Page->GetZoom(), 110);
    Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(F.Page->GetZoom(), 90);
    // The zoom is put back first, because the scroll positions expected below are those at 100 %.
    F.Page->SetZoom(100);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(0, 528));
    // Shift turns the same key sideways: y stays at 528 while x goes from 0 to 408.
    Key(Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(408, 528));
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(0, 0));
    int doubleClicks = 0;
    F.View.OnDblClick = [&](TDiagramControl *) { ++doubleClicks; };
    // Return raises the same callback as a double click, without any mouse event.
    Key(Qt::Key_Return);
    EXPECT_EQ(doubleClicks, 1);
}

TEST_F(ViewEditingTest, CtrlDragScrollsByHand)
{
    F.View.ScrollTo(200, 200);
    // The points are given directly rather than through F.At, since the page itself moves under
    // the mouse during this drag.
    Press(QPoint(200, 200), Qt::ControlModifier);
    EXPECT_EQ(F.View.GetDragState(), dsHandScroll);
    Move(QPoint(150, 120), Qt::LeftButton, Qt::ControlModifier);
    // The page follows the hand, so the scroll position changes against the mouse: the mouse went
    // by (-50, -80), giving 200 + 50 = 250 and 200 + 80 = 280.
    EXPECT_EQ(F.View.GetScrollPos(), QPoint(250, 280));
    Release(QPoint(150, 120), Qt::ControlModifier);
    EXPECT_EQ(F.View.GetDragState(), dsIdle);
}

TEST_F(ViewEditingTest, LinkDrawingBetweenTwoShapesEndsInTheCallback)
{
    TTestShape *a = F.AddShape({20, 20, 80, 80});
    TTestShape *b = F.AddShape({200, 20, 260, 80});
    F.View.SetLinkMode(true, 306);
    EXPECT_TRUE(F.View.IsDrawingLink());
    // The drag runs from inside a to inside b. Link mode ends with it, which is why the mode is
    // set again before the next attempt.
    Drag(F.At({50, 50}), F.At({230, 50}));
    ASSERT_EQ(F.Links.size(), 1);
    EXPECT_EQ(F.Links[0].first, a);
    EXPECT_EQ(F.Links[0].second, b);
    EXPECT_FALSE(F.View.IsDrawingLink());
    // Released over nothing, or abandoned with Esc: none, none.
    F.View.SetLinkMode(true, 306);
    Drag(F.At({50, 50}), F.At({150, 150}));
    F.View.SetLinkMode(true, 306);
    Key(Qt::Key_Escape);
    // The two failed attempts reach the callback as well, with null for a missing shape, so a
    // handler has to cope with null ends.
    ASSERT_EQ(F.Links.size(), 3);
    EXPECT_EQ(F.Links[1].first, nullptr);
    EXPECT_EQ(F.Links[2].second, nullptr);
    EXPECT_FALSE(F.View.IsDrawingLink());
    // A shape the handler refuses starts no link.
    F.View.OnAcceptLinkObject = [](TDiagramControl *, TDiagramObject *, bool &) {};
    // The handler leaves Accept untouched and the shape still counts as refused: a handler must
    // set it to true to let a shape in.
    F.View.SetLinkMode(true, 306);
    Drag(F.At({50, 50}), F.At({230, 50}));
    EXPECT_EQ(F.Links.last().first, nullptr);
}

TEST_F(ViewEditingTest, ZOrderCommandsKeepTheSelectedShapesInTheirOrder)
{
    // The captions are the digits 0 to 4 in the order of insertion, so the stacking can be
    // compared as a short string.
    QList<TTestShape *> shapes;
    for (int i = 0; i < 5; ++i)
        shapes.append(F.AddShape({10 + i * 50, 10, 50 + i * 50, 50}, QString::number(i)));
    // Reads the captions from index 0, the bottom of the stack, up to the top.
    auto order = [&] {
        QString text;
        for (int i = 0; i < F.Page->GetObjectCount(); ++i)
            text += qobject_cast<TTestShape *>(F.Page->GetObject(i))->Caption;
        return text;
    };
    F.View.SelectObject(shapes[2], false);
    F.View.SelectObject(shapes[4], true);
    // The first argument chooses the direction, true for the back, and the second whether to go a
    // single step. 2 and 4 arrive at the bottom together and 2 stays below 4.
    F.View.ChangeZOrder(true, false); // send to back
    EXPECT_EQ(order(), "24013");
    F.View.ChangeZOrder(false, false); // bring to front
    EXPECT_EQ(order(), "01324");
    // From 01324 both selected shapes pass the 3: 2 goes below it, and so does 4, which gives
    // 01243.
    F.View.ChangeZOrder(true, true); // send backward
    EXPECT_EQ(order(), "01243");
    F.View.ChangeZOrder(true, true);
    EXPECT_EQ(order(), "02413");
    F.View.ChangeZOrder(true, true);
    EXPECT_EQ(order(), "24013");
    F.View.ChangeZOrder(true, true); // 2 is at the bottom and 4 does not pass it
    EXPECT_EQ(order(), "24013");
    // Both shapes go up past the 0, so 24013 becomes 02413 and their own order is kept.
    F.View.ChangeZOrder(false, true); // bring forward
    EXPECT_EQ(order(), "02413");
    EXPECT_TRUE(F.Diagram.GetModified());
    // Changing the stacking marks the document as modified but leaves no undo entry.
    EXPECT_EQ(F.Page->GetUndoStack()->Count(), 0);
}

TEST_F(ViewEditingTest, AlignAndSameSizeOverTheAlignableShapes)
{
    // a starts left of the page's origin, so aligning to the left has to take b to x = -1 and not
    // stop at 0.
    TTestShape *a = F.AddShape({-1, 10, 49, 40});
    TTestShape *b = F.AddShape({50, 100, 150, 180});
    TTestShape *line = F.AddShape({300, 300, 340, 340});
    // line reaches furthest to the right and down. If it counted, kinds 1 and 3 would align to 340
    // instead of 150 and 180.
    line->Alignable = false;
    // The lock does not keep b out: kinds 0 and 2 still move it.
    b->SetLocked(true);
    F.View.SelectAll();
    const struct
    {
        // Kinds 0 to 3 line up the left, right, top and bottom edges. Kinds 4 and 5 give the
        // greatest width and height: a grows from 50 to 100 wide, so its right edge is -1 + 100 =
        // 99, and from 30 to 80 high, so its bottom is 10 + 80 = 90.
        int Kind;
        QList<TRect> Expected;
    } cases[] = {
        {0, {{-1, 10, 49, 40}, {-1, 100, 99, 180}}},
        {1, {{100, 10, 150, 40}, {50, 100, 150, 180}}},
        {2, {{-1, 10, 49, 40}, {50, 10, 150, 90}}},
        {3, {{-1, 150, 49, 180}, {50, 100, 150, 180}}},
        {4, {{-1, 10, 99, 40}, {50, 100, 150, 180}}},
        {5, {{-1, 10, 49, 90}, {50, 100, 150, 180}}},
    };
    for (const auto &c : cases) {
        F.View.AlignSelection(c.Kind);
        EXPECT_EQ(Bounds({a, b}), c.Expected) << c.Kind;
        EXPECT_EQ(line->GetBoundsRect(), (TRect{300, 300, 340, 340}));
        EXPECT_EQ(Caption(F.Page->GetUndoStack()->GetCurrent()), SAlign);
        F.View.Undo();
        EXPECT_EQ(Bounds({a, b}), QList<TRect>({{-1, 10, 49, 40}, {50, 100, 150, 180}})) << c.Kind;
        F.View.Redo();
        EXPECT_EQ(Bounds({a, b}), c.Expected) << c.Kind;
        // This second Undo restores the starting layout, from which the next kind's expected
        // rectangles are worked out. The selection is then made anew because Undo empties it.
        F.View.Undo();
        F.View.SelectAll();
    }
}

TEST_F(ViewEditingTest, PropertyCommandsRecordTheirCaptionsAndUndo)
{
    TTestShape *a = F.AddShape({10, 10, 60, 60});
    TTestShape *b = F.AddShape({100, 10, 160, 60});
    TFont font;
    font.SetName(QStringLiteral("Liberation Serif"));
    font.SetSize(14);
    const struct
    {
        QString Caption;
        std::function<void()> Command;
        // Boils the property down to a string, so that colours, fonts and flags go through the
        // same comparisons.
        std::function<QString(TTestShape *)> State;
    } cases[] = {
        {SColorChanged, [&] { F.View.SetSelectionColor(clYellow); },
         [](TTestShape *S) { return QString::number(S->GetColor()); }},
        {SBorderColorChanged, [&] { F.View.SetSelectionBorderColor(clRed); },
         [](TTestShape *S) { return QString::number(S->GetBorderColor()); }},
        {SFontChanged, [&] { F.View.SetSelectionFont(&font); },
         [](TTestShape *S) {
             // Name and size are joined so that Undo has to restore both of them.
             return S->GetFont()->GetName() + QString::number(S->GetFont()->GetSize());
         }},
        {SFontChanged, [&] { F.View.SetSelectionFontColor(clBlue); },
         [](TTestShape *S) { return QString::number(S->GetFont()->GetColor()); }},
        {STextAlignmentChanged, [&] { F.View.SetSelectionAlignment(TDiagramObject::taCenter); },
         [](TTestShape *S) { return QString::number(S->GetAlignment()); }},
        {SExpand, [&] { F.View.ExpandSelection(true); },
         [](TTestShape *S) { return QString::number(S->Expanded); }},
    };
    for (const auto &c : cases) {
        // Needed in each pass, since the Undo of the pass before has emptied the selection.
        F.View.SelectAll();
        const QString before = c.State(a) + c.State(b);
        c.Command();
        const QString after = c.State(a) + c.State(b);
        // Guards the undo check: a command that did nothing would otherwise pass it by leaving the
        // state as it was.
        EXPECT_NE(after, before) << c.Caption.toStdString();
        EXPECT_EQ(Caption(F.Page->GetUndoStack()->GetCurrent()), c.Caption);
        F.View.Undo();
        EXPECT_EQ(c.State(a) + c.State(b), before) << c.Caption.toStdString();
        F.View.Redo();
        EXPECT_EQ(c.State(a) + c.State(b), after) << c.Caption.toStdString();
    }
    // The last pass ended with a Redo that left the shapes expanded, so collapsing them is a real
    // change here.
    F.View.SelectAll();
    F.View.ExpandSelection(false);
    EXPECT_EQ(Caption(F.Page->GetUndoStack()->GetCurrent()), SCollapse);
    EXPECT_FALSE(a->Expanded);
}

TEST_F(ViewEditingTest, InsertAndDeleteAreUndoneAndRedone)
{
    // The shape has an owner but no page and no name yet. InsertObject supplies both, as checked
    // below.
    auto *shape = new TTestShape(&F.Diagram);
    shape->Caption = QStringLiteral("new");
    F.View.InsertObject(shape, {40, 60}, true);
    EXPECT_FALSE(shape->GetName().isEmpty());
    EXPECT_EQ(shape->GetPage(), F.Page);
    // The new shape comes out 100 by 100: 40 + 100 = 140 and 60 + 100 = 160.
    EXPECT_EQ(shape->GetBoundsRect(), (TRect{40, 60, 140, 160}));
    EXPECT_EQ(F.View.GetSelectedObject(), shape);
    EXPECT_EQ(Caption(0), SInsert);
    // The name is kept because the redone shape is looked up by it; the pointer is not used after
    // the Undo.
    const QString name = shape->GetName();
    F.View.Undo();
    EXPECT_EQ(F.Page->GetObjectCount(), 0);
    F.View.Redo();
    ASSERT_EQ(F.Page->GetObjectCount(), 1);
    EXPECT_EQ(F.Page->GetObject(0)->GetName(), name);

    // AddShape goes past the view and records nothing, so the deletion below becomes entry 1,
    // right after the insertion.
    const QString other = F.AddShape({200, 200, 240, 240}, QStringLiteral("other"))->GetName();
    F.View.SelectAll();
    F.View.DeleteSelection();
    EXPECT_EQ(F.Page->GetObjectCount(), 0);
    EXPECT_EQ(F.View.GetSelectionCount(), 0);
    EXPECT_EQ(Caption(1), SDelete);
    F.View.Undo();
    // The shapes come back in their old order on the page as well.
    EXPECT_EQ(F.Names(), QStringList({name, other}));
    F.View.Redo();
    EXPECT_EQ(F.Page->GetObjectCount(), 0);
}

TEST_F(ViewEditingTest, PropertyUndoCollectsIntoOneEntry)
{
    TTestShape *a = F.AddShape({10, 10, 60, 60});
    F.View.BeginPropertyUndo(QStringLiteral("Properties"));
    // The state has to be recorded before the change: SetLeft below records nothing by itself, and
    // Undo can return to 10 only because it was saved here.
    F.View.RecordUndo(a, ukModify);
    F.View.SetSelectionColor(clRed); // begins no entry while locked
    a->SetLeft(30);
    F.View.EndPropertyUndo();
    ASSERT_EQ(F.Page->GetUndoStack()->Count(), 1);
    F.View.Undo();
    EXPECT_EQ(a->GetLeft(), 10);
    // Records a shape that is already on the page as just inserted, so undoing the entry takes it
    // off again.
    F.View.BeginUndoAction(SInsert, a, ukInsert);
    // The count stays at 1 because the new entry takes the place of the one undone above.
    EXPECT_EQ(F.Page->GetUndoStack()->Count(), 1);
    F.View.Undo();
    EXPECT_EQ(F.Page->GetObjectCount(), 0);
}

TEST_F(ViewEditingTest, ReadOnlyViewNeitherSelectsNorDrags)
{
    TTestShape *a = F.AddShape({100, 100, 200, 150});
    F.View.SelectObject(a, false);
    F.View.SetReadOnly(true);
    // Turning on read-only drops a selection made earlier.
    EXPECT_EQ(F.View.GetSelectionCount(), 0);
    // The same drag moves the shape by (40, 30) in an editable view.
    Drag(F.At({150, 120}), F.At({190, 150}));
    EXPECT_EQ(a->GetBoundsRect(), (TRect{100, 100, 200, 150}));
    EXPECT_EQ(F.View.GetSelectionCount(), 0);
}

TEST_F(ViewEditingTest, PrintPreviewClicksToggleSheets)
{
    F.AddShape({100, 100, 200, 150});
    F.View.SetPrePrint(true);
    EXPECT_TRUE(F.Page->GetSheetFlag(0, 0));
    // The point is clear of the shape, which starts at (100, 100), and lies on the first sheet. In
    // the preview the click switches that sheet off and selects nothing.
    Click(F.At({4, 4}));
    EXPECT_FALSE(F.Page->GetSheetFlag(0, 0));
    EXPECT_EQ(F.View.GetSelectionCount(), 0);
}
