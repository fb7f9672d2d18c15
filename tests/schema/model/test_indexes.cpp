/*
 * Exercises indexes on a single table: how their columns are written as text and read back, how
 * options and flags interact, and how expression indexes, lookups, comparison text, assignment and
 * streaming behave. The tests share no state; each builds a schema with one table, adds indexes
 * through the helper and drives them through typed setters or through property names. Most
 * settings are views of the same few stored values, so many tests write through one view and read
 * through another. The order of calls matters where a setter starts the columns afresh or an added
 * flag applies to the last column.
 */
#include "rtl/objects/stringlist.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/tabletestsupport.h"

namespace {

// A schema with one table T (fields ID, NAME, CODE) to hang indexes on.
struct TIndexSchema
{
    TDatabaseSchema Schema;
    // Points into Schema, which owns the table, so it is valid for as long as this struct lives.
    TTableDefinition *Table;

    TIndexSchema()
    {
        Table = Schema.GetTableDefs()->Add();
        Table->SetName(QStringLiteral("T"));
        // The second field is spelt "Name", while many tests write NAME or name. That shows where
        // matching ignores case and where the field's own spelling is restored.
        for (const char *name : {"ID", "Name", "CODE"})
            Table->GetFieldDefs()->Add()->SetName(QLatin1String(name));
    }

    TIndexDefinition *Add(const QString &Name, const QString &Fields = QString(),
                          TIndexOptions Options = {})
    {
        return AddIndex(Table, Name, Fields, Options);
    }
};

QStringList IndexFieldNames(TIndexDefinition *Index)
{
    QStringList names;
    for (int i = 0; i < Index->GetIndexFields()->Count(); ++i)
        names.append(Index->GetIndexFields()->GetItem(i)->GetName());
    return names;
}

} // namespace

// --- columns ---

TEST(IndexDefinition, FieldsDefinitionReadsColumnsWithDirections)
{
    TIndexSchema s;
    TIndexDefinition *index = s.Add(QStringLiteral("IX"), QStringLiteral("OLD"));
    // The text is split at commas and each piece trimmed. A trailing ASC or DESC in any case is
    // taken off as the direction, and the blank piece makes no column. "Name DESC" thus becomes
    // the descending column Name, and the earlier column OLD is gone.
    index->SetFieldsDefinition(QStringLiteral("ID, Name DESC , Code asc,   ,X Desc"));
    EXPECT_EQ(IndexFieldNames(index), (QStringList{"ID", "Name", "Code", "X"}));
    EXPECT_EQ(index->GetDescFields(), QStringLiteral("Name;X"));
    EXPECT_TRUE(index->GetCaseInsFields().isEmpty());

    // The same operation can be reached by property name, in any case, and it again replaces all
    // the columns.
    index->SetPropValue(QStringLiteral("SETFIELDSDEFINITION"), QStringLiteral("A DESC"));
    EXPECT_EQ(IndexFieldNames(index), QStringList{"A"});
    EXPECT_TRUE(index->GetIndexFields()->GetItem(0)->GetDescending());
}

TEST(IndexDefinition, FieldListsAndTheirFlags)
{
    TIndexSchema s;
    TIndexDefinition *index = s.Add(QStringLiteral("IX"));
    // The empty piece between the two semicolons is skipped, so two columns result, not three.
    index->SetFields(QStringLiteral("A;;B"));
    EXPECT_EQ(IndexFieldNames(index), (QStringList{"A", "B"}));
    // Columns are matched without regard to case, and the list read back uses the column's own
    // spelling: "b" goes in, "B" comes out.
    index->SetDescFields(QStringLiteral("b"));
    EXPECT_FALSE(index->GetIndexFields()->GetItem(0)->GetDescending());
    EXPECT_TRUE(index->GetIndexFields()->GetItem(1)->GetDescending());
    EXPECT_EQ(index->GetDescFields(), QStringLiteral("B"));

    // A name that matches no column is ignored, as is the empty piece at the end.
    index->SetCaseInsFields(QStringLiteral("a;NONE;"));
    EXPECT_EQ(index->GetCaseInsFields(), QStringLiteral("A"));
    // Writing the list sets the flag on the named columns and clears it on the others, so B stops
    // being descending. The case flag is separate and not touched by this.
    index->SetDescFields(QStringLiteral("A"));
    EXPECT_EQ(index->GetDescFields(), QStringLiteral("A"));

    // Writing Fields starts the columns afresh, without flags; an item of
    // blanks is not empty, so it still makes a column (whose name trims away).
    index->SetFields(QStringLiteral(" C ; ;D"));
    EXPECT_EQ(index->GetIndexFields()->Count(), 3);
    EXPECT_EQ(index->GetFields(), QStringLiteral("C;;D"));
    EXPECT_TRUE(index->GetDescFields().isEmpty());
    EXPECT_TRUE(index->GetCaseInsFields().isEmpty());
}

TEST(IndexDefinition, AddIndexFieldAndAddDescField)
{
    TIndexSchema s;
    TIndexDefinition *index = s.Add(QStringLiteral("IX"));
    // The flag goes to the last column there is; without columns the call does nothing and adds
    // none.
    index->SetAddDescField(true);
    EXPECT_EQ(index->GetIndexFields()->Count(), 0);
    index->SetPropValue(QStringLiteral("AddIndexField"), QStringLiteral("ID"));
    // An empty name adds no column, so NAME below becomes the second one.
    index->SetPropValue(QStringLiteral("AddIndexField"), QString());
    index->SetPropValue(QStringLiteral("AddIndexField"), QStringLiteral("NAME"));
    // Marks NAME only, the column added last. Both properties act as commands: reading them back
    // gives an empty text and False, whatever was written before.
    index->SetPropValue(QStringLiteral("AddDescField"), QStringLiteral("True"));
    EXPECT_EQ(index->GetFields(), QStringLiteral("ID;NAME"));
    EXPECT_EQ(index->GetDescFields(), QStringLiteral("NAME"));
    EXPECT_TRUE(index->GetPropValue(QStringLiteral("AddIndexField")).isEmpty());
    EXPECT_EQ(index->GetPropValue(QStringLiteral("AddDescField")), QStringLiteral("False"));
}

TEST(IndexDefinition, DerivedTexts)
{
    TIndexSchema s;
    TIndexDefinition *index = s.Add(QStringLiteral("IX"), QStringLiteral("ID;NAME"),
                                    ixUnique | ixCaseInsensitive | ixNonMaintained);
    EXPECT_EQ(index->GetDisplayProps(), QStringLiteral("Unique, Case Insensitive, Non Maintained"));
    // Setting ixExpression directly leaves the columns in place, unlike SetIsExpression(true); the
    // columns are still used below.
    index->SetOptions(ixPrimary | ixDescending | ixExpression);
    EXPECT_EQ(index->GetPropValue(QStringLiteral("DisplayProps")),
              QStringLiteral("Primary, Descending, Expression"));
    EXPECT_EQ(index->GetPropValue(QStringLiteral("Options")),
              QStringLiteral("ixPrimary,ixDescending,ixExpression"));

    index->GetIndexFields()->GetItem(1)->GetProps()->Add(QStringLiteral("Length=10"));
    index->GetIndexFields()->GetItem(1)->GetProps()->Add(QStringLiteral("Sort=A B"));
    // One entry per column, parted by a comma and a space. ID has no properties, so its entry is
    // empty and the text starts with the separator. Within an entry the items are parted by
    // commas, and an item with a blank in it is quoted.
    EXPECT_EQ(index->GetFieldProps(), QStringLiteral(", Length=10,\"Sort=A B\""));
    // Both texts are derived, so writing them has no effect. The options are then cleared to show
    // the plain column list in DisplayFields.
    index->SetFieldProps(QStringLiteral("ignored"));
    index->SetDisplayFields(QStringLiteral("ignored"));
    index->SetOptions({});
    EXPECT_EQ(index->GetDisplayFields(), QStringLiteral("ID;NAME"));
    // Once there is an expression it is displayed in place of the columns, even though they still
    // exist.
    index->SetIndexExpression(QStringLiteral("UPPER(NAME)"));
    EXPECT_EQ(index->GetDisplayFields(), QStringLiteral("UPPER(NAME)"));
}

TEST(IndexDefinition, OptionViewsSetAndClearTheirOption)
{
    TIndexSchema s;
    TIndexDefinition *index = s.Add(QStringLiteral("IX"));
    const struct
    {
        const char *Prop;
        TIndexOption Option;
    } views[] = {{"Unique", ixUnique},
                 {"PrimaryKey", ixPrimary},
                 {"Descending", ixDescending},
                 {"NoCase", ixCaseInsensitive}};
    for (const auto &v : views) {
        // Starting from an unrelated option shows that each view changes its own option and
        // nothing else, both when set and when cleared.
        index->SetOptions(ixNonMaintained);
        index->SetPropValue(QLatin1String(v.Prop), QStringLiteral("True"));
        EXPECT_EQ(index->GetOptions(), ixNonMaintained | v.Option) << v.Prop;
        EXPECT_EQ(index->GetPropValue(QLatin1String(v.Prop)), QStringLiteral("True"));
        index->SetPropValue(QLatin1String(v.Prop), QStringLiteral("False"));
        EXPECT_EQ(index->GetOptions(), TIndexOptions(ixNonMaintained)) << v.Prop;
    }
    // A primary index reads as unique; clearing Unique leaves it primary.
    index->SetOptions(ixPrimary);
    EXPECT_TRUE(index->GetUnique());
    index->SetUnique(false);
    EXPECT_EQ(index->GetOptions(), TIndexOptions(ixPrimary));
}

// --- names and kinds ---

TEST(IndexDefinition, NamesAndDisplayNames)
{
    TIndexSchema s;
    TIndexDefinition *primary = s.Add(QString(), QStringLiteral("ID"), ixPrimary | ixUnique);
    TIndexDefinition *plain = s.Add(QString(), QStringLiteral("NAME"));
    EXPECT_EQ(primary->GetDisplayName(), QStringLiteral("<Primary>"));
    // Without a name, a primary index gets a fixed label and any other index shows its class name.
    EXPECT_EQ(plain->GetDisplayName(), QStringLiteral("TIndexDefinition"));

    TIndexDefinition *a = s.Add(QStringLiteral("IX_A"));
    EXPECT_EQ(a->GetDisplayName(), QStringLiteral("IX_A"));
    TIndexDefinition *b = s.Add(QStringLiteral("IX_B"));
    // The clash is found despite the different case, and the message quotes the name as it was
    // asked for. The refused index keeps its old name.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { b->SetName(QStringLiteral("ix_a")); }),
              QStringLiteral("Duplicate name for Index object: ix_a"));
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { primary->SetName(QStringLiteral("IX_A")); }),
              QStringLiteral("Duplicate name for Index object: IX_A"));
    EXPECT_EQ(b->GetName(), QStringLiteral("IX_B"));
    // Empty names are exempt from the duplicate check: two other indexes of this table are unnamed
    // already.
    b->SetName(QString());
    EXPECT_TRUE(b->GetName().isEmpty());

    // Index names are per table.
    TTableDefinition *other = s.Schema.GetTableDefs()->Add();
    other->SetName(QStringLiteral("U"));
    other->GetIndexDefs()->Add()->SetName(QStringLiteral("IX_A"));
    // Both tables now have an IX_A. The search over the schema returns the one in T, the table
    // that was added first.
    EXPECT_EQ(s.Schema.FindIndex(QStringLiteral("IX_A")), a);
}

TEST(IndexDefinition, UniqueConstraintFlag)
{
    TIndexSchema s;
    TIndexDefinition *plain = s.Add(QStringLiteral("UQ"), QStringLiteral("CODE"));
    EXPECT_EQ(plain->GetSchemaClassName(), QStringLiteral("Index"));
    // Turning the constraint on also turns on ixUnique, because the flag counts only for a unique
    // index.
    plain->SetUniqueConstraint(true);
    EXPECT_EQ(plain->GetOptions(), TIndexOptions(ixUnique));
    EXPECT_TRUE(plain->GetUniqueConstraint());
    EXPECT_EQ(plain->GetSchemaClassName(), QStringLiteral("Unique"));

    // Without the unique option the stored flag reads False.
    plain->SetUnique(false);
    EXPECT_FALSE(plain->GetUniqueConstraint());
    EXPECT_EQ(plain->GetSchemaClassName(), QStringLiteral("Index"));
    // The flag was hidden, not erased: making the index unique again brings the constraint back
    // without setting it a second time.
    plain->SetUnique(true);
    EXPECT_TRUE(plain->GetUniqueConstraint());

    TIndexDefinition *primary = s.Add(QStringLiteral("PK"), QStringLiteral("ID"), ixPrimary);
    // A primary index already reads as unique, so no ixUnique is added here. Its kind stays
    // PrimaryKey, which takes precedence over Unique.
    primary->SetUniqueConstraint(true);
    EXPECT_EQ(primary->GetOptions(), TIndexOptions(ixPrimary));
    EXPECT_TRUE(primary->GetUniqueConstraint());
    EXPECT_EQ(primary->GetSchemaClassName(), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(primary->GetIndexFields()->GetItem(0)->GetSchemaClassName(),
              QStringLiteral("IndexField"));
}

// --- expression indexes ---

TEST(IndexDefinition, ExpressionsReplaceTheColumns)
{
    TIndexSchema s;
    TIndexDefinition *index = s.Add(QStringLiteral("IX_EXPR"), QStringLiteral("NAME"));
    // The first expression removes the column NAME; the second is appended after a comma and a
    // blank. The text is kept in Props under ComputedBy, and its presence alone makes this an
    // expression index, with ixExpression still unset.
    index->SetPropValue(QStringLiteral("AddExpression"), QStringLiteral("UPPER(NAME)"));
    index->SetPropValue(QStringLiteral("addexpression"), QStringLiteral("ID"));
    EXPECT_EQ(index->GetIndexExpression(), QStringLiteral("UPPER(NAME), ID"));
    EXPECT_EQ(index->GetProps()->Values(QStringLiteral("ComputedBy")),
              QStringLiteral("UPPER(NAME), ID"));
    EXPECT_EQ(index->GetIndexFields()->Count(), 0);
    EXPECT_TRUE(index->GetIsExpression());
    EXPECT_FALSE(index->GetOptions().testFlag(ixExpression));

    // Switching off removes the text together with its entry in Props, leaving no empty ComputedBy
    // behind.
    index->SetIsExpression(false);
    EXPECT_TRUE(index->GetIndexExpression().isEmpty());
    EXPECT_EQ(index->GetProps()->Count(), 0);
    EXPECT_FALSE(index->GetIsExpression());

    index->SetFields(QStringLiteral("A;B"));
    // With no text to go by, the state has to be held by the ixExpression option. The columns are
    // dropped at once; switching off later clears both the option and the text.
    index->SetIsExpression(true);
    EXPECT_EQ(index->GetOptions(), TIndexOptions(ixExpression));
    EXPECT_EQ(index->GetIndexFields()->Count(), 0);
    index->SetPropValue(QStringLiteral("IndexExpression"), QStringLiteral("A || B"));
    EXPECT_EQ(index->GetPropValue(QStringLiteral("IndexExpression")), QStringLiteral("A || B"));
    index->SetIsExpression(false);
    EXPECT_FALSE(index->GetIsExpression());
    EXPECT_TRUE(index->GetIndexExpression().isEmpty());

    // An empty first expression leaves the columns alone.
    TIndexDefinition *empty = s.Add(QStringLiteral("IX_NONE"), QStringLiteral("ID"));
    empty->SetPropValue(QStringLiteral("AddExpression"), QString());
    EXPECT_EQ(empty->GetFields(), QStringLiteral("ID"));
    EXPECT_FALSE(empty->GetIsExpression());
}

// --- lookups and comparison text ---

TEST(IndexDefinitions, IndexForFields)
{
    TIndexSchema s;
    TIndexDefinition *ab = s.Add(QStringLiteral("IX_AB"), QStringLiteral("A;B"));
    // Its name equals A and B run together, so the lookup has to respect the separators: "AB" must
    // find this index and "A;B" the other.
    TIndexDefinition *joined = s.Add(QStringLiteral("IX_JOINED"), QStringLiteral("AB"));
    s.Add(QStringLiteral("IX_DESC"), QStringLiteral("C;D"), ixDescending);
    TIndexDefinition *noCase =
        s.Add(QStringLiteral("IX_NOCASE"), QStringLiteral("E;F"), ixCaseInsensitive);
    s.Add(QStringLiteral("IX_EXPR"), QStringLiteral("G"), ixExpression);
    TIndexDefinitions *indexes = s.Table->GetIndexDefs();
    // An index fits when its columns begin with the wanted list, so "A" finds A;B but "A;B;C"
    // finds nothing. Descending and expression indexes are passed over. Asking for case
    // insensitivity requires an index with that option, while not asking accepts either kind, as
    // "E" shows. A trailing separator spoils the match.
    const struct
    {
        const char *Fields;
        bool CaseInsensitive;
        TIndexDefinition *Expected;
    } cases[] = {
        {"A", false, ab},          {"a;b", false, ab},      {"AB", false, joined},
        {"A;B;C", false, nullptr}, {"C;D", false, nullptr}, {"C", false, nullptr},
        {"E", false, noCase},      {"E;F", true, noCase},   {"A", true, nullptr},
        {"G", false, nullptr},     {"A;", false, nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(indexes->GetIndexForFields(QLatin1String(c.Fields), c.CaseInsensitive),
                  c.Expected)
            << c.Fields << " " << c.CaseInsensitive;
    // The exact match wins over an earlier index that merely starts with the list.
    TIndexDefinition *a = s.Add(QStringLiteral("IX_A"), QStringLiteral("A"));
    EXPECT_EQ(indexes->GetIndexForFields(QStringLiteral("A"), false), a);
}

TEST(IndexDefinition, ComparisonText)
{
    TIndexSchema s;
    TIndexDefinition *index = s.Add(QStringLiteral("IX"), QStringLiteral("ID"));
    EXPECT_EQ(index->GetPropValue(QStringLiteral("indexpropstr")),
              QStringLiteral("IDFalseFalseID"));
    EXPECT_EQ(index->GetIndexPropStr(), QStringLiteral("IDFalseFalseID"));

    index->SetFields(QStringLiteral("A;B"));
    index->SetCaseInsFields(QStringLiteral("A"));
    index->SetDescFields(QStringLiteral("B"));
    index->GetIndexFields()->GetItem(1)->GetProps()->Add(QStringLiteral("x=1"));
    index->SetIndexExpression(QStringLiteral("E"));
    // For each column the text holds its name, the case flag, the descending flag, the name again
    // and its properties; the expression comes last. Here that is A True False A, then B False
    // True B x=1, then E, run together without separators.
    EXPECT_EQ(index->GetPropValue(QStringLiteral("IndexPropStr")),
              QStringLiteral("ATrueFalseABFalseTrueBx=1E"));

    // The index's own name and options do not count.
    TIndexDefinition *same = s.Add(QStringLiteral("OTHER"), QStringLiteral("A;B"), ixUnique);
    same->SetCaseInsFields(QStringLiteral("A"));
    same->SetDescFields(QStringLiteral("B"));
    same->GetIndexFields()->GetItem(1)->GetProps()->Add(QStringLiteral("x=1"));
    same->SetIndexExpression(QStringLiteral("E"));
    EXPECT_EQ(same->GetIndexPropStr(), index->GetIndexPropStr());
}

TEST(IndexField, IdentityIsThePositionAndNamesAreFree)
{
    TIndexSchema s;
    // The same name may occur twice, because a column is identified by its position and not by its
    // name.
    TIndexDefinition *index = s.Add(QStringLiteral("IX"), QStringLiteral("ID;ID;CODE"));
    TIndexFields *fields = index->GetIndexFields();
    EXPECT_EQ(fields->GetItem(0)->GetItemID(), 1);
    EXPECT_EQ(fields->GetItem(2)->GetItemID(), 3);
    // The ID is the position counted from 1, so writing it changes nothing and does not push up
    // the schema's highest ID either.
    fields->GetItem(2)->SetItemID(99);
    EXPECT_EQ(fields->GetItem(2)->GetItemID(), 3);
    EXPECT_LT(s.Schema.HighestItemID(), 99);
    fields->GetItem(2)->SetName(QString());
    EXPECT_TRUE(fields->GetItem(2)->GetName().isEmpty());
    // For an index column, Expression is another way to write its name.
    fields->GetItem(2)->SetPropValue(QStringLiteral("Expression"), QStringLiteral("name"));
    EXPECT_EQ(fields->GetItem(2)->GetName(), QStringLiteral("name"));

    // Owners: the index, its table and its schema.
    EXPECT_EQ(fields->GetItem(0)->GetIndexDef(), index);
    EXPECT_EQ(fields->GetIndexDef(), index);
    EXPECT_EQ(fields->GetItem(0)->GetTableDef(), s.Table);
    EXPECT_EQ(fields->GetItem(0)->GetSchema(), &s.Schema);
    // The full name is made of table and column; the index in between does not appear.
    EXPECT_EQ(fields->GetItem(0)->GetFullName(), QStringLiteral("T.ID"));

    // The field an index field refers to.
    TFieldDefinition *name = s.Table->GetFieldDefs()->Find(QStringLiteral("NAME"));
    // The column "name" finds the field "Name" without regard to case. The field's ID is also
    // checked to be nonzero, since 0 is the answer for a column that matches no field.
    EXPECT_EQ(fields->GetItem(2)->GetFieldItemID(), name->GetItemID());
    EXPECT_NE(name->GetItemID(), 0);
    fields->GetItem(1)->SetName(QStringLiteral("NONE"));
    EXPECT_EQ(fields->GetItem(1)->GetFieldItemID(), 0);

    // Column names take on the spelling of the field they match, so "name" becomes "Name". NONE
    // matches no field and is left as it is.
    index->FixFieldNames();
    EXPECT_EQ(index->GetFields(), QStringLiteral("ID;NONE;Name"));
}

// --- assignment ---

TEST(IndexDefinition, AssignCopiesOptionsColumnsAndTheFlag)
{
    TIndexSchema s;
    TIndexDefinition *source =
        s.Add(QStringLiteral("UQ_CODE"), QStringLiteral("CODE;ID"), ixUnique | ixNonMaintained);
    source->SetUniqueConstraint(true);
    source->SetDescFields(QStringLiteral("ID"));
    source->SetCaseInsFields(QStringLiteral("CODE"));
    source->GetIndexFields()->GetItem(0)->GetProps()->Add(QStringLiteral("Length=3"));
    source->GetIndexFields()->GetItem(0)->SetDescription(QStringLiteral("code part"));
    source->SetDescription(QStringLiteral("unique code"));

    TIndexSchema other;
    // The target lives in another schema and starts with a different name and column, so both have
    // to be replaced and not added to.
    TIndexDefinition *target = other.Add(QStringLiteral("IX_OLD"), QStringLiteral("X"));
    target->Assign(source);
    ExpectSameProperties(target, source);
}

TEST(IndexDefinition, AssignFromAndToNamedItemsOfThePlatformLibrary)
{
    TIndexSchema s;
    TIndexDefinition *index = s.Add(QStringLiteral("IX"), QStringLiteral("OLD"));
    // The source is no TIndexDefinition, so the values have to travel by property name.
    TNamedIndexProbe source;
    source.Name = QStringLiteral("IX_NEW");
    source.Fields = QStringLiteral("ID;NAME");
    source.DescFields = QStringLiteral("NAME");
    source.CaseInsFields = QStringLiteral("ID");
    source.Options = ixUnique | ixCaseInsensitive;
    index->Assign(&source);
    EXPECT_EQ(index->GetName(), QStringLiteral("IX_NEW"));
    EXPECT_EQ(index->GetFields(), QStringLiteral("ID;NAME"));
    EXPECT_EQ(index->GetDescFields(), QStringLiteral("NAME"));
    EXPECT_EQ(index->GetCaseInsFields(), QStringLiteral("ID"));
    EXPECT_EQ(index->GetOptions(), ixUnique | ixCaseInsensitive);
    EXPECT_FALSE(index->GetIsExpression());

    source.Expression = QStringLiteral("UPPER(NAME)");
    // An expression coming in this way does not remove the columns, as the field list read further
    // down shows.
    index->Assign(&source);
    EXPECT_TRUE(index->GetIsExpression());
    EXPECT_EQ(index->GetIndexExpression(), QStringLiteral("UPPER(NAME)"));

    TNamedIndexProbe target;
    target.Expression = QStringLiteral("kept");
    // Without an expression in the index, the target's own must survive: Assign passes on an
    // expression only when there is one. The second Assign below, with "A", overwrites it.
    index->SetIndexExpression(QString());
    index->SetOptions(ixDescending);
    target.Assign(index);
    EXPECT_EQ(target.Name, QStringLiteral("IX_NEW"));
    EXPECT_EQ(target.Fields, QStringLiteral("ID;NAME"));
    EXPECT_EQ(target.DescFields, QStringLiteral("NAME"));
    EXPECT_EQ(target.CaseInsFields, QStringLiteral("ID"));
    EXPECT_EQ(target.Options, TIndexOptions(ixDescending));
    EXPECT_EQ(target.Expression, QStringLiteral("kept"));
    index->SetPropValue(QStringLiteral("AddExpression"), QStringLiteral("A"));
    target.Assign(index);
    EXPECT_EQ(target.Expression, QStringLiteral("A"));

    // Properties the item lacks are skipped.
    TNamedOnlyProbe named;
    // The source has nothing but a name, so the index takes that over and keeps its expression
    // "A".
    named.Name = QStringLiteral("IX_ONLY");
    index->Assign(&named);
    EXPECT_EQ(index->GetName(), QStringLiteral("IX_ONLY"));
    EXPECT_EQ(index->GetIndexExpression(), QStringLiteral("A"));
    named.Assign(index);
    EXPECT_EQ(named.Name, QStringLiteral("IX_ONLY"));

    // A class with nothing in common with an index is refused with an error.
    TStringList list;
    EXPECT_FALSE(ErrorOf([&] { index->Assign(&list); }).isEmpty());
}

// --- streaming ---

TEST(IndexDefinition, EverySettingSurvivesTheSchemaStream)
{
    TIndexSchema s;
    // The three indexes divide the settings among them: an unnamed primary key, a unique
    // constraint with nearly every setting changed, and an expression index that has both the text
    // and the option.
    TIndexDefinition *primary = s.Add(QString(), QStringLiteral("ID"), ixPrimary | ixUnique);
    primary->SetUniqueConstraint(true);
    TIndexDefinition *unique = s.Add(QStringLiteral("UQ_NAME"), QStringLiteral("NAME;CODE"),
                                     ixUnique | ixCaseInsensitive | ixNonMaintained);
    unique->SetUniqueConstraint(true);
    unique->SetDescFields(QStringLiteral("CODE"));
    unique->SetCaseInsFields(QStringLiteral("NAME;CODE"));
    unique->GetIndexFields()->GetItem(1)->GetProps()->Add(QStringLiteral("Length=2"));
    unique->GetIndexFields()->GetItem(1)->SetDescription(QStringLiteral("code"));
    unique->GetIndexFields()->GetItem(1)->SetCategory(QStringLiteral("Part"));
    unique->SetCategory(QStringLiteral("Keys"));
    unique->SetDescription(QStringLiteral("Names are unique"));
    unique->SetProduceSQL(false);
    unique->SetExternal(true);
    TIndexDefinition *expression = s.Add(QStringLiteral("IX_EXPR"));
    expression->SetPropValue(QStringLiteral("AddExpression"), QStringLiteral("UPPER(NAME)"));
    expression->SetOptions(ixExpression | ixDescending);
    const QByteArray data = s.Schema.SaveToString();

    TDatabaseSchema copy;
    copy.LoadFromString(data);
    TTableDefinition *table = copy.FindTable(QStringLiteral("T"));
    // Stops the test here, as the lines below use the table.
    ASSERT_NE(table, nullptr);
    ExpectSameProperties(table, s.Table);
    // The item ID is checked separately, and saving the loaded copy must give the same bytes
    // again.
    EXPECT_EQ(table->GetIndexDefs()->GetItem(1)->GetItemID(), unique->GetItemID());
    EXPECT_EQ(copy.SaveToString(), data);
}

TEST(IndexDefinition, OnlyTheStoredFormIsWritten)
{
    TIndexSchema s;
    s.Add(QStringLiteral("IX"), QStringLiteral("ID"));
    const QByteArray data = s.Schema.SaveToString();
    // Builds a name the way the stream holds it, with its length in front. Searching for the bare
    // word would find "Fields" inside "IndexFields"; with the length byte 6 before it, it does not
    // match there.
    auto prop = [](const char *Name) { return char(qstrlen(Name)) + QByteArray(Name); };
    // Derived views and settings at their defaults are not written. The index's own Descending
    // view is not listed, since each column writes a property of the same name.
    for (const char *absent :
         {"DisplayProps", "Unique", "PrimaryKey", "NoCase", "IsExpression", "UniqueConstraint",
          "AddIndexField", "AddDescField", "CaseInsFields", "DescFields", "Fields", "FieldProps",
          "DisplayFields", "IndexExpression", "Options", "Expression"})
        EXPECT_FALSE(data.contains(prop(absent))) << absent;
    // Index fields always carry both flags.
    for (const char *present : {"IndexFields", "CaseInsensitive"})
        EXPECT_TRUE(data.contains(prop(present))) << present;
    // The byte after the name is the value's type tag; 8 stands for False, so the flag is written
    // even when it is off.
    EXPECT_TRUE(data.contains(prop("Descending") + char(8))) << "Descending False";
}
