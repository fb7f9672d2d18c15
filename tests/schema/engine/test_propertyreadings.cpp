// How the values of the engine's own properties read: an empty value is the
// definition's default, and a property that applies only under a condition
// (an identity option of an identity column) is none where that fails;
// scripts of the PostgreSQL profile write no difference that is none.
#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/madeupengine.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/testpaths.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A profile of nothing but property definitions.
std::unique_ptr<TDBEngineProfile> ProfileWithProperties(const QStringList &Lines)
{
    auto profile = std::make_unique<TDBEngineProfile>();
    TStringList lines;
    for (const QString &line : Lines)
        lines.Add(line);
    profile->SetPropDefs(&lines);
    return profile;
}

struct TReadingCase
{
    const char *Item; // "field", "identity" (an identity field) or "index"
    const char *Property;
    const char *A;
    const char *B;
    bool Same;
};

TEST(PropertyReadings, ValuesReadAsTheirDefinitionsSay)
{
    const std::unique_ptr<TDBEngineProfile> profile = ProfileWithProperties(
        {QStringLiteral("Index.Deferrable=Enum(Values:False,True;Default:False;Hint:Checked "
                        "later (DEFERRABLE); \"a;b\")"),
         QStringLiteral("Field.IdentityStart=String(Enabled:Identity=True;Category:X)"),
         QStringLiteral("Field.IdentityCycle=Enum(Values:False,True;Default:False;Enabled:"
                        "Identity=True)"),
         QStringLiteral("Field.Note=String(Category:X)")});
    TDatabaseSchema schema;
    TTableDefinition *table = AddKeyedTable(schema, QStringLiteral("T"));
    TFieldDefinition *field = AddField(table, QStringLiteral("F"));
    TFieldDefinition *identity = AddField(table, QStringLiteral("N"));
    identity->SetIdentity(true);
    TIndexDefinition *index = AddIndex(table, QStringLiteral("IX"), QStringLiteral("F"));
    const auto item = [&](const char *Name) -> TSchemaCollectionItem * {
        const QString name = QString::fromLatin1(Name);
        return name == u"index"      ? static_cast<TSchemaCollectionItem *>(index)
               : name == u"identity" ? identity
                                     : field;
    };
    const TReadingCase cases[] = {
        {"index", "Deferrable", "False", "", true},
        {"index", "Deferrable", "false", "False", true},
        {"index", "Deferrable", "True", "", false},
        {"index", "Deferrable", "True", "True", true},
        {"identity", "IdentityCycle", "False", "", true},
        {"identity", "IdentityCycle", "True", "", false},
        {"identity", "IdentityStart", "5", "", false},
        {"identity", "IdentityStart", "5", "5", true},
        {"field", "IdentityCycle", "True", "", true},
        {"field", "IdentityStart", "5", "", true},
        {"field", "IdentityStart", "5", "7", true},
        // No definition of this kind of object.
        {"index", "IdentityStart", "5", "", false},
    };
    for (const TReadingCase &c : cases) {
        const QString property = QString::fromLatin1(c.Property);
        EXPECT_EQ(profile->SamePropValue(item(c.Item), QString::fromLatin1(c.A), item(c.Item),
                                         QString::fromLatin1(c.B), property),
                  c.Same)
            << c.Item << ' ' << c.Property << " '" << c.A << "' '" << c.B << "'";
    }
    EXPECT_EQ(profile->PropValueAsRead(index, QStringLiteral("Deferrable"), QString()),
              QStringLiteral("False"));
    EXPECT_FALSE(profile->PropApplies(field, QStringLiteral("IdentityStart")));
    EXPECT_TRUE(profile->PropApplies(identity, QStringLiteral("IdentityStart")));
    // A property without a default or condition reads as it is: the caller
    // compares it.
    EXPECT_FALSE(profile->HasPropReading(QStringLiteral("Note")));
    EXPECT_FALSE(profile->SamePropValue(field, QStringLiteral("A"), field, QStringLiteral("A"),
                                        QStringLiteral("Note")));

    // New definitions are read anew.
    TStringList lines;
    lines.Add(QStringLiteral("Index.Deferrable=Enum(Values:False,True;Default:True)"));
    profile->SetPropDefs(&lines);
    EXPECT_EQ(profile->PropValueAsRead(index, QStringLiteral("Deferrable"), QString()),
              QStringLiteral("True"));
    EXPECT_FALSE(profile->HasPropReading(QStringLiteral("IdentityStart")));
}

// Where the engine takes no default on an identity column, the scripts
// write none and the catalog gives none: one typed for it is no difference.
TEST(PropertyReadings, ADefaultOfAnIdentityColumnIsNoneWhereTheEngineTakesNone)
{
    TDBEngineProfile profile;
    profile.GetEngineProps()->Add(QStringLiteral("IdentityDefaults=no"));
    TDatabaseSchema schema;
    TTableDefinition *table = AddKeyedTable(schema, QStringLiteral("T"));
    TFieldDefinition *field = AddField(table, QStringLiteral("F"));
    TFieldDefinition *identity = AddField(table, QStringLiteral("N"));
    identity->SetIdentity(true);
    const QString name = QStringLiteral("DefaultExpression");
    const QString zero = QStringLiteral("0");
    EXPECT_TRUE(profile.SamePropValue(identity, zero, identity, QString(), name));
    EXPECT_TRUE(profile.SamePropValue(identity, QString(), identity, zero, name));
    EXPECT_FALSE(profile.SamePropValue(field, zero, field, QString(), name));

    TDBEngineProfile takesBoth;
    EXPECT_FALSE(takesBoth.SamePropValue(identity, zero, identity, QString(), name));
}

// A made-up engine whose scripts write what its definitions make of each
// object, read by one generator in turn.
class PropertyReadingsInScripts : public TMadeUpEngineTest
{
protected:
    PropertyReadingsInScripts() : TMadeUpEngineTest({QStringLiteral("EngineName=T")}) {}
};

TEST_F(PropertyReadingsInScripts, EachObjectOfAClassReadsAsItsOwnKindAndConditionSay)
{
    TStringList definitions;
    definitions.Add(QStringLiteral("View.Shown=Enum(Values:False,True;Default:True)"));
    definitions.Add(QStringLiteral("Field.Step=String(Default:1;Enabled:Identity=True)"));
    Profile.SetPropDefs(&definitions);
    // Tables and views (objects of one class) meet the same variables of
    // "shown"; every field those of "field.create".
    Statements({QStringLiteral("schema.create=<*table|><*view|>"),
                QStringLiteral("table.create=<Name><$shown>(<*field|,>)<go>"),
                QStringLiteral("view.create=<Name><$shown><go>"),
                QStringLiteral("shown=[ shown<Shown=True>]"),
                QStringLiteral("field.create=<Name>[ step <Step>]")});
    for (const char *name : {"T1", "T2"}) {
        TTableDefinition *table = AddKeyedTable(Schema, QString::fromLatin1(name));
        TFieldDefinition *stepped = AddField(table, QStringLiteral("S"));
        stepped->SetIdentity(true);
        stepped->SetPropValue(QStringLiteral("Step"), QStringLiteral("5"));
        // An identity column at the default step, and an ordinary column
        // whose step does not apply.
        AddField(table, QStringLiteral("N"))->SetIdentity(true);
        AddField(table, QStringLiteral("C"))
            ->SetPropValue(QStringLiteral("Step"), QStringLiteral("5"));
        AddView(Schema, QStringLiteral("V") + QLatin1String(name + 1), QString());
    }
    const QString table = QStringLiteral("\r\n%1(\r\nID,\r\nS step 5,\r\nN,\r\nC);\r\n");
    const QString view = QStringLiteral("\r\n%1 shown;\r\n");
    EXPECT_EQ(Profile.GetCreateSchemaSQL(&Schema),
              table.arg(u"T1") + table.arg(u"T2") + view.arg(u"V1") + view.arg(u"V2"));
}

// The PostgreSQL profile from dbdefs/ over a table with an identity key and
// an ordinary column, as the designer makes them.
class PostgreSQLPropertyScripts : public testing::Test
{
protected:
    PostgreSQLPropertyScripts()
    {
        FProfile.LoadFromFile(TestPaths::Dbdefs() + QStringLiteral("/postgresql.dbp"));
        FOld.SetTargetDB(QStringLiteral("PostgreSQL"));
        TTableDefinition *table = AddKeyedTable(FOld, QStringLiteral("T"));
        table->GetFieldDefs()->GetItem(0)->SetIdentity(true);
        AddField(table, QStringLiteral("C"));
        FProfile.UpdateSQLFieldTypes(&FOld);
        FNew.Assign(&FOld);
    }
    TFieldDefinition *New(const char *Name)
    {
        return Field(FNew, QStringLiteral("T"), QString::fromLatin1(Name));
    }
    QString Update() { return FProfile.GetUpdateSchemaSQL(&FOld, &FNew); }

    TDBEngineProfile FProfile;
    TDatabaseSchema FOld;
    TDatabaseSchema FNew;
};

TEST_F(PostgreSQLPropertyScripts, FlagsAtTheirDefaultsAndOptionsOfOrdinaryColumnsWriteNothing)
{
    TIndexDefinition *key = Table(FNew, QStringLiteral("T"))->GetIndexDefs()->GetItem(0);
    key->SetPropValue(QStringLiteral("Deferrable"), QStringLiteral("False"));
    key->SetPropValue(QStringLiteral("InitiallyDeferred"), QStringLiteral("False"));
    New("ID")->SetPropValue(QStringLiteral("IdentityCycle"), QStringLiteral("False"));
    TFieldDefinition *column = New("C");
    column->SetPropValue(QStringLiteral("IdentityCycle"), QStringLiteral("True"));
    column->SetPropValue(QStringLiteral("IdentityStart"), QStringLiteral("5"));
    EXPECT_EQ(Update(), QString());

    // Nor does a create script write them for a column that is no identity
    // column.
    const QString create = FProfile.GetCreateSchemaSQL(&FNew);
    EXPECT_FALSE(create.contains(QStringLiteral("CYCLE"))) << create.toStdString();
    EXPECT_FALSE(create.contains(QStringLiteral("START WITH"))) << create.toStdString();
}

TEST_F(PostgreSQLPropertyScripts, OptionsOfIdentityColumnsAreWrittenAfterTheyBecomeOne)
{
    New("ID")->SetPropValue(QStringLiteral("IdentityStart"), QStringLiteral("5"));
    TFieldDefinition *column = New("C");
    column->SetIdentity(true);
    column->SetPropValue(QStringLiteral("IdentityIncrement"), QStringLiteral("2"));
    const QString update = Update();
    EXPECT_TRUE(update.contains(QStringLiteral("ALTER COLUMN \"ID\" SET START WITH 5")))
        << update.toStdString();
    const qsizetype made = update.indexOf(QStringLiteral("\"C\" ADD GENERATED BY DEFAULT"));
    const qsizetype step = update.indexOf(QStringLiteral("SET INCREMENT BY 2"));
    EXPECT_TRUE(made >= 0 && step > made) << update.toStdString();

    // An identity column that is one no longer loses its identity, and its
    // options with it, without a statement for them.
    FOld.Assign(&FNew);
    New("C")->SetIdentity(false);
    const QString dropped = Update();
    EXPECT_TRUE(dropped.contains(QStringLiteral("DROP IDENTITY"))) << dropped.toStdString();
    EXPECT_FALSE(dropped.contains(QStringLiteral("INCREMENT BY"))) << dropped.toStdString();
}

// A column of a domain is made of the domain, so its type is the domain's:
// a type the field kept or was given while it names the domain is none.
TEST_F(PostgreSQLPropertyScripts, AFieldOfADomainHasTheDomainsType)
{
    for (TDatabaseSchema *schema : {&FOld, &FNew}) {
        TDomain *domain = AddDomain(*schema, QStringLiteral("D"), ftMemo);
        domain->SetSQLFieldType(QStringLiteral("JSON"));
        Field(*schema, QStringLiteral("T"), QStringLiteral("C"))->SetDomain(QStringLiteral("D"));
        Field(*schema, QStringLiteral("T"), QStringLiteral("C"))->ApplyDomain();
    }
    TFieldDefinition *old = Field(FOld, QStringLiteral("T"), QStringLiteral("C"));
    TFieldDefinition *retyped = New("C");
    retyped->SetSQLFieldType(QStringLiteral("REAL"));
    EXPECT_EQ(retyped->GetDomain(), QStringLiteral("D"));
    for (const char *name : {"SQLFieldType", "DataType"}) {
        const QString property = QString::fromLatin1(name);
        EXPECT_TRUE(FProfile.SamePropValue(old, old->GetPropValue(property), retyped,
                                           retyped->GetPropValue(property), property))
            << name;
    }
    EXPECT_EQ(Update(), QString());

    // Without its domain the field has its own type.
    retyped->SetDomain(QString());
    EXPECT_FALSE(FProfile.SamePropValue(old, QStringLiteral("JSON"), retyped,
                                        QStringLiteral("REAL"), QStringLiteral("SQLFieldType")));
}

// PostgreSQL writes a check that reads a column of a domain with the
// column cast to the domain's type: that cast is no difference, a cast to
// another type is.
TEST_F(PostgreSQLPropertyScripts, ACheckReadsAColumnOfADomainWithoutTheCastTheServerWrites)
{
    AddDomain(FOld, QStringLiteral("d"), ftLargeint)->SetSQLFieldType(QStringLiteral("BIGINT"));
    TTableDefinition *table = Table(FOld, QStringLiteral("T"));
    TFieldDefinition *code = AddField(table, QStringLiteral("code"), ftLargeint);
    code->SetSQLFieldType(QStringLiteral("BIGINT"));
    code->SetDomain(QStringLiteral("d"));
    AddCheck(table, QStringLiteral("positive"), QStringLiteral("code >= 0 AND \"C\" > 0"));
    const struct
    {
        const char *Server;
        bool Same;
    } cases[] = {
        {"(((code)::bigint >= 0) AND (\"C\" > 0))", true},
        {"((code::bigint >= 0) AND (\"C\" > 0))", true},
        {"(((code)::text >= '0'::text) AND (\"C\" > 0))", false},
        {"(((code)::bigint >= 0) AND ((\"C\")::bigint > 0))", false},
    };
    for (const auto &c : cases) {
        FNew.Assign(&FOld);
        Table(FNew, QStringLiteral("T"))
            ->GetConstraints()
            ->GetItem(0)
            ->SetCheck(QString::fromUtf8(c.Server));
        const QString update = Update();
        EXPECT_EQ(update.isEmpty(), c.Same) << c.Server << update.toStdString();
    }
}

TEST_F(PostgreSQLPropertyScripts, RequiredAndDefaultOfAColumnThatNumbersItselfAreNoDifference)
{
    // A SERIAL column and an identity column are NOT NULL and have no
    // default whatever their fields say: the catalog reads them so outside
    // the key, and scripts write no default for them.
    TFieldDefinition *serial = Field(FOld, QStringLiteral("T"), QStringLiteral("C"));
    serial->SetDataType(ftAutoInc);
    serial->SetSQLFieldType(QStringLiteral("SERIAL"));
    AddField(Table(FOld, QStringLiteral("T")), QStringLiteral("N"))->SetIdentity(true);
    AddField(Table(FOld, QStringLiteral("T")), QStringLiteral("O"));
    FNew.Assign(&FOld);
    for (const char *name : {"C", "N"}) {
        TFieldDefinition *old = Field(FOld, QStringLiteral("T"), QString::fromLatin1(name));
        New(name)->SetRequired(true);
        New(name)->SetPropValue(QStringLiteral("DefaultExpression"), QStringLiteral("0"));
        for (const char *property : {"Required", "Attributes", "DefaultExpression"}) {
            const QString prop = QString::fromLatin1(property);
            EXPECT_TRUE(FProfile.SamePropValue(old, old->GetPropValue(prop), New(name),
                                               New(name)->GetPropValue(prop), prop))
                << name << ' ' << property;
        }
    }
    EXPECT_EQ(Update(), QString());
    // Nor is one dropped: the server refuses that of an identity column.
    FOld.Assign(&FNew);
    for (const char *name : {"C", "N"}) {
        New(name)->SetRequired(false);
        New(name)->SetPropValue(QStringLiteral("DefaultExpression"), QStringLiteral("1"));
    }
    EXPECT_EQ(Update(), QString());

    // An ordinary column's NOT NULL is its field's.
    New("O")->SetRequired(true);
    const QString update = Update();
    EXPECT_TRUE(update.contains(QStringLiteral("ALTER COLUMN \"O\" SET NOT NULL")))
        << update.toStdString();
    TFieldDefinition *ordinary = Field(FOld, QStringLiteral("T"), QStringLiteral("O"));
    EXPECT_FALSE(FProfile.SamePropValue(ordinary, QStringLiteral("False"), New("O"),
                                        QStringLiteral("True"), QStringLiteral("Required")));
}

TEST_F(PostgreSQLPropertyScripts, AColumnRetypedToOrFromASerialTypeGetsOrLosesItsSequence)
{
    const auto retype = [](TFieldDefinition *Field, const char *Type, TFieldDataType DataType) {
        Field->SetDataType(DataType);
        Field->SetSQLFieldType(QString::fromLatin1(Type));
    };
    // An ordinary column becomes a SERIAL one as the server makes it: its
    // own sequence, not an identity.
    retype(New("C"), "SMALLSERIAL", ftAutoInc);
    const QString made = Update();
    EXPECT_TRUE(made.contains(QStringLiteral("CREATE SEQUENCE %s AS SMALLINT OWNED BY")))
        << made.toStdString();
    EXPECT_FALSE(made.contains(QStringLiteral("ADD GENERATED"))) << made.toStdString();

    // Back to an ordinary column: the sequence goes before the type
    // changes, and so does the NOT NULL that its field does not ask for.
    FOld.Assign(&FNew);
    retype(New("C"), "VARCHAR", ftString);
    const QString dropped = Update();
    const qsizetype sequence = dropped.indexOf(QStringLiteral("DROP SEQUENCE"));
    const qsizetype type = dropped.indexOf(QStringLiteral("TYPE VARCHAR"));
    EXPECT_TRUE(sequence >= 0 && type > sequence) << dropped.toStdString();
    EXPECT_TRUE(dropped.contains(QStringLiteral("ALTER COLUMN \"C\" DROP NOT NULL")))
        << dropped.toStdString();
    EXPECT_FALSE(dropped.contains(QStringLiteral("DROP IDENTITY"))) << dropped.toStdString();

    // An identity column that is one no longer drops its NOT NULL too.
    FOld.Assign(&FNew);
    New("C")->SetSQLFieldType(QStringLiteral("INTEGER"));
    New("C")->SetDataType(ftInteger);
    FOld.Assign(&FNew);
    Field(FOld, QStringLiteral("T"), QStringLiteral("C"))->SetIdentity(true);
    const QString plain = Update();
    EXPECT_TRUE(plain.contains(QStringLiteral("DROP IDENTITY"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("ALTER COLUMN \"C\" DROP NOT NULL")))
        << plain.toStdString();
}

TEST_F(PostgreSQLPropertyScripts, ADomainOfASerialTypeIsOneOfItsIntegerType)
{
    // No domain numbers itself: the script writes the integer type, which
    // the catalog gives back.
    const struct
    {
        const char *Serial, *Integer;
        TFieldDataType Type;
    } cases[] = {{"SERIAL", "INTEGER", ftInteger},
                 {"BIGSERIAL", "BIGINT", ftLargeint},
                 {"SMALLSERIAL", "SMALLINT", ftSmallint}};
    for (const auto &c : cases) {
        TDatabaseSchema document;
        TDomain *serial = AddDomain(document, QStringLiteral("D"), ftAutoInc);
        serial->SetSQLFieldType(QString::fromLatin1(c.Serial));
        TDatabaseSchema catalog;
        TDomain *integer = AddDomain(catalog, QStringLiteral("D"), c.Type);
        integer->SetSQLFieldType(QString::fromLatin1(c.Integer));
        const QString create = FProfile.GetCreateSchemaSQL(&document);
        EXPECT_TRUE(create.contains(QStringLiteral("AS %1").arg(QLatin1String(c.Integer))))
            << create.toStdString();
        for (const char *property : {"SQLFieldType", "DataType"}) {
            const QString prop = QString::fromLatin1(property);
            EXPECT_TRUE(FProfile.SamePropValue(serial, serial->GetPropValue(prop), integer,
                                               integer->GetPropValue(prop), prop))
                << c.Serial << ' ' << property;
        }
        EXPECT_EQ(FProfile.GetUpdateSchemaSQL(&document, &catalog), QString()) << c.Serial;
        EXPECT_EQ(FProfile.GetUpdateSchemaSQL(&catalog, &document), QString()) << c.Serial;
    }
    // It is still no domain of another type.
    TDatabaseSchema document;
    TDomain *serial = AddDomain(document, QStringLiteral("D"), ftAutoInc);
    serial->SetSQLFieldType(QStringLiteral("SERIAL"));
    TDatabaseSchema catalog;
    AddDomain(catalog, QStringLiteral("D"), ftLargeint)->SetSQLFieldType(QStringLiteral("BIGINT"));
    EXPECT_NE(FProfile.GetUpdateSchemaSQL(&document, &catalog), QString());
}

} // namespace

// The numbers of a sequence compare as the engine keeps them: no increment
// is a step of 1, no start is where the engine starts a sequence rising or
// falling by that step, and no current value is the start.
TEST(PropertyReadings, SequenceNumbersReadAsTheEngineKeepsThem)
{
    const struct
    {
        const char *Profile, *Property;
        int Increment;
        const char *A, *B;
        bool Same;
    } cases[] = {
        {"postgresql", "Increment", 0, "0", "1", true},
        {"postgresql", "Increment", 0, "0", "2", false},
        {"postgresql", "Increment", 0, "-1", "1", false},
        {"postgresql", "InitialValue", 1, "0", "1", true},
        {"postgresql", "InitialValue", -1, "0", "-1", true},
        {"postgresql", "InitialValue", -1, "0", "1", false},
        {"postgresql", "InitialValue", 1, "5", "6", false},
        {"firebird", "Increment", 0, "1", "0", true},
        {"firebird", "InitialValue", 1, "0", "1", false},
        {"firebird", "InitialValue", -1, "0", "-1", false},
        // The sequence starts at 0 (Firebird) or 1 (PostgreSQL).
        {"firebird", "CurrentValue", 1, "", "0", true},
        {"firebird", "CurrentValue", 1, "", "1", false},
        {"postgresql", "CurrentValue", 1, "", "1", true},
    };
    TDatabaseSchema schema;
    TSequence *sequence = schema.GetSequences()->Add();
    for (const auto &c : cases) {
        TDBEngineProfile profile;
        profile.LoadFromFile(TestPaths::Dbdefs() + u'/' + QLatin1String(c.Profile) +
                             QStringLiteral(".dbp"));
        sequence->SetIncrement(c.Increment);
        const QString property = QString::fromLatin1(c.Property);
        EXPECT_EQ(profile.SamePropValue(sequence, QString::fromLatin1(c.A), sequence,
                                        QString::fromLatin1(c.B), property),
                  c.Same)
            << c.Profile << ' ' << c.Property << " by " << c.Increment << " '" << c.A << "' '"
            << c.B << "'";
    }
}

// SQL texts compare with each quoted name that the engine holds as the same
// name unquoted written without its quotes; other quoted names, and what a
// string holds, stay as written.
TEST(PropertyReadings, QuotedNamesReadAsTheEngineHoldsThem)
{
    const struct
    {
        const char *Profile, *Text, *AsHeld;
    } cases[] = {
        {"postgresql", R"(CREATE VIEW "order_totals" AS SELECT "Id" FROM "t"x)",
         R"(CREATE VIEW order_totals AS SELECT "Id" FROM t x)"},
        {"postgresql", R"(SELECT a FROM t WHERE b = '"c"')", R"(SELECT a FROM t WHERE b = '"c"')"},
        {"postgresql", R"(EXECUTE FUNCTION "f"())", R"(EXECUTE FUNCTION f())"},
        {"firebird", R"(CREATE VIEW "order_totals" ("ORDER_ID", "T 1") AS)",
         R"(CREATE VIEW "order_totals" (ORDER_ID, "T 1") AS)"},
        {"sqlite", R"(SELECT "Id" FROM "1t")", R"(SELECT Id FROM "1t")"},
    };
    for (const auto &item : cases) {
        TDBEngineProfile profile;
        profile.LoadFromFile(TestPaths::Dbdefs() + u'/' + QLatin1String(item.Profile) +
                             QStringLiteral(".dbp"));
        EXPECT_EQ(profile.NamesAsHeld(QString::fromUtf8(item.Text)), QString::fromUtf8(item.AsHeld))
            << item.Profile << ": " << item.Text;
    }
}

// An update script, as the comparison, reads the texts of a view with the
// names the engine holds: a column list that quotes a name the engine keeps
// unquoted changes nothing, one that quotes another name makes the view anew.
TEST(PropertyReadings, UpdateScriptsReadViewTextsWithNamesAsHeld)
{
    TDBEngineProfile profile;
    profile.LoadFromFile(TestPaths::Dbdefs() + QStringLiteral("/firebird.dbp"));
    const QString head = QStringLiteral("CREATE VIEW \"Totals\" (%1) AS\nSELECT\n\t\"flag\"\n"
                                        "FROM \"people\"");
    const auto schema = [&](TDatabaseSchema &Schema, const char *Columns) {
        Schema.SetTargetDB(QStringLiteral("Firebird"));
        AddField(AddKeyedTable(Schema, QStringLiteral("people")), QStringLiteral("flag"));
        AddView(Schema, QStringLiteral("Totals"), head.arg(QLatin1String(Columns)));
    };
    TDatabaseSchema catalog;
    schema(catalog, "\"COLUMN_1\"");
    TDatabaseSchema document;
    schema(document, "\n  COLUMN_1");
    EXPECT_EQ(profile.GetUpdateSchemaSQL(&document, &catalog).trimmed(), QString());
    EXPECT_EQ(profile.GetUpdateSchemaSQL(&catalog, &document).trimmed(), QString());

    TDatabaseSchema renamed;
    schema(renamed, "\"Column_1\"");
    const QString update = profile.GetUpdateSchemaSQL(&catalog, &renamed);
    EXPECT_TRUE(update.contains(QStringLiteral("DROP VIEW \"Totals\""))) << update.toStdString();
}
