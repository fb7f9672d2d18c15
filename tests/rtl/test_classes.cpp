#include "rtl/objects/collection.h"
#include "rtl/objects/component.h"
#include "rtl/objects/typinfo.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/exceptions.h"
#include "streamprobe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Records the removal notifications it receives.
class TWatcher : public TComponent
{
public:
    using TComponent::TComponent;
    QList<TComponent *> Removed;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
        if (Operation == TOperation::opRemove)
            Removed.append(AComponent);
    }
};

} // namespace

TEST(Component, OwnerFreesAndFindsItsComponents)
{
    auto *owner = new TComponent;
    auto *a = new TComponent(owner);
    a->SetName(QStringLiteral("Alpha"));
    auto *b = new TComponent(owner);
    b->SetName(QStringLiteral("Beta"));
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->FindComponent(QStringLiteral("BETA")), b);
    EXPECT_EQ(owner->FindComponent(QStringLiteral("gamma")), nullptr);
    EXPECT_EQ(b->ComponentIndex(), 1);

    EXPECT_THROW(b->SetName(QStringLiteral("alpha")), EComponentError);
    EXPECT_THROW(b->SetName(QStringLiteral("1bad")), EComponentError);
    EXPECT_EQ(b->GetName(), QStringLiteral("Beta"));

    delete a;
    EXPECT_EQ(owner->ComponentCount(), 1);
    TWatcher watcher;
    watcher.FreeNotification(b);
    delete owner; // frees b, which tells the watcher
    ASSERT_EQ(watcher.Removed.size(), 1);
    EXPECT_EQ(watcher.Removed[0], b);
}

// Names stay findable, in any case, through renames, removals and moves to
// another owner, and a freed name can be taken again.
TEST(Component, FindsNamesThroughRenamesAndRemovals)
{
    TComponent owner;
    TComponent other;
    auto *a = new TComponent(&owner);
    a->SetName(QStringLiteral("Alpha"));
    auto *b = new TComponent(&owner);
    auto *c = new TComponent(&owner);
    c->SetName(QStringLiteral("Gamma_2"));
    EXPECT_EQ(owner.FindComponent(QString()), nullptr); // b has no name

    a->SetName(QStringLiteral("ALPHA")); // its own name in another case
    EXPECT_EQ(a->GetName(), QStringLiteral("ALPHA"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("alpha")), a);

    a->SetName(QStringLiteral("Delta"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Alpha")), nullptr);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("dELTA")), a);
    b->SetName(QStringLiteral("alpha")); // the freed name
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Alpha")), b);
    EXPECT_THROW(c->SetName(QStringLiteral("DELTA")), EComponentError);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("gamma_2")), c);

    b->SetName(QString());
    EXPECT_EQ(owner.FindComponent(QStringLiteral("alpha")), nullptr);

    owner.RemoveComponent(c);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Gamma_2")), nullptr);
    other.InsertComponent(c);
    EXPECT_EQ(other.FindComponent(QStringLiteral("GAMMA_2")), c);
    c->SetName(QStringLiteral("Delta")); // free under its new owner
    EXPECT_EQ(other.FindComponent(QStringLiteral("delta")), c);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("delta")), a);

    auto *clash = new TComponent;
    clash->SetName(QStringLiteral("delta"));
    EXPECT_THROW(owner.InsertComponent(clash), EComponentError);
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Delta")), a);
    delete clash;

    delete a;
    EXPECT_EQ(owner.FindComponent(QStringLiteral("Delta")), nullptr);
    b->SetName(QStringLiteral("Delta"));
    EXPECT_EQ(owner.FindComponent(QStringLiteral("DELTA")), b);
}

TEST(Component, FreeNotificationWorksBothWays)
{
    TWatcher watcher;
    {
        TWatcher removed;
        removed.FreeNotification(&watcher);
        removed.RemoveFreeNotification(&watcher);
    }
    EXPECT_TRUE(watcher.Removed.isEmpty());
    const void *gone = nullptr;
    {
        TWatcher other;
        gone = &other;
        other.FreeNotification(&watcher);
    }
    // Told once; destroying the watcher later must not touch the freed one.
    ASSERT_EQ(watcher.Removed.size(), 1);
    EXPECT_EQ(static_cast<const void *>(watcher.Removed[0]), gone);
}

// A component many others watch (more than a short list holds) tells each of
// them once, the last to ask first, and none that stopped watching; freeing it
// tells its owner and those that asked, not every other component of the owner.
TEST(Component, ManyWatchersAreToldOnceInReverseOrder)
{
    TWatcher owner;
    TWatcher sibling(&owner);
    std::vector<std::unique_ptr<TWatcher>> watchers;
    auto *watched = new TComponent(&owner);
    for (int i = 0; i < 30; ++i) {
        watchers.push_back(std::make_unique<TWatcher>());
        watched->FreeNotification(watchers.back().get());
        watched->FreeNotification(watchers.back().get()); // asking twice counts once
    }
    for (int i = 0; i < 30; i += 3)
        watched->RemoveFreeNotification(watchers[i].get());
    // One that stopped watching asks again and is now the last.
    watched->FreeNotification(watchers[3].get());
    delete watched;
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(watchers[i]->Removed.size(), i % 3 == 0 && i != 3 ? 0 : 1) << i;
    ASSERT_EQ(owner.Removed.size(), 1);
    EXPECT_EQ(owner.Removed[0], watched);
    EXPECT_TRUE(sibling.Removed.isEmpty());
}

// Watchers told in the reverse order they asked in.
TEST(Component, WatchersAreToldLastFirst)
{
    QList<int> told;
    class TOrderWatcher : public TComponent
    {
    public:
        TOrderWatcher(QList<int> &Told, int Number) : FTold(Told), FNumber(Number) {}

    protected:
        void Notification(TComponent *, TOperation Operation) override
        {
            if (Operation == TOperation::opRemove)
                FTold.append(FNumber);
        }

    private:
        QList<int> &FTold;
        int FNumber;
    };
    std::vector<std::unique_ptr<TOrderWatcher>> watchers;
    {
        TComponent watched;
        for (int i = 0; i < 12; ++i) {
            watchers.push_back(std::make_unique<TOrderWatcher>(told, i));
            watched.FreeNotification(watchers.back().get());
        }
        watched.RemoveFreeNotification(watchers[11].get());
        watched.RemoveFreeNotification(watchers[4].get());
    }
    EXPECT_EQ(told, (QList<int>{10, 9, 8, 7, 6, 5, 3, 2, 1, 0}));
}

TEST(Collection, ItemsBelongToTheirCollection)
{
    TCollection items(&TProbeItem::staticMetaObject);
    int updates = 0;
    items.OnUpdate = [&](TCollection *, TCollectionItem *) { ++updates; };
    auto *a = static_cast<TProbeItem *>(items.Add());
    auto *b = static_cast<TProbeItem *>(items.Add());
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(b->Index(), 1);
    EXPECT_GT(updates, 0);

    updates = 0;
    items.BeginUpdate();
    items.Add();
    items.Add();
    EXPECT_EQ(updates, 0);
    items.EndUpdate();
    EXPECT_EQ(updates, 1);

    b->SetIndex(0);
    EXPECT_EQ(items.Items(0), b);
    EXPECT_EQ(items.FindItemID(a->ID()), a);
    delete a;
    EXPECT_EQ(items.Count(), 3);
    EXPECT_THROW(items.Items(7), EListError);

    TCollection copy(&TProbeItem::staticMetaObject);
    b->Caption = QStringLiteral("b");
    EXPECT_THROW(copy.Assign(&items), EConvertError); // items cannot assign themselves
}

// A collection's update sees only items that are built: the item being
// added is still its base class while its base constructor joins it.
TEST(Collection, UpdatesNeverSeeAnItemStillBeingBuilt)
{
    TCollection items(&TProbeItem::staticMetaObject);
    int updates = 0;
    items.OnUpdate = [&](TCollection *, TCollectionItem *) {
        ++updates;
        for (int i = 0; i < items.Count(); ++i)
            EXPECT_NE(qobject_cast<TProbeItem *>(items.Items(i)), nullptr) << i;
    };
    items.Add();
    items.Insert(0);
    EXPECT_EQ(items.Count(), 2);
    EXPECT_GE(updates, 2);
}

TEST(Collection, UpdateGuardEndsTheBlockAlsoWhenTheActionThrows)
{
    TCollection items(&TProbeItem::staticMetaObject);
    int updates = 0;
    bool failUpdate = false;
    items.OnUpdate = [&](TCollection *, TCollectionItem *) {
        ++updates;
        if (failUpdate)
            throw EListError(QStringLiteral("update failed"));
    };
    // Runs Action inside a guarded update block of the collection and returns
    // the message of what escapes it.
    const auto messageOf = [&](const std::function<void()> &Action) {
        try {
            const TUpdateGuard update(items);
            items.Add();
            Action();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    };

    EXPECT_EQ(messageOf([] {}), QString());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(messageOf([] { throw EListError(QStringLiteral("action failed")); }),
              QStringLiteral("action failed"));
    EXPECT_EQ(items.UpdateCount(), 0);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(items.Count(), 2);

    // An error of EndUpdate reaches the caller, unless another one is already
    // on its way: that one is reported.
    failUpdate = true;
    EXPECT_EQ(messageOf([] {}), QStringLiteral("update failed"));
    EXPECT_EQ(messageOf([] { throw EListError(QStringLiteral("action failed")); }),
              QStringLiteral("action failed"));
    EXPECT_EQ(items.UpdateCount(), 0);
    EXPECT_EQ(updates, 4);

    // Nested guards end one block each; none is no block at all.
    failUpdate = false;
    {
        const TUpdateGuard outer(&items);
        {
            const TUpdateGuard inner(&items);
            const TUpdateGuard none(static_cast<TCollection *>(nullptr));
            EXPECT_EQ(items.UpdateCount(), 2);
        }
        EXPECT_EQ(items.UpdateCount(), 1);
    }
    EXPECT_EQ(items.UpdateCount(), 0);
    EXPECT_EQ(updates, 5);
}

// Adding an item ends the collection's update block also when the item
// cannot be made; the item's error is the one reported, and an error of the
// update at the end of a good addition reaches the caller.
TEST(Collection, AddEndsItsUpdateBlockWhenTheItemFails)
{
    TCollection failing(&TFailingItem::staticMetaObject);
    bool failUpdate = false;
    int updates = 0;
    failing.OnUpdate = [&](TCollection *, TCollectionItem *) {
        ++updates;
        if (failUpdate)
            throw EListError(QStringLiteral("update failed"));
    };
    for (const bool fail : {false, true}) {
        failUpdate = fail;
        try {
            failing.Add();
            ADD_FAILURE() << "the item was made";
        } catch (const EListError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("item failed")) << fail;
        }
        EXPECT_EQ(failing.UpdateCount(), 0) << fail;
        EXPECT_EQ(failing.Count(), 0) << fail;
    }
    EXPECT_EQ(updates, 2);

    TCollection items(&TProbeItem::staticMetaObject);
    items.OnUpdate = [](TCollection *, TCollectionItem *) {
        throw EListError(QStringLiteral("update failed"));
    };
    EXPECT_THROW(items.Add(), EListError);
    EXPECT_EQ(items.UpdateCount(), 0);
    EXPECT_EQ(items.Count(), 1);
}

TEST(TypInfo, PropertyTablesAndTextAccess)
{
    TProbe probe;
    const QList<const TPropInfo *> &props = GetPropList(probe.metaObject());
    ASSERT_GE(props.size(), 3);
    // Base class first: TComponent's Name and Tag, then the probe's own.
    EXPECT_EQ(props[0]->Name, QStringLiteral("Name"));
    EXPECT_EQ(props[1]->Name, QStringLiteral("Tag"));
    EXPECT_EQ(props[2]->Name, QStringLiteral("Number"));

    const TPropInfo *color = GetPropInfo(&probe, QStringLiteral("color"));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->Kind, TTypeKind::tkEnumeration);
    SetPropText(&probe, *color, QStringLiteral("pcblue"));
    EXPECT_EQ(GetPropText(&probe, *color), QStringLiteral("pcBlue"));
    EXPECT_THROW(SetPropText(&probe, *color, QStringLiteral("pcPink")), EPropertyError);

    const TPropInfo *options = GetPropInfo(&probe, QStringLiteral("Options"));
    EXPECT_EQ(options->Kind, TTypeKind::tkSet);
    SetPropText(&probe, *options, QStringLiteral("[poThird, poFirst]"));
    EXPECT_EQ(GetPropText(&probe, *options), QStringLiteral("poFirst,poThird"));
    SetPropText(&probe, *options, QStringLiteral("poSecond"));
    EXPECT_EQ(probe.Options, TProbe::TProbeOptions(TProbe::poSecond));

    const TPropInfo *flag = GetPropInfo(&probe, QStringLiteral("Flag"));
    EXPECT_TRUE(flag->IsBoolean);
    SetPropText(&probe, *flag, QStringLiteral("true"));
    EXPECT_EQ(GetPropText(&probe, *flag), QStringLiteral("True"));

    const TPropInfo *real = GetPropInfo(&probe, QStringLiteral("Real"));
    SetPropText(&probe, *real, QStringLiteral("2.5"));
    EXPECT_EQ(GetPropText(&probe, *real), QStringLiteral("2.5"));
    EXPECT_THROW(SetPropText(&probe, *real, QStringLiteral("abc")), EConvertError);

    const TPropInfo *number = GetPropInfo(&probe, QStringLiteral("Number"));
    EXPECT_THROW(SetPropText(&probe, *number, QStringLiteral("12x")), EConvertError);
    EXPECT_FALSE(number->HasDefault);
    EXPECT_TRUE(GetPropInfo(&probe, QStringLiteral("Defaulted"))->HasDefault);
    EXPECT_EQ(GetPropInfo(&probe, QStringLiteral("Missing")), nullptr);

    probe.Conditional = 5;
    EXPECT_FALSE(IsStoredProp(&probe, *GetPropInfo(&probe, QStringLiteral("Conditional"))));
    probe.Conditional = 500;
    EXPECT_TRUE(IsStoredProp(&probe, *GetPropInfo(&probe, QStringLiteral("Conditional"))));
    EXPECT_FALSE(IsStoredProp(&probe, *GetPropInfo(&probe, QStringLiteral("Hidden"))));
}

TEST(TypInfo, EnumerationNamesMatchWithoutCase)
{
    const TPropInfo *color = GetPropInfo(&TProbe::staticMetaObject, QStringLiteral("Color"));
    ASSERT_NE(color, nullptr);
    const struct
    {
        const char *Text;
        qint64 Value;
    } colors[] = {{"pcGreen", 1}, {"PCGREEN", 1}, {" pcBlue ", 2}, {"pcred", 0},
                  {"pcPink", -1}, {"", -1},       {"pcGreens", -1}};
    for (const auto &c : colors)
        EXPECT_EQ(GetEnumValue(*color, QString::fromLatin1(c.Text)), c.Value) << c.Text;

    // Names alike but for case: the first declared wins, whatever the case.
    const TPropInfo *key = GetPropInfo(&TCaseProbe::staticMetaObject, QStringLiteral("Key"));
    ASSERT_NE(key, nullptr);
    for (const char *text : {"ckOne", "CKONE", "CkOne"})
        EXPECT_EQ(GetEnumValue(*key, QString::fromLatin1(text)), TCaseProbe::ckOne) << text;
    EXPECT_EQ(GetEnumValue(*key, QStringLiteral("CKTWO")), TCaseProbe::ckTwo);
}
