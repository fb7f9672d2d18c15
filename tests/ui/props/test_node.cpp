/*
 * Tests the buffers that hold an object's properties as text while they are edited. A property set
 * defines which properties a node has; the node loads their texts from an object, marks what is
 * changed and writes only marked values back on apply. A collection buffer holds one node for each
 * item and carries deletions, insertions and order over to the real collection, and child buffers
 * do the same for collections inside an item. Refused values go to an error handler, make the
 * apply return false and stay marked, while the other values are still written.
 */
#include "ui/props/node.h"
#include "ui/props/nodecollection.h"
#include "ui/props/properties.h"

#include "rtl/text/exceptions.h"
#include "testobjects.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace {

// The set and the collection are members, while nodes and buffers are locals of the test bodies,
// so the set outlives every node that was given a pointer to it.
class TNodeFixture : public ::testing::Test
{
protected:
    TNodeFixture()
    {
        // MakeUniqueName falls back on this class name when it gets no template, which is where
        // Field1 comes from.
        FProps.SetObjClass(QStringLiteral("Field"));
        // The order matters: it gives the indexes, so Kind is 3, and the order in which errors are
        // reported. An enumeration value pairs the identifier in the object with the text a node
        // shows, as in fkKey=Key. Only Size has a default, and Computed can be read but not
        // written.
        FProps.GetPropDefs()->AddStrings(
            {"Name=String", "SqlFieldType=String", "Size=Integer(Default:10)",
             "Kind=Enum(Values:fkPlain=Plain,fkKey=Key,fkLookup=Lookup)",
             "Computed=String(ReadOnly:True)", "Required=Enum(Values:True,False)"});
    }

    TTestField *AddField(const QString &Name, int Size = 0)
    {
        // The cast holds because the collection is built with the meta-object of TTestField and
        // creates its items from it.
        auto *field = static_cast<TTestField *>(FFields.Add());
        field->SetName(Name);
        field->SetSize(Size);
        return field;
    }

    // A node loaded from a new field.
    TANode LoadedField(const QString &Name, int Size)
    {
        TANode node;
        // An empty filter loads all properties. The node keeps the field as its source, which
        // later applies fall back on.
        node.LoadFromItem(AddField(Name, Size), &FProps, QString());
        return node;
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < FFields.Count(); ++i)
            names.append(static_cast<TTestField *>(FFields.Items(i))->GetName());
        return names;
    }

    TDovProperties FProps;
    TCollection FFields{&TTestField::staticMetaObject};
};

// Every apply error as "property: message".
struct TErrorLog
{
    // Lines keep the order in which the handler was called, so tests can check the order of the
    // errors as well.
    QStringList Lines;
    TApplyErrorEvent Handler()
    {
        // The handler captures this, so it must not be called once the log has been destroyed or
        // moved.
        return [this](QObject *, const QString &PropName, const Exception &Error) {
            Lines.append(PropName + QStringLiteral(": ") + Error.Message());
        };
    }
};

} // namespace

TEST_F(TNodeFixture, NewNodeTakesTheDefaults)
{
    TANode node;
    node.SetProps(&FProps);
    ASSERT_EQ(node.GetCount(), 6);
    EXPECT_EQ(node.GetValue(QStringLiteral("size")), QStringLiteral("10"));
    // A default counts as a change, so that the first apply writes it to the object. Name has no
    // default and stays unmarked.
    EXPECT_TRUE(node.IsModified(QStringLiteral("Size")));
    EXPECT_FALSE(node.IsModified(QStringLiteral("Name")));
    EXPECT_TRUE(node.Modified);
    // Property names are matched without regard to letter case.
    EXPECT_EQ(node.IndexOf(QStringLiteral("KIND")), 3);
    EXPECT_EQ(node.IndexOf(QStringLiteral("Other")), -1);
    EXPECT_EQ(node.GetValue(QStringLiteral("Other")), QString());
    // Setting an unknown property is silently ignored; it neither fails nor adds an entry.
    node.SetValue(QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_FALSE(node.IsModified(QStringLiteral("Other")));

    TANode empty;
    // A node without a set has no properties, so a lookup fails quietly. Passing a null set is
    // allowed and leaves the count at 0.
    EXPECT_EQ(empty.IndexOf(QStringLiteral("Name")), -1);
    empty.SetProps(nullptr);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST_F(TNodeFixture, LoadWithAFilter)
{
    TTestField *field = AddField(QStringLiteral("ID"), 4);
    field->SetSqlFieldType(QStringLiteral("INTEGER"));
    // Names in a filter are separated by semicolons. Letter case, blanks around a name and an
    // empty last entry make no difference.
    for (const QString &filter :
         {QStringLiteral("name;SQLFIELDTYPE"), QStringLiteral(" Name;SqlFieldType; ")}) {
        TANode node;
        node.LoadFromItem(field, &FProps, filter);
        EXPECT_EQ(node.GetValue(QStringLiteral("Name")), QStringLiteral("ID"));
        EXPECT_EQ(node.GetValue(QStringLiteral("SqlFieldType")), QStringLiteral("INTEGER"));
        // A property outside the filter reads as empty although the object holds 4. It is not
        // marked either, so an apply would not overwrite the object with that empty text.
        EXPECT_EQ(node.GetValue(QStringLiteral("Size")), QString());
        EXPECT_EQ(node.GetValue(QStringLiteral("Kind")), QString());
        EXPECT_FALSE(node.Modified);
        EXPECT_FALSE(node.IsModified(QStringLiteral("Size")));
        EXPECT_EQ(node.Source, field);
    }
    TANode node;
    node.LoadFromItem(field, &FProps, QString());
    EXPECT_EQ(node.GetValue(QStringLiteral("Size")), QStringLiteral("4"));
    // The node holds the display text Plain, not the identifier fkPlain.
    EXPECT_EQ(node.GetValue(QStringLiteral("Kind")), QStringLiteral("Plain"));
    EXPECT_EQ(node.GetValue(QStringLiteral("Computed")), QStringLiteral("computed"));
}

TEST_F(TNodeFixture, MarksAndApply)
{
    TANode node = LoadedField(QStringLiteral("ID"), 4);
    auto *field = static_cast<TTestField *>(node.Source.data());
    // Writing the text that is already there sets no mark.
    node.SetValue(QStringLiteral("Name"), QStringLiteral("ID"));
    EXPECT_FALSE(node.IsModified(QStringLiteral("Name")));
    EXPECT_FALSE(node.Modified);

    node.SetValue(QStringLiteral("Size"), QStringLiteral("8"));
    // The mark is not taken back when the text returns to its loaded value: 4, then 8, then 4
    // still counts as modified.
    node.SetValue(QStringLiteral("Size"), QStringLiteral("4"));
    EXPECT_TRUE(node.IsModified(QStringLiteral("Size")));
    // An enumeration text is accepted in any letter case. After the apply the node reads the
    // object again and shows Key.
    node.SetValue(QStringLiteral("Kind"), QStringLiteral("key"));
    node.SetValue(QStringLiteral("Computed"), QStringLiteral("changed"));
    EXPECT_TRUE(node.IsModified(QStringLiteral("Computed")));

    // Changes the object behind the node's back, so that the apply has something to overwrite: the
    // marked text 4 replaces 99.
    field->SetSize(99);
    QObject *sender = nullptr;
    // A null target means the object the node was loaded from.
    EXPECT_TRUE(node.ApplyToItem(nullptr, [&](QObject *Sender) { sender = Sender; }));
    // Set back to the loaded text, the value is still written.
    EXPECT_EQ(field->GetSize(), 4);
    EXPECT_EQ(field->GetKind(), TTestField::fkKey);
    EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(node.Source, field);
    EXPECT_FALSE(node.Modified);
    EXPECT_FALSE(node.IsModified(QStringLiteral("Size")));
    // The read-only value was never written and reads the object again.
    EXPECT_EQ(node.GetValue(QStringLiteral("Computed")), QStringLiteral("computed"));
    EXPECT_EQ(node.GetValue(QStringLiteral("Kind")), QStringLiteral("Key"));
}

TEST_F(TNodeFixture, ApplyWithRefusedValuesReportsFailure)
{
    TANode node = LoadedField(QStringLiteral("ID"), 4);
    auto *field = static_cast<TTestField *>(node.Source.data());
    // The three refusals differ in kind: the empty name brings an error about a missing name, -3
    // is a number that Size does not take, and maybe is not among the values of Required.
    node.SetValue(QStringLiteral("Name"), QString());
    node.SetValue(QStringLiteral("Size"), QStringLiteral("-3"));
    node.SetValue(QStringLiteral("SqlFieldType"), QStringLiteral("CHAR"));
    node.SetValue(QStringLiteral("Required"), QStringLiteral("maybe"));
    TErrorLog log;
    QObject *sender = field;
    EXPECT_FALSE(node.ApplyToItem(
        field, [&](QObject *Sender) { sender = Sender; }, log.Handler()));
    // The errors come in the order of the definitions. SqlFieldType stands between Name and Size
    // and is written all the same, so a refusal does not end the run.
    EXPECT_EQ(log.Lines,
              QStringList({"Name: A name is required",
                           "Size: \"-3\" is not a valid value for property Size",
                           "Required: \"'maybe'\" is not a valid value for property Required"}));
    EXPECT_EQ(sender, field);
    // What could be written was; the refused values stay as typed, marked.
    EXPECT_EQ(field->GetSqlFieldType(), QStringLiteral("CHAR"));
    EXPECT_FALSE(node.IsModified(QStringLiteral("SqlFieldType")));
    EXPECT_TRUE(node.Modified);
    EXPECT_TRUE(node.IsModified(QStringLiteral("Name")));
    EXPECT_EQ(node.GetValue(QStringLiteral("Name")), QString());
    EXPECT_EQ(node.GetValue(QStringLiteral("Size")), QStringLiteral("-3"));
    // A refused value leaves the object at what it held before, here ID and 4.
    EXPECT_EQ(field->GetName(), QStringLiteral("ID"));
    EXPECT_EQ(field->GetSize(), 4);

    // Once corrected, the next apply writes them.
    node.SetValue(QStringLiteral("Name"), QStringLiteral("KEY"));
    node.SetValue(QStringLiteral("Size"), QStringLiteral("3"));
    node.SetValue(QStringLiteral("Required"), QStringLiteral("true"));
    // An empty callback is accepted. The marks kept from the failed apply are what makes this
    // second one write the corrected values.
    EXPECT_TRUE(node.ApplyToItem(nullptr, {}, log.Handler()));
    EXPECT_EQ(field->GetName(), QStringLiteral("KEY"));
    EXPECT_TRUE(field->GetRequired());
    EXPECT_FALSE(node.Modified);
}

TEST_F(TNodeFixture, CopyFromAnotherClass)
{
    TDovProperties other;
    // Both sets have a say in a copy: Name is private in this one and Computed is read-only in the
    // node's own set, so neither is copied.
    other.GetPropDefs()->AddStrings(
        {"Name=String(Private:True)", "Size=Integer", "Computed=String", "SqlFieldType=String"});
    TTestField *source = AddField(QStringLiteral("Source"), 12);
    TANode node;
    // Loading from a null object gives a node that has its properties but no source.
    node.LoadFromItem(nullptr, &FProps, QString());
    // With true, SqlFieldType, which was never set on the source, is passed over and stays
    // unmarked. The later call with false takes it as well and marks it.
    node.CopyFromItem(source, &other, true);
    EXPECT_EQ(node.GetValue(QStringLiteral("Size")), QStringLiteral("12"));
    EXPECT_TRUE(node.IsModified(QStringLiteral("Size")));
    EXPECT_EQ(node.GetValue(QStringLiteral("Name")), QString());
    EXPECT_EQ(node.GetValue(QStringLiteral("Computed")), QString());
    EXPECT_FALSE(node.IsModified(QStringLiteral("SqlFieldType")));
    EXPECT_TRUE(node.Modified);
    node.CopyFromItem(source, &other, false);
    EXPECT_TRUE(node.IsModified(QStringLiteral("SqlFieldType")));
}

TEST_F(TNodeFixture, ApplyACollectionBuffer)
{
    for (const char *name : {"A", "B", "C", "D", "E"})
        AddField(QString::fromLatin1(name));
    TANodeCollection buffer(QString(), nullptr, &FProps);
    buffer.LoadFromCollection(&FFields, QString());
    ASSERT_EQ(buffer.Count(), 5);
    EXPECT_EQ(buffer.GetValueList(QStringLiteral("Name"), QStringLiteral(",")),
              QStringLiteral("A,B,C,D,E"));
    // The item index counts from 1, unlike the position passed to GetItem.
    EXPECT_EQ(buffer.GetItem(2)->GetItemIndex(), 3);
    QObject *b = FFields.Items(1);
    const TCollectionItem *d = FFields.Items(3);
    // The higher index goes first, because deleting item 1 would move D from 3 to 2. A, C and E
    // remain.
    buffer.Delete(3);
    buffer.Delete(1);
    // Moving each item to the front in turn reverses the order: A,C,E stays as it is for i = 0,
    // becomes C,A,E for i = 1 and E,C,A for i = 2.
    for (int i = 0; i < buffer.Count(); ++i)
        buffer.GetItem(i)->SetIndex(0);
    EXPECT_EQ(buffer.GetValueList(QStringLiteral("Name"), QStringLiteral(",")),
              QStringLiteral("E,C,A"));
    auto *added = static_cast<TANodeCollectionItem *>(buffer.Insert(1));
    // An inserted item has no object behind it until the apply creates one.
    EXPECT_EQ(added->GetSourceItem(), nullptr);
    added->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("New"));
    buffer.GetItem(0)->GetNode().SetValue(QStringLiteral("Size"), QStringLiteral("7"));
    // A QPointer becomes null when its object is destroyed, which shows that the apply deletes the
    // field and does not just unlink it.
    QPointer<QObject> gone = b;

    // With a null target the buffer applies to the collection it was loaded from. Until here the
    // real collection still had its five fields in the old order.
    EXPECT_TRUE(buffer.ApplyToCollection(nullptr, {}));
    EXPECT_EQ(Names(), QStringList({"E", "New", "C", "A"}));
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(FFields.IndexOfItem(d), -1);
    EXPECT_EQ(static_cast<TTestField *>(FFields.Items(0))->GetSize(), 7);
    // Nobody typed this 10: it is the default of Size, marked when the item was inserted and
    // therefore written to the new field.
    EXPECT_EQ(static_cast<TTestField *>(FFields.Items(1))->GetSize(), 10);
    // After the apply the new item is tied to the field created for it, so a further apply can
    // update that field.
    EXPECT_EQ(added->GetSourceItem(), FFields.Items(1));
    EXPECT_EQ(buffer.FindBySource(FFields.Items(3)), buffer.GetItem(3));
}

TEST_F(TNodeFixture, CollectionApplyWithARefusedValue)
{
    AddField(QStringLiteral("A"));
    AddField(QStringLiteral("B"));
    TANodeCollection buffer(QString(), nullptr, &FProps);
    TErrorLog log;
    buffer.OnApplyError = log.Handler();
    buffer.LoadFromCollection(&FFields, QString());
    buffer.GetItem(0)->GetNode().SetValue(QStringLiteral("Name"), QString());
    buffer.GetItem(1)->GetNode().SetValue(QStringLiteral("Size"), QStringLiteral("5"));
    // The refused name of the first item does not keep the second from being written, but the
    // result for the whole buffer is false.
    EXPECT_FALSE(buffer.ApplyToCollection(nullptr, {}));
    EXPECT_EQ(log.Lines, QStringList({"Name: A name is required"}));
    EXPECT_EQ(Names(), QStringList({"A", "B"}));
    EXPECT_EQ(static_cast<TTestField *>(FFields.Items(1))->GetSize(), 5);
    EXPECT_TRUE(buffer.GetItem(0)->GetNode().IsModified(QStringLiteral("Name")));
}

TEST_F(TNodeFixture, UniqueNames)
{
    TANodeCollection buffer(QString(), nullptr, &FProps);
    // Returns the item while the buffer keeps it, so callers must not delete it.
    const auto add = [&](const QString &Name) {
        auto *item = static_cast<TANodeCollectionItem *>(buffer.Add());
        item->GetNode().SetValue(QStringLiteral("Name"), Name);
        return item;
    };
    add(QStringLiteral("Table1"));
    add(QStringLiteral("table3"));
    TANodeCollectionItem *item = add(QString());
    // The lowest free number is taken. Table1 is in use and Table2 is not, so the result is Table2
    // even though table3 exists.
    item->MakeUniqueName(QStringLiteral("Name"), QStringLiteral("Table<N>"));
    EXPECT_EQ(item->GetNode().GetValue(QStringLiteral("Name")), QStringLiteral("Table2"));
    // A value no other item has stays.
    item->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("Mine"));
    item->MakeUniqueName(QStringLiteral("Name"), QStringLiteral("Table<N>"));
    EXPECT_EQ(item->GetNode().GetValue(QStringLiteral("Name")), QStringLiteral("Mine"));
    // A taken value is replaced; "<n>" is the tag in any letter case.
    item->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("TABLE1"));
    item->MakeUniqueName(QStringLiteral("Name"), QStringLiteral("Table<n>"));
    EXPECT_EQ(item->GetNode().GetValue(QStringLiteral("Name")), QStringLiteral("Table2"));
    // Without a template, the set's class name numbered.
    item->GetNode().SetValue(QStringLiteral("Name"), QString());
    item->MakeUniqueName(QStringLiteral("Name"), QString());
    EXPECT_EQ(item->GetNode().GetValue(QStringLiteral("Name")), QStringLiteral("Field1"));
    // Without a tag, the template itself.
    item->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("Table1"));
    item->MakeUniqueName(QStringLiteral("Name"), QStringLiteral("Fixed"));
    EXPECT_EQ(item->GetNode().GetValue(QStringLiteral("Name")), QStringLiteral("Fixed"));

    TANodeCollectionItem *check = add(QString());
    // Unlike MakeUniqueName, GetUniqueName first tries the template with the tag left out, so the
    // plain Check comes before Check1.
    EXPECT_EQ(check->GetUniqueName(QStringLiteral("Name"), QStringLiteral("Check<N>")),
              QStringLiteral("Check"));
    add(QStringLiteral("CHECK"));
    EXPECT_EQ(check->GetUniqueName(QStringLiteral("Name"), QStringLiteral("Check<N>")),
              QStringLiteral("Check1"));
    add(QStringLiteral("Check1"));
    EXPECT_EQ(check->GetUniqueName(QStringLiteral("Name"), QStringLiteral("Check<N>")),
              QStringLiteral("Check2"));
    // Leaving the tag out of this template gives an empty name, so numbering starts at once with
    // 1.
    EXPECT_EQ(check->GetUniqueName(QStringLiteral("Name"), QStringLiteral("<N>")),
              QStringLiteral("1"));
    // Index 4 is the CHECK added above: the search ignores letter case too. Without a match it
    // gives null.
    EXPECT_EQ(FindNodeByValue(&buffer, QStringLiteral("Name"), QStringLiteral("check"), nullptr),
              buffer.GetItem(4));
    EXPECT_EQ(FindNodeByValue(&buffer, QStringLiteral("Name"), QStringLiteral("none"), nullptr),
              nullptr);
}

TEST_F(TNodeFixture, DeleteEmptyKeepsTheOrder)
{
    TANodeCollection buffer(QString(), nullptr, &FProps);
    for (const char *name : {"A", "", "B", "", "C"})
        static_cast<TANodeCollectionItem *>(buffer.Add())
            ->GetNode()
            .SetValue(QStringLiteral("Name"), QString::fromLatin1(name));
    // The empty names sit between filled ones, so the check covers both that each of them goes and
    // that the rest keep their order.
    buffer.DeleteEmpty(QStringLiteral("Name"));
    EXPECT_EQ(buffer.GetValueList(QStringLiteral("Name"), QStringLiteral(";")),
              QStringLiteral("A;B;C"));
}

TEST_F(TNodeFixture, NewBufferedItemsStartWithMarkedDefaults)
{
    TANodeCollection buffer(QString(), nullptr, &FProps);
    auto *item = static_cast<TANodeCollectionItem *>(buffer.Add());
    EXPECT_EQ(item->GetProps(), &FProps);
    EXPECT_EQ(item->GetNode().GetValue(QStringLiteral("Size")), QStringLiteral("10"));
    EXPECT_TRUE(item->GetNode().IsModified(QStringLiteral("Size")));
    EXPECT_FALSE(item->GetNode().IsModified(QStringLiteral("Name")));

    TDovProperties other;
    other.GetPropDefs()->Add(QStringLiteral("Name=String"));
    // Setting the set already in use keeps the items. A different set drops them, since their
    // values belong to the old definitions.
    buffer.SetProps(&FProps);
    EXPECT_EQ(buffer.Count(), 1);
    buffer.SetProps(&other);
    EXPECT_EQ(buffer.Count(), 0);
}

TEST_F(TNodeFixture, ChildBuffersApplyToTheItemsCollections)
{
    TTestTable table;
    auto *id = static_cast<TTestField *>(table.GetFields()->Add());
    id->SetName(QStringLiteral("ID"));
    TDovProperties tableProps;
    tableProps.GetPropDefs()->Add(QStringLiteral("Name=String"));

    TANodeCollection tables(QString(), nullptr, &tableProps);
    auto *item = static_cast<TANodeCollectionItem *>(tables.Add());
    item->LoadFromItem(&table);
    // The property name tells which collection of the item's object the child buffer stands for.
    // It is also what a copy keeps to stay connected to the right property.
    TANodeCollection *fields = item->AddChildCollection(QStringLiteral("Fields"), &FProps);
    EXPECT_EQ(fields->GetOwnerItem(), item);
    fields->LoadFromCollection(table.GetFields(), QString());
    auto *added = static_cast<TANodeCollectionItem *>(fields->Add());
    added->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("NAME"));
    // A value the field will refuse, to see how an error inside a child buffer travels up.
    fields->GetItem(0)->GetNode().SetValue(QStringLiteral("Size"), QStringLiteral("-1"));
    item->GetNode().SetValue(QStringLiteral("Name"), QStringLiteral("Customers"));

    // A copy of the buffered item copies its child buffers.
    TANodeCollection copies(QString(), nullptr, &tableProps);
    auto *copy = static_cast<TANodeCollectionItem *>(copies.Add());
    copy->Assign(item);
    ASSERT_EQ(copy->GetChildCount(), 1);
    EXPECT_EQ(copy->GetChild(0)->GetPropName(), QStringLiteral("Fields"));
    EXPECT_EQ(copy->GetChild(0)->GetValueList(QStringLiteral("Name"), QStringLiteral(",")),
              QStringLiteral("ID,NAME"));
    // The copied child buffer belongs to the copy and not to the item it was taken from.
    EXPECT_EQ(copy->GetChild(0)->GetOwnerItem(), copy);

    TErrorLog log;
    // The handler is set on the outer buffer only, yet it receives the error raised in the child
    // buffer.
    tables.OnApplyError = log.Handler();
    // The failure of one child value makes the whole result false. The table's name and the added
    // field are written nevertheless.
    EXPECT_FALSE(item->ApplyToItem(&table, {}));
    EXPECT_EQ(log.Lines, QStringList({"Size: \"-1\" is not a valid value for property Size"}));
    EXPECT_EQ(table.GetName(), QStringLiteral("Customers"));
    ASSERT_EQ(table.GetFields()->Count(), 2);
    EXPECT_EQ(static_cast<TTestField *>(table.GetFields()->Items(1))->GetName(),
              QStringLiteral("NAME"));

    // Deleting a child buffer takes it off its item's list, so the item keeps no pointer to it.
    delete fields;
    EXPECT_EQ(item->GetChildCount(), 0);
}
