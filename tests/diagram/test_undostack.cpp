// The page undo stack: entries, the limit, snapshots and their application.
#include "testview.h"

#include "diagram/document/undostack.h"

#include <gtest/gtest.h>

namespace {

// Fixture with one page shown in a view and that page's undo stack. Tests open an entry with
// BeginAction, let shapes add snapshots to it or add them by hand, then step with Undo and Redo.
// Undoing an insert or redoing a delete frees the shape, so tests keep its name and look it up
// again through Find, which gives null when it is gone.
class UndoStackTest : public ::testing::Test
{
protected:
    UndoStackTest()
        : FPage(FViewed.Diagram.AddPage(QStringLiteral("p"))), FStack(FPage->GetUndoStack())
    {
        FViewed.View.SetPage(FPage);
    }
    TTestShape *Find(const QString &Name) const
    {
        return qobject_cast<TTestShape *>(FViewed.Diagram.FindComponent(Name));
    }

    TViewedDiagram FViewed;
    // Must stay ahead of FStack, whose initialiser asks this page for its stack.
    TDiagramPage *FPage;
    TUndoStack *FStack;
};

} // namespace

TEST_F(UndoStackTest, HoldsAtMostOneHundredAndOneEntries)
{
    for (int i = 0; i < 101; ++i)
        FStack->BeginAction(QString::number(i));
    EXPECT_EQ(FStack->Count(), 101);
    EXPECT_EQ(FStack->GetCurrent(), 100);
    // Entry 102 pushes out the oldest, "0", so "1" moves to index 0 while the current index stays
    // at 100.
    FStack->BeginAction(QStringLiteral("101"));
    EXPECT_EQ(FStack->Count(), 101);
    EXPECT_EQ(FStack->Strings(0), "1");
    EXPECT_EQ(FStack->Strings(100), "101");
    EXPECT_EQ(FStack->GetUndoCount(), 101);
    EXPECT_EQ(FStack->GetRedoCount(), 0);
}

TEST_F(UndoStackTest, NewActionAfterTwoUndosDropsTheRedoPart)
{
    for (const char *caption : {"a", "b", "c"})
        FStack->BeginAction(QLatin1String(caption));
    // Undo moves the current index from 2 to 0 and keeps the entries, so one can be undone and two
    // redone. Beginning "d" then discards "b" and "c", which leaves "a" and "d".
    FStack->Undo();
    FStack->Undo();
    EXPECT_EQ(FStack->GetUndoCount(), 1);
    EXPECT_EQ(FStack->GetRedoCount(), 2);
    FStack->BeginAction(QStringLiteral("d"));
    EXPECT_EQ(FStack->Count(), 2);
    EXPECT_EQ(FStack->Strings(1), "d");
    EXPECT_EQ(FStack->GetRedoCount(), 0);
    FStack->Undo();
    FStack->Undo();
    // With the index already at -1 this call changes nothing.
    FStack->Undo(); // nothing left
    EXPECT_EQ(FStack->GetCurrent(), -1);
    EXPECT_EQ(FStack->GetCurrentAction(), nullptr);
}

TEST_F(UndoStackTest, InsertIsUndoneByFreeingAndRedoneOnTop)
{
    TTestShape *below = FViewed.AddShape(FPage, {0, 0, 50, 50});
    TTestShape *shape = FViewed.AddShape(FPage, {10, 20, 70, 90}, QStringLiteral("inserted"));
    FViewed.AddShape(FPage, {0, 0, 50, 50});
    shape->SetColor(clRed);
    // Copied now because Undo frees the shape and the pointer must not be used after that.
    const QString name = shape->GetName();
    FStack->BeginAction(SInsert);
    FStack->GetCurrentAction()->AddSnapshot(shape, ukInsert);
    FStack->Undo();
    EXPECT_EQ(Find(name), nullptr);
    EXPECT_EQ(FPage->GetObjectCount(), 2);
    FStack->Redo();
    auto *back = Find(name);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBoundsRect(), (TRect{10, 20, 70, 90}));
    EXPECT_EQ(back->GetColor(), clRed);
    EXPECT_EQ(back->Caption, "inserted");
    // The shape was in the middle, at order 1 of 0 to 2. Redo adds it after the two remaining
    // shapes, so it returns at 2 and not in its old place.
    EXPECT_EQ(back->GetZOrder(), 2);
    EXPECT_EQ(below->GetZOrder(), 0);
}

TEST_F(UndoStackTest, DeleteOfSeveralShapesComesBackWhole)
{
    TTestShape *a = FViewed.AddShape(FPage, {0, 0, 50, 50}, QStringLiteral("a"));
    TTestShape *b = FViewed.AddShape(FPage, {60, 0, 110, 50}, QStringLiteral("b"));
    const QString nameA = a->GetName();
    const QString nameB = b->GetName();
    FStack->BeginAction(SDelete);
    // No snapshot is added by hand: freeing a shape while an action is open records it as ukDelete
    // in that action.
    a->Free();
    b->Free();
    ASSERT_EQ(FStack->GetCurrentAction()->Count(), 2);
    EXPECT_EQ(FStack->GetCurrentAction()->Items(0)->GetKind(), ukDelete);
    FStack->Undo();
    ASSERT_NE(Find(nameA), nullptr);
    ASSERT_NE(Find(nameB), nullptr);
    EXPECT_EQ(Find(nameB)->GetBoundsRect(), (TRect{60, 0, 110, 50}));
    EXPECT_EQ(Find(nameA)->GetPage(), FPage);
    FStack->Redo();
    EXPECT_EQ(Find(nameA), nullptr);
    EXPECT_EQ(Find(nameB), nullptr);
}

TEST_F(UndoStackTest, ModifySnapshotsSwapTheStates)
{
    TTestShape *shape = FViewed.AddShape(FPage, {0, 0, 50, 50});
    FStack->BeginAction(SMoveResize);
    shape->MoveResize(shape->GetBoundsRect(), {30, 40}, hpBody, dsFeedback);
    // The feedback step leaves the stored bounds alone, so the same offset of (30, 40) starts from
    // 0, 0 again. Had it moved the shape, the commit would end at (60, 80).
    shape->MoveResize(shape->GetBoundsRect(), {30, 40}, hpBody, dsCommit);
    EXPECT_EQ(shape->GetBoundsRect(), (TRect{30, 40, 80, 90}));
    EXPECT_EQ(FStack->GetCurrentAction()->Items(0)->GetKind(), ukModify);
    FStack->Undo();
    EXPECT_EQ(shape->GetBoundsRect(), (TRect{0, 0, 50, 50}));
    FStack->Redo();
    EXPECT_EQ(shape->GetBoundsRect(), (TRect{30, 40, 80, 90}));
    // A second undo shows that the snapshot took the earlier state back during Redo; one that kept
    // a single state could not go both ways repeatedly.
    FStack->Undo();
    EXPECT_EQ(shape->GetBoundsRect(), (TRect{0, 0, 50, 50}));
}

TEST_F(UndoStackTest, SnapshotsRecordedWhileUndoRunsAreNotStored)
{
    TTestShape *shape = FViewed.AddShape(FPage, {0, 0, 50, 50});
    FStack->BeginAction(SAlign);
    FStack->GetCurrentAction()->AddSnapshot(shape, ukModify);
    shape->SetLeft(30);
    QList<bool> actionSeen;
    // The hook runs while Undo copies the state back, and notes whether an action could be reached
    // then. A null current action is what keeps shape code from recording new snapshots in the
    // middle of an undo.
    TTestShape::OnCopyFrom = [&](TTestShape *) {
        actionSeen.append(FStack->GetCurrentAction() != nullptr);
    };
    FStack->Undo();
    // The hook is static and captures locals of this test by reference, so it has to be cleared
    // before they go out of scope.
    TTestShape::OnCopyFrom = nullptr;
    EXPECT_TRUE(FStack->GetBusy() == false);
    // Without at least one call of the hook the next check would pass on an empty list.
    ASSERT_FALSE(actionSeen.isEmpty());
    EXPECT_FALSE(actionSeen.contains(true));
    EXPECT_EQ(FStack->Objects(0)->Count(), 1);
}

TEST_F(UndoStackTest, LockedStackBeginsNothingAndClearEmptiesIt)
{
    TTestShape *shape = FViewed.AddShape(FPage, {0, 0, 50, 50});
    FStack->BeginAction(SDelete);
    shape->Free();
    EXPECT_EQ(FStack->GetCurrentAction()->Count(), 1);
    FStack->SetLocked(true);
    FStack->BeginAction(QStringLiteral("ignored while locked"));
    EXPECT_EQ(FStack->Count(), 1);
    // Clearing also lifts the lock, so the stack accepts actions again without a separate
    // SetLocked(false).
    FViewed.Diagram.ClearUndo();
    EXPECT_EQ(FStack->Count(), 0);
    EXPECT_FALSE(FStack->GetLocked());
    EXPECT_EQ(FStack->GetCurrent(), -1);
}
