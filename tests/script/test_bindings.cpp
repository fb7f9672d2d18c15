// Introspectors and the binding API: published properties, owned
// components, named children, custom members and the built-ins.
#include "hostobjects.h"
#include "scriptsupport.h"

#include "script/engine/introspector.h"

namespace {

// Gives each test a fresh Host with count 3 and title "Title", whose Child property points to a
// second item with count 5. The expected values in the tables below are worked out from these
// numbers.
class TBindingFixture : public ::testing::Test
{
protected:
    TBindingFixture()
    {
        DovPascalCompiler();
        THostItem::RegisterMembers();
        Host.SetName(QStringLiteral("Host"));
        Host.SetCount(3);
        Host.SetTitle(QStringLiteral("Title"));
        Child.SetCount(5);
        Host.SetChild(&Child);
    }

    // Runs a procedure or function body in the scope of the host.
    TVariant Run(const QString &Text) { return RunScript(Text, false, &Host); }
    // Gives an empty string when the text runs without an error, so a text that should fail but
    // succeeds shows up as a mismatch with the expected message.
    QString Error(const QString &Text) { return RunError(Text, false, &Host); }

    THostItem Host;
    THostItem Child;
};

} // namespace

TEST_F(TBindingFixture, PublishedProperties)
{
    // Each text writes and reads within one function, so its result shows what the property kept
    // after conversion: 7.6 stored in the integer Count comes back as 7, not rounded to 8, and the
    // name 'shDark' comes back as its ordinal 1. Child[2] reads 2 * 5 = 10 through the default
    // member, while Child[2] := 1 stores 1 + 2 = 3 as the count of the child.
    const struct
    {
        const char *Text;
        TVariant Expected;
    } cases[] = {
        {"function F; begin result := Count end;", 3},
        {"function F; begin Count := 7; result := Count end;", 7},
        {"function F; begin Count := 7.6; result := Count end;", 7},
        {"function F; begin Flag := true; result := Flag end;", true},
        {"function F; begin result := Shade end;", 0},
        {"function F; begin Shade := 'shDark'; result := Shade end;", 1},
        {"function F; begin Shade := 1; result := Shade end;", 1},
        {"function F; begin Ratio := 2; result := Ratio end;", 2.0},
        {"function F; begin Title := 12; result := Title end;", "12"},
        {"function F; begin result := Title[1] end;", "T"},
        {"function F; begin result := Child.Count end;", 5},
        // An index on a property holding an object reaches its default member.
        {"function F; begin result := Child[2] end;", 10},
        {"function F; begin Child[2] := 1; result := Child.Count end;", 3},
        {"function F; begin Data := 'x'; result := Data end;", "x"},
        {"function F; begin Percent := 255; result := Percent end;", 255},
        {"function F; begin result := Fixed end;", "fixed"},
        {"function F; begin Child := nil; result := Assigned(Child) end;", false},
        {"function F; begin result := Self.Child.Self.Count end;", 5},
        {"function F; begin result := ClassName end;", "THostItem"},
    };
    for (const auto &c : cases) {
        // Earlier cases change these values, and one sets Child to nil, so they are put back
        // before every run. Shade is not put back: the case that expects 0 has to stay ahead of
        // those that assign it.
        Host.SetCount(3);
        Host.SetTitle(QStringLiteral("Title"));
        Host.SetChild(&Child);
        Child.SetCount(5);
        TVariant value;
        try {
            value = Run(QString::fromUtf8(c.Text));
        } catch (const Exception &E) {
            ADD_FAILURE() << c.Text << ": " << E.Message().toStdString();
            // Goes on with the next case; comparing the unset value as well would report the same
            // failure twice.
            continue;
        }
        EXPECT_TRUE(value == c.Expected) << c.Text << " gave " << DovValueText(value).toStdString();
    }
}

TEST_F(TBindingFixture, AssignmentRules)
{
    // The numeric cases sit at the edges of what the property can hold: Percent is a quint8, so
    // 256 and -1 are the nearest values outside 0 to 255, and Shade has only the ordinals 0 and 1.
    // Read-only members, constants and wrong argument counts each have their own message, and the
    // whole text is compared.
    const struct
    {
        const char *Text;
        const char *Message;
    } cases[] = {
        {"procedure P; begin Percent := 256 end;", "Error assigning property: Percent"},
        {"procedure P; begin Percent := -1 end;", "Error assigning property: Percent"},
        {"procedure P; begin Count := 'many' end;", "Error assigning property: Count"},
        {"procedure P; begin Shade := 'shPurple' end;", "Error assigning property: Shade"},
        {"procedure P; begin Shade := 5 end;", "Error assigning property: Shade"},
        // An object goes only into a property of a class type.
        {"procedure P; begin Title := Self end;", "Error assigning property: Title"},
        {"procedure P; begin Child := 5 end;", "Error assigning property: Child"},
        {"procedure P; begin Fixed := 'x' end;",
         "Unable to invoke method or property Fixed in this manner"},
        {"procedure P; begin Total := 1 end;",
         "Unable to invoke method or property Total in this manner"},
        {"procedure P; begin Count(1) end;", "Too many actual parameters"},
        {"procedure P; var x; begin x := Count[1] end;",
         "TPersistent.Count cannot be references as an array"},
        {"procedure P; begin Add(1, 2, 3) end;",
         "Unable to invoke method or property Add in this manner"},
        {"procedure P; var x; begin x := Pair[1, 2, 3] end;", "Too many actual parameters"},
        {"procedure P; var x; begin x := Pair[1] end;", "Not enough actual parameters"},
        {"procedure P; var x; begin x := Answer(1) end;",
         "Unable to invoke method or property Answer in this manner"},
        {"procedure P; var x; begin x := Assigned(5) end;", "Variant is not an object"},
        {"procedure P; begin Free end;",
         "Cannot free THostItem: the object was not created by the script"},
        {"procedure P; begin Invoke(1, 'Nothing') end;", "Method not found. Method: Nothing"},
        {"procedure P; begin Nothing end;", "Method not found. Method: Nothing"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Error(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Message)) << c.Text;
    // A refused assignment leaves the old value: Percent is still 0, not 256 or -1 wrapped into a
    // byte, and Title is unchanged.
    EXPECT_EQ(Host.GetPercent(), 0);
    EXPECT_EQ(Host.GetTitle(), QStringLiteral("Title"));
}

TEST_F(TBindingFixture, CustomMembers)
{
    // Invoke takes the member name as its last argument, after those passed on, so Invoke(1, 2,
    // 'Add') equals Add(1, 2). Evaluate runs its text against the same host, where Count * 2 is 6.
    const struct
    {
        const char *Text;
        TVariant Expected;
    } cases[] = {
        {"function F; begin result := Add(1, 2) end;", 12},
        {"function F; begin result := Invoke(1, 2, 'Add') end;", 12},
        {"function F; begin result := Total end;", 3},
        {"function F; begin result := Pair[4, 5] end;", 9},
        {"function F; begin result := Answer end;", 42},
        // A later member whose name differs only in case replaces the first.
        {"function F; begin result := which end;", "new"},
        {"function F; begin result := Assigned(nil) end;", false},
        {"function F; begin result := Assigned(Self) end;", true},
        {"function F; begin result := Evaluate('Count * 2') end;", 6},
    };
    // These cases only read the host, so nothing has to be restored between them.
    for (const auto &c : cases) {
        TVariant value;
        try {
            value = Run(QString::fromUtf8(c.Text));
        } catch (const Exception &E) {
            ADD_FAILURE() << c.Text << ": " << E.Message().toStdString();
            continue;
        }
        EXPECT_TRUE(value == c.Expected) << c.Text << " gave " << DovValueText(value).toStdString();
    }
}

TEST_F(TBindingFixture, ComponentsAndChildrenByName)
{
    // Being owned by Host is what lets a script find this item by its component name.
    auto *owned = new THostItem(&Host);
    owned->SetName(QStringLiteral("Title")); // comes before the property Title
    owned->SetCount(9);
    // A plain QObject has no owned components, so Leaf can be found only as a child, by its object
    // name.
    QObject named;
    named.setObjectName(QStringLiteral("Inner"));
    auto *inner = new THostItem;
    inner->setObjectName(QStringLiteral("Leaf"));
    // From here on named deletes inner when it goes out of scope.
    inner->setParent(&named);
    inner->SetCount(11);
    EXPECT_EQ(Run(QStringLiteral("function F; begin result := Title.Count end;")).ToInteger(), 9);
    EXPECT_EQ(
        RunScript(QStringLiteral("function F; begin result := Leaf.Count end;"), false, &named)
            .ToInteger(),
        11);
    QStringList names;
    // For an instance, the TComponent introspector lists the names of the owned components. The
    // item behind the Child property is not owned by Host, so it does not appear.
    FindIntrospector(QStringLiteral("TComponent"))->GetMemberNames(&Host, names, mfReadable);
    EXPECT_EQ(names, QStringList({"Title"}));
}

TEST_F(TBindingFixture, CacheFollowsTheObject)
{
    THostItem other;
    other.SetCount(100);
    QObject plain;
    // The loop takes Self for i = 1 and 3 and the object in Data for i = 2 and 4, so the sum is 3
    // + 100 + 3 + 100 = 206. A lookup that stuck to the first object would give 4 * 3 = 12.
    Host.SetData(ObjectToVar(&other));
    // One instruction reads Count of different objects and classes in turn.
    EXPECT_EQ(Run(QStringLiteral("function F; var i, o; begin result := 0; for i := 1 to 4 do "
                                 "begin if i mod 2 = 0 then o := Data else o := Self; "
                                 "result := result + o.Count end end;"))
                  .ToInteger(),
              206);
}
