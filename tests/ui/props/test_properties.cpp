/*
 * Tests property sets, which turn definition lines into properties with defaults, and the list
 * that groups several sets. Lines such as Size=7 added to a set's defaults do nothing until
 * ApplyDefaults moves them into the properties, and ApplyDefaultsTo then writes these to an
 * object. Defaults also travel as one line of text, for a single set or for the whole list.
 * Definition lines prefixed with a class name can be merged into the set of that class later.
 */
#include "ui/props/properties.h"
#include "ui/props/propinfo.h"
#include "ui/props/propslist.h"

#include "rtl/objects/stringlist.h"
#include "testobjects.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The definitions have to be added before Loaded is called, because that call settles which of
// them count as loaded. Lines added afterwards or merged in are kept apart from these.
std::unique_ptr<TDovProperties> MakeSet(const QString &ObjClass, const QStringList &Lines)
{
    auto props = std::make_unique<TDovProperties>();
    props->SetObjClass(ObjClass);
    props->GetPropDefs()->AddStrings(Lines);
    props->Loaded();
    return props;
}

QString DefaultOf(const TDovProperties &Props, const char *Name)
{
    // The result of the lookup is used directly, so the name must be one that the set defines.
    return Props.PropByName(QString::fromLatin1(Name))->GetDefaultValue();
}

} // namespace

TEST(Properties, ApplyDefaultsOnlyChangedOrAll)
{
    auto props = MakeSet("Table", {"Name=String(Default:Table<N>)", "Size=Integer(Default:5)",
                                   "Kind=Enum(Values:a=A,b=B;Default:A)"});
    // Blanks around the value are dropped, so the default becomes 7.
    props->GetDefaults()->Add(QStringLiteral("Size= 7 "));
    props->GetDefaults()->Add(QStringLiteral("Kind=C"));
    // With true only properties that have a line here change, so Name keeps the default from its
    // definition.
    props->ApplyDefaults(true);
    EXPECT_EQ(DefaultOf(*props, "Name"), QStringLiteral("Table<N>"));
    EXPECT_EQ(DefaultOf(*props, "Size"), QStringLiteral("7"));
    // A default the definition refuses is not taken.
    EXPECT_EQ(DefaultOf(*props, "Kind"), QStringLiteral("A"));

    props->ApplyDefaults(false);
    // With false a property without a line loses its default. Size has one and keeps 7.
    EXPECT_EQ(DefaultOf(*props, "Name"), QString());
    EXPECT_EQ(DefaultOf(*props, "Size"), QStringLiteral("7"));
}

TEST(Properties, DefaultsTextOfOneSet)
{
    auto props = MakeSet("Table", {"Name=String", "Description=String"});
    // Entries are separated by semicolons, and one that contains a blank is put in double quotes
    // as a whole, name included.
    props->SetDefaultsText(QStringLiteral("\"Name=Table <N>\";Description=none"), true);
    EXPECT_EQ(DefaultOf(*props, "Name"), QStringLiteral("Table <N>"));
    EXPECT_EQ(DefaultOf(*props, "Description"), QStringLiteral("none"));
    // The text comes back sorted, so Description precedes Name although it was given last.
    EXPECT_EQ(props->GetDefaultsText(), QStringLiteral("Description=none;\"Name=Table <N>\""));
}

namespace {

// The sets of tables, fields and views, listed in that order.
struct TThreeSets
{
    std::unique_ptr<TDovProperties> Table =
        MakeSet("Table", {"Name=String", "Description=String", "Size=Integer"});
    std::unique_ptr<TDovProperties> Field =
        MakeSet("Field", {"Name=String", "Kind=List(Values:a,\"b c\")"});
    std::unique_ptr<TDovProperties> View = MakeSet("View", {"Name=String"});
    // The list is given plain pointers and the unique_ptr members own the sets. Being declared
    // last, the list is destroyed before them.
    TDovPropsList List;

    TThreeSets()
    {
        List.AddProps(QStringLiteral("Tables"), Table.get());
        List.AddProps(QStringLiteral("Fields"), Field.get());
        List.AddProps(QStringLiteral("Views"), View.get());
    }
};

} // namespace

TEST(Properties, DefaultsTextOfTwoSetsRoundTrips)
{
    TThreeSets saved;
    saved.Table->SetDefaultsText(
        QStringLiteral("\"Name=Table <N>\";Size=10;\"Description=say \"\"hi\"\"\""), true);
    saved.Field->SetDefaultsText(QStringLiteral("\"Kind=b c\""), true);

    const QString text = saved.List.GetDefaultsText();
    // Quoting happens twice. The lines of each set are joined first, then put behind the class
    // name and quoted again as one entry, so a quote around hi is doubled to two and then to four.
    // A set without defaults still appears, as View with only its dot.
    EXPECT_EQ(text,
              QStringLiteral("\"Table.\"\"Description=say \"\"\"\"hi\"\"\"\"\"\";\"\"Name=Table "
                             "<N>\"\";Size=10\";\"Field.\"\"Kind=b c\"\"\";View."));

    TThreeSets read;
    // Reading undoes the two levels in reverse: it splits the sets apart, finds each by the class
    // name before the dot, and splits its lines.
    read.List.SetDefaultsText(text);
    EXPECT_EQ(read.Table->GetDefaults()->ToStringList(),
              saved.Table->GetDefaults()->ToStringList());
    EXPECT_EQ(read.Field->GetDefaults()->ToStringList(),
              saved.Field->GetDefaults()->ToStringList());
    EXPECT_EQ(DefaultOf(*read.Table, "Name"), QStringLiteral("Table <N>"));
    EXPECT_EQ(DefaultOf(*read.Table, "Description"), QStringLiteral("say \"hi\""));
    EXPECT_EQ(DefaultOf(*read.Table, "Size"), QStringLiteral("10"));
    EXPECT_EQ(DefaultOf(*read.Field, "Kind"), QStringLiteral("b c"));
    EXPECT_EQ(read.List.GetDefaultsText(), text);
}

TEST(Properties, MergeDefsWithResetIsRepeatable)
{
    auto props = MakeSet("Field", {"Name=String", "Size=Integer(Default:1)"});
    // Only lines prefixed with the set's own class name are taken, in any letter case, and the
    // prefix is removed. The Table line is skipped.
    const auto lines =
        Lines({"Field.Extra=String(Category:Custom)", "Table.Other=String", "field.Size=Integer"});
    // This default is added before its property exists and takes effect once the merge defines
    // Extra.
    props->GetDefaults()->Add(QStringLiteral("Extra=x"));
    props->MergeDefs(lines.get(), true);
    const QStringList once = props->GetPropDefs()->ToStringList();
    EXPECT_EQ(once, QStringList({"Name=String", "Size=Integer(Default:1)",
                                 "Extra=String(Category:Custom)", "Size=Integer"}));
    // Four lines make three properties: the later Size line replaces the earlier one, and Size
    // moves behind Extra.
    ASSERT_EQ(props->GetCount(), 3);
    EXPECT_EQ(props->GetProp(2)->GetName(), QStringLiteral("Size"));
    EXPECT_EQ(DefaultOf(*props, "Extra"), QStringLiteral("x"));
    // With reset the lines of the previous merge are dropped first, so repeating it changes
    // nothing.
    props->MergeDefs(lines.get(), true);
    EXPECT_EQ(props->GetPropDefs()->ToStringList(), once);
    props->MergeDefs(lines.get(), false);
    EXPECT_EQ(props->GetCount(), 3);
    // Without reset the two Field lines are appended again, 4 + 2 = 6, while the repeated names
    // still give three properties.
    EXPECT_EQ(props->GetPropDefs()->Count(), 6);
}

TEST(Properties, CopyKeepsOnlyTheDefinitions)
{
    auto source = MakeSet("Custom", {"Name=String", "Size=Integer"});
    // Added after Loaded, so the current definitions and the loaded ones differ and the copy has
    // to carry over both.
    source->GetPropDefs()->Add(QStringLiteral("Later=String"));
    std::unique_ptr<TDovProperties> copy(TDovProperties::CreateCopy(nullptr, source.get()));
    EXPECT_EQ(copy->GetPropDefs()->ToStringList(), source->GetPropDefs()->ToStringList());
    EXPECT_EQ(copy->GetLoadedDefs(), source->GetLoadedDefs());
    EXPECT_TRUE(copy->GetRuntimeCreated());
    EXPECT_FALSE(source->GetRuntimeCreated());
    // The class name is left empty in the copy, so a caller that wants lookups by class has to set
    // it.
    EXPECT_EQ(copy->GetObjClass(), QString());
}

TEST(Properties, ApplyDefaultsToAnObject)
{
    auto props = MakeSet("TTestField", {"Name=String(Default:Field1)", "SqlFieldType=String",
                                        "Size=Integer(Default:abc)",
                                        "Kind=Enum(Values:fkKey=Key;"
                                        "Default:Key)"});
    TTestField field;
    field.SetSqlFieldType(QStringLiteral("CHAR"));
    props->GetDefaults()->Add(QStringLiteral("SqlFieldType=VARCHAR"));
    props->ApplyDefaults(true);
    // With false only empty values are filled: Name receives Field1, while CHAR stays in spite of
    // the default VARCHAR.
    props->ApplyDefaultsTo(&field, false);
    EXPECT_EQ(field.GetName(), QStringLiteral("Field1"));
    EXPECT_EQ(field.GetSqlFieldType(), QStringLiteral("CHAR"));
    // An enumeration always has a value: only overwriting sets it.
    EXPECT_EQ(field.GetKind(), TTestField::fkPlain);
    // The default abc is no integer and was refused, so this 3 has to survive even an overwriting
    // apply.
    field.SetSize(3);
    props->ApplyDefaultsTo(&field, true);
    EXPECT_EQ(field.GetSqlFieldType(), QStringLiteral("VARCHAR"));
    EXPECT_EQ(field.GetKind(), TTestField::fkKey);
    // The refused default of Size is left out.
    EXPECT_EQ(field.GetSize(), 3);

    TDovPropsList list;
    list.AddProps(QStringLiteral("Fields"), props.get());
    TTestField other;
    // The list was given no meta-object for the set, whose class name equals that of the object.
    list.ApplyDefaultsTo(&other, QString());
    EXPECT_EQ(other.GetName(), QStringLiteral("Field1"));
    // A null object is accepted.
    list.ApplyDefaultsTo(nullptr, QString());
}

TEST(PropsList, LookupsAndNames)
{
    auto table = MakeSet("Table", {"Name=String"});
    auto runtime = std::make_unique<TDovProperties>();
    runtime->SetObjClass(QStringLiteral("Queue"));
    TDovPropsList list;
    list.AddProps(QStringLiteral("Tables"), table.get(), &TTestField::staticMetaObject);
    // A set already in the list is not added again: the count stays at 2, the display name remains
    // Tables, and the second meta-object is not registered.
    list.AddProps(QStringLiteral("Again"), table.get(), &TTestTable::staticMetaObject);
    list.AddProps(QStringLiteral("Queues"), runtime.get());
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(table->GetDisplayName(), QStringLiteral("Tables"));
    EXPECT_EQ(list.FindByObjClass(QStringLiteral("QUEUE")), runtime.get());
    EXPECT_EQ(list.FindByClass(&TTestField::staticMetaObject), table.get());
    EXPECT_EQ(list.FindByClass(&TTestTable::staticMetaObject), nullptr);

    TStringList names;
    // The set that never went through Loaded is left out unless the last argument is true.
    list.GetNames(&names, false);
    EXPECT_EQ(names.ToStringList(), QStringList({"Tables"}));
    list.GetNames(&names, true);
    EXPECT_EQ(names.ToStringList(), QStringList({"Tables", "Queues"}));
    // Each name carries its set as the attached object.
    EXPECT_EQ(names.Objects(1), runtime.get());

    const auto lines = Lines({"Queue.Depth=Integer", "Table.Extra=String"});
    // The list hands each line to the set named by its prefix, so both sets gain one property.
    list.MergeDefs(lines.get());
    EXPECT_EQ(runtime->GetCount(), 1);
    EXPECT_EQ(table->GetCount(), 2);
}
