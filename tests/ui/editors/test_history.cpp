#include "ui/editors/editorlist.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <vector>

namespace {

class THistoryFixture : public ::testing::Test
{
protected:
    THistoryFixture()
    {
        for (int i = 0; i < 25; ++i)
            FObjects.push_back(std::make_unique<QObject>());
    }
    // Adds entry "E<i>" for object i.
    void Add(int I)
    {
        FList.AddHistory(QStringLiteral("E%1").arg(I), FObjects[size_t(I)].get(), I, 7, nullptr);
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < FList.GetHistory()->Count(); ++i)
            captions.append(FList.GetHistoryItem(i)->Caption);
        return captions;
    }

    TDovEditorList FList{false, true};
    std::vector<std::unique_ptr<QObject>> FObjects;
};

} // namespace

TEST_F(THistoryFixture, GoingBackThenAddingDropsTheLaterEntries)
{
    for (int i = 0; i < 4; ++i)
        Add(i);
    EXPECT_EQ(FList.GetHistoryIndex(), 3);
    EXPECT_TRUE(FList.CanGoHistory(true));
    EXPECT_FALSE(FList.CanGoHistory(false));
    THistoryItem *item = FList.GoToHistory(FList.GetHistoryIndex() - 2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption, QStringLiteral("E1"));
    EXPECT_EQ(item->Obj, FObjects[1].get());
    EXPECT_EQ(item->ItemId, 1);
    EXPECT_EQ(item->Kind, 7);
    EXPECT_TRUE(FList.CanGoHistory(false));
    Add(9);
    EXPECT_EQ(Captions(), QStringList({"E0", "E1", "E9"}));
    EXPECT_EQ(FList.GetHistoryIndex(), 2);
}

TEST_F(THistoryFixture, TheSameObjectTwiceIsOneEntry)
{
    Add(0);
    Add(1);
    Add(1);
    EXPECT_EQ(Captions(), QStringList({"E0", "E1"}));
    EXPECT_EQ(FList.GetHistoryIndex(), 1);
    // Going back and adding the last entry's object again forgets nothing more.
    FList.GoToHistory(0);
    Add(0);
    EXPECT_EQ(Captions(), QStringList({"E0"}));
    EXPECT_EQ(FList.GetHistoryIndex(), 0);
}

TEST_F(THistoryFixture, TheTwentyFirstEntryDropsTheOldest)
{
    for (int i = 0; i < 21; ++i)
        Add(i);
    ASSERT_EQ(FList.GetHistory()->Count(), TDovEditorList::MaxHistory);
    EXPECT_EQ(Captions().first(), QStringLiteral("E1"));
    EXPECT_EQ(Captions().last(), QStringLiteral("E20"));
    EXPECT_EQ(FList.GetHistoryIndex(), 19);
}

TEST_F(THistoryFixture, PositionsOutOfRange)
{
    EXPECT_EQ(FList.GoToHistory(0), nullptr);
    EXPECT_EQ(FList.GoToHistory(-5), nullptr);
    EXPECT_FALSE(FList.CanGoHistory(true));
    EXPECT_FALSE(FList.CanGoHistory(false));
    for (int i = 0; i < 3; ++i)
        Add(i);
    EXPECT_EQ(FList.GoToHistory(-5)->Caption, QStringLiteral("E0"));
    EXPECT_EQ(FList.GetHistoryIndex(), 0);
    EXPECT_EQ(FList.GoToHistory(99)->Caption, QStringLiteral("E2"));
    EXPECT_EQ(FList.GetHistoryIndex(), 2);
}

TEST_F(THistoryFixture, DeletingAnEntryKeepsThePositionInside)
{
    for (int i = 0; i < 3; ++i)
        Add(i);
    FList.DeleteHistory(2);
    EXPECT_EQ(FList.GetHistoryIndex(), 1);
    FList.GoToHistory(0);
    FList.DeleteHistory(1);
    EXPECT_EQ(FList.GetHistoryIndex(), 0);
    EXPECT_EQ(Captions(), QStringList({"E0"}));
}

TEST_F(THistoryFixture, EntriesForgetDestroyedObjects)
{
    Add(0);
    FObjects[0].reset();
    EXPECT_EQ(FList.GetHistoryItem(0)->Obj, nullptr);
    EXPECT_EQ(FList.GetHistoryItem(0)->ItemId, 0);
}
