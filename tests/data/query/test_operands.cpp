// Operands: the edit-text grammar, display and SQL texts, typed literals,
// parameters, lookups and the links of the sentences.
#include "tests/support/queryfixture.h"

#include "data/query/querydates.h"
#include "data/query/querylinks.h"
#include "data/query/queryobjects.h"
#include "data/query/sqlliterals.h"
#include "tests/support/errors.h"

namespace {

// The operand of a one-operand expression under WHERE or HAVING.
TDovQueryOperand *NewOperand(TDovFilterExpressions *Root)
{
    // The condition must be set before the operand is fetched. No operand is added by hand here,
    // so item 0 has to come with the expression and its one-operand condition.
    TDovFilterExpression *expression = Root->Add();
    expression->SetCondition(QStringLiteral("isnull"));
    return expression->GetOperands()->GetItem(0);
}

// A value of a type and its SQL literal.
struct TLiteralCase
{
    TDovValueType Type;
    const char *Value;
    const char *SQL;
};

// Query is handed on to SQLLiteral because the form of a literal can depend on the query's
// builder, such as its string form. A mismatch is reported with the value of its row, and the
// remaining rows still run.
void ExpectLiterals(std::initializer_list<TLiteralCase> Cases, const TDovQuery *Query)
{
    for (const TLiteralCase &c : Cases)
        EXPECT_EQ(SQLLiteral(QString::fromUtf8(c.Value), c.Type, Query), QString::fromUtf8(c.SQL))
            << c.Value;
}

} // namespace

TEST_F(QueryFixture, EditTextsTurnIntoOperandsOfEveryType)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    // All rows share this one operand, so each SetEditText must also clear what the row before
    // left behind. The alias C of the first row, for instance, has to be gone in the second.
    TDovQueryOperand *operand = NewOperand(Statement()->GetWhereFilters());
    // The shape of the text picks the operand type: brackets give a field, a leading equals sign
    // an expression, braces a parameter, and the other texts a value. Blanks inside the brackets
    // are dropped. A field without an alias shows as [.NAME] but goes into the SQL as plain NAME.
    // The exclamation mark of a hidden parameter stays in the value and the SQL and is left out of
    // the display text only.
    const struct
    {
        const char *Text;
        TDovOperandType Type;
        const char *Value;
        const char *Alias;
        const char *Display;
        const char *SQL;
    } cases[] = {
        {"[C.NAME]", otField, "NAME", "C", "[C.NAME]", "C.NAME"},
        {"[ NAME ]", otField, "NAME", "", "[.NAME]", "NAME"},
        {"= C.ID + 1", otExpression, "C.ID + 1", "", "C.ID + 1", "C.ID + 1"},
        {"{!hidden}", otParameter, "!hidden", "", "hidden", "{!hidden}"},
        {"42", otValue, "42", "", "42", "42"},
        {"it's", otValue, "it's", "", "it's", "'it''s'"},
    };
    for (const auto &c : cases) {
        operand->SetEditText(QString::fromUtf8(c.Text));
        EXPECT_EQ(operand->GetOperandType(), c.Type) << c.Text;
        EXPECT_EQ(operand->GetValue(), QString::fromUtf8(c.Value)) << c.Text;
        EXPECT_EQ(operand->GetTableAlias(), QString::fromUtf8(c.Alias)) << c.Text;
        EXPECT_EQ(operand->DisplayText(), QString::fromUtf8(c.Display)) << c.Text;
        EXPECT_EQ(operand->SQLText(), QString::fromUtf8(c.SQL)) << c.Text;
    }
}

TEST_F(QueryFixture, AFieldOperandTakesItsTypeAndLookupFromTheSchema)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovQueryOperand *operand = NewOperand(Statement()->GetWhereFilters());
    // Neither type nor lookup is set by hand. The alias C leads to the table CUSTOMERS added
    // above, and its column KIND supplies both, so the table has to be in the query first.
    operand->SetEditText(QStringLiteral("[C.KIND]"));
    EXPECT_EQ(operand->GetValueType(), vtInteger);
    EXPECT_EQ(operand->GetLookupContext(), QStringLiteral("#CUSTOMER_KIND"));
    EXPECT_EQ(operand->EditText(), QStringLiteral("[C.KIND]"));
    // The quoting rules change after the operand has been read, and SQLText follows them because
    // it composes its text from the builder's current settings. Only the column name is delimited;
    // the alias C stays bare.
    Builder.SetQuoteChars(QStringLiteral("\""));
    Builder.SetDelimitIdentifiers(ditColumnName);
    EXPECT_EQ(operand->SQLText(), QStringLiteral("C.\"KIND\""));
}

TEST_F(QueryFixture, ABracketedNameUnderHavingIsAResultColumn)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovQueryColumn *total =
        AddColumn(QStringLiteral("O"), QStringLiteral("TOTAL"), QStringLiteral("SUM_TOTAL"));
    // The type is set on the column so that the operand below can take it over. The operand itself
    // is never given one.
    total->SetValueType(vtFloat);
    TDovQueryOperand *operand = NewOperand(Statement()->GetHavingFilters());
    // The name matches the column's alias SUM_TOTAL, not the field TOTAL beneath it. Under WHERE
    // the same brackets would give an otField operand, so the tree an operand belongs to takes
    // part in reading its text.
    operand->SetEditText(QStringLiteral("[SUM_TOTAL]"));
    EXPECT_EQ(operand->GetOperandType(), otResultField);
    EXPECT_EQ(operand->GetValueType(), vtFloat);
    EXPECT_EQ(operand->SQLText(), QStringLiteral("SUM_TOTAL"));
    EXPECT_EQ(operand->GetFilterScope(), fsHavingFilter);
}

TEST_F(QueryFixture, TypedBracesCreateAParameterOnceAndNeverForUntypedOrHiddenNames)
{
    TDovQueryOperand *operand = NewOperand(Statement()->GetWhereFilters());
    TDovQueryParameters *parameters = Query.GetParameters();
    // The operand has no value type yet, so the braces refer to a name without adding a parameter
    // for it.
    operand->SetEditText(QStringLiteral("{UNTYPED}"));
    EXPECT_EQ(parameters->Count(), 0);
    operand->SetValueType(vtInteger);
    // With a type in place the same grammar adds the parameter. The blanks around the name are
    // dropped, and the new parameter takes the operand's vtInteger.
    operand->SetEditText(QStringLiteral("{ MIN_QTY }"));
    ASSERT_EQ(parameters->Count(), 1);
    EXPECT_EQ(parameters->GetItem(0)->GetName(), QStringLiteral("MIN_QTY"));
    EXPECT_EQ(parameters->GetItem(0)->GetValueType(), vtInteger);
    EXPECT_EQ(operand->SQLText(), QStringLiteral("{MIN_QTY}"));

    // A second operand of another type refers to the same parameter in lower case. Names are
    // matched without regard to case, so the count stays at 1, and the parameter's type wins over
    // the operand's own vtString.
    TDovQueryOperand *other = NewOperand(Statement()->GetWhereFilters());
    other->SetValueType(vtString);
    other->SetEditText(QStringLiteral("{min_qty}"));
    EXPECT_EQ(parameters->Count(), 1);
    EXPECT_EQ(other->GetValueType(), vtInteger); // taken from the parameter
    // The operand is typed, yet the exclamation mark keeps a parameter from being added.
    other->SetEditText(QStringLiteral("{!MAX}"));
    EXPECT_EQ(parameters->Count(), 1);
    EXPECT_TRUE(parameters->GetItem(0)->IsVisibleParameter());

    // A renamed parameter renames its references.
    parameters->GetItem(0)->SetName(QStringLiteral("LEAST"));
    // The parameter already carries its new name at this point, so the old one is passed along to
    // find the operands that still refer to MIN_QTY.
    Query.ParameterRenamed(parameters->GetItem(0), QStringLiteral("MIN_QTY"));
    EXPECT_EQ(operand->EditText(), QStringLiteral("{LEAST}"));
}

TEST_F(QueryFixture, ValuesBecomeLiteralsOfTheirType)
{
    // Numbers are written afresh rather than copied, so " 12 " loses its blanks and 2.50 its last
    // zero. An untyped text goes out bare when the whole of it is a number; "1 OR 1=1" only begins
    // with one and is quoted. An empty value is a pair of quotes for a string but no text at all
    // for an integer.
    ExpectLiterals(
        {
            {vtString, "O'Brien", "'O''Brien'"},
            {vtString, "", "''"},
            {vtInteger, " 12 ", "12"},
            {vtFloat, "2.50", "2.5"},
            {vtCurrency, "-0.125", "-0.125"},
            {vtBoolean, "true", "TRUE"},
            {vtBoolean, "0", "FALSE"},
            {vtUndefined, "7", "7"},
            {vtUndefined, "1.5", "1.5"},
            {vtUndefined, "1 OR 1=1", "'1 OR 1=1'"},
            {vtDate, "2024-02-29", "'2024-02-29'"},
            {vtDateTime, "2024-02-29 13:05:00", "'2024-02-29 13:05:00'"},
            {vtTime, "13:05:00", "'13:05:00'"},
            {vtInteger, "", ""},
        },
        &Query);
    // A value that doesn't fit its type must raise and never reach the SQL. The right shape is not
    // enough: 2024-02-30 is written like a date, but there is no such day. Text after a good
    // beginning, as in "12; drop table X", spoils the whole value.
    const struct
    {
        TDovValueType Type;
        const char *Value;
    } bad[] = {{vtInteger, "12; drop table X"},
               {vtInteger, "1.5"},
               {vtFloat, "1e"},
               {vtFloat, "2.5.1"},
               {vtBoolean, "maybe"},
               {vtDate, "2024-02-30"},
               {vtDate, "not a date"},
               {vtTime, "25:61:00"},
               {vtTime, "noon"},
               {vtDateTime, "2024-13-01 10:00:00"},
               {vtDateTime, "2024-02-29 10:00:00'; drop table X"}};
    // The message holds the value as it was given and the type's name in lower case, for example
    // '1.5' is not a valid integer value.
    for (const auto &c : bad)
        EXPECT_EQ(RaisedMessage<EConvertError>(
                      [&] { SQLLiteral(QString::fromUtf8(c.Value), c.Type, &Query); }),
                  QStringLiteral("'%1' is not a valid %2 value")
                      .arg(QString::fromUtf8(c.Value), ValueTypeName(c.Type).toLower()));
}

// On an engine that may read a backslash in '...' as an escape (PostgreSQL
// with standard_conforming_strings off), a value holding one is written
// E'...' with its backslashes doubled: a value ending in a backslash cannot
// end the string early, whatever the server's setting.
TEST_F(QueryFixture, StringValuesWithBackslashesReadTheSameUnderEverySetting)
{
    Builder.SetStringForm(TSQLStringForm::Escaped);
    // C++ doubles the backslashes once more, so the second value is a single backslash and its
    // literal is E'\\'. In the third value the backslash and the apostrophe are each doubled on
    // their own, which keeps the rest of the text inside the string. O'Brien holds no backslash
    // and gets no E.
    ExpectLiterals({{vtString, "O'Brien", "'O''Brien'"},
                    {vtString, "\\", "E'\\\\'"},
                    {vtString, "\\' or 1=1 --", "E'\\\\'' or 1=1 --'"},
                    {vtUndefined, "a\\b", "E'a\\\\b'"}},
                   &Query);
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovQueryOperand *set =
        AddWhere(QStringLiteral("inset"), {QStringLiteral("[O.TAGS]"), QString()})
            ->GetOperands()
            ->GetItem(1);
    set->SetValueType(vtString);
    set->SetOperandType(otValue);
    set->SetValue(QStringLiteral("a\\,b"));
    EXPECT_EQ(set->SQLText(), QStringLiteral("E'a\\\\', 'b'"));
    // The stored value is untouched. The plain form merely writes the backslash once, again from
    // the builder's setting at the time of the call.
    Builder.SetStringForm(TSQLStringForm::Plain);
    EXPECT_EQ(set->SQLText(), QStringLiteral("'a\\', 'b'"));
}

TEST_F(QueryFixture, FloatsAreWrittenWithAPointWhateverTheLocale)
{
    // A default-constructed QLocale is a copy of the current default. It is put back at the end
    // because the default belongs to the whole process and would reach the tests that run later.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German writes a decimal comma, which is accepted and turned into a point. In that locale a
    // point separates thousands, yet "2.5" must still mean two and a half and not 25.
    EXPECT_EQ(SQLLiteral(QStringLiteral("2,5"), vtFloat, &Query), QStringLiteral("2.5"));
    EXPECT_EQ(SQLLiteral(QStringLiteral("2.5"), vtFloat, &Query), QStringLiteral("2.5"));
    QLocale::setDefault(saved);
}

TEST_F(QueryFixture, SetsAreWrittenItemByItem)
{
    AddTable(QStringLiteral("ORDERS"), QStringLiteral("O"));
    TDovFilterExpression *expression =
        AddWhere(QStringLiteral("inset"), {QStringLiteral("[O.ID]"), QString()});
    TDovQueryOperand *set = expression->GetOperands()->GetItem(1);
    // The condition "inset" makes its second operand a set. SQLText writes a list instead of one
    // literal because of this kind, so the rows below mean nothing without it.
    ASSERT_EQ(set->GetOperandKind(), okSet);
    // Commas split the list except inside quotes, so 'b, c' is one item. An empty item is kept as
    // an empty string for vtString but left out for vtDate. Without a type each item is judged
    // alone: in "1,x" the 1 stays bare and the x is quoted.
    const struct
    {
        TDovValueType Type;
        const char *Text;
        const char *SQL;
    } cases[] = {
        {vtInteger, "1, 2,3", "1, 2, 3"},
        {vtString, "a,'b, c',,it's", "'a', 'b, c', '', 'it''s'"},
        {vtUndefined, "1,x", "1, 'x'"},
        {vtDate, "2024-01-31,,2024-02-01", "'2024-01-31', '2024-02-01'"},
    };
    for (const auto &c : cases) {
        set->SetValueType(c.Type);
        set->SetOperandType(otValue);
        set->SetValue(QString::fromUtf8(c.Text));
        EXPECT_EQ(set->SQLText(), QString::fromUtf8(c.SQL)) << c.Text;
    }
    set->SetValueType(vtInteger);
    set->SetValue(QStringLiteral("1,x"));
    // SetValue has stored the list unchecked; the items are converted when the SQL is asked for.
    // One bad item fails the whole list.
    EXPECT_THROW(set->SQLText(), EConvertError);
    // A parameter can stand for the entire set, and its braces are then written without being
    // split or quoted.
    set->SetEditText(QStringLiteral("{IDS}"));
    EXPECT_EQ(set->SQLText(), QStringLiteral("{IDS}"));
    // Joining has to quote items that splitting would otherwise change: one with a leading blank,
    // one with a comma and one with an apostrophe must all come back as they were.
    EXPECT_EQ(SplitValueList(JoinValueList({QStringLiteral(" a"), QStringLiteral("b,c"),
                                            QStringLiteral("d'e"), QStringLiteral("f")})),
              QStringList({QStringLiteral(" a"), QStringLiteral("b,c"), QStringLiteral("d'e"),
                           QStringLiteral("f")}));
}

TEST_F(QueryFixture, LookupDisplayTextsStandForTheirStoredValues)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *expression =
        AddWhere(QStringLiteral("eq"), {QStringLiteral("[C.KIND]"), QStringLiteral("business")});
    // The typed text "business" is found in the lookup, and the operand keeps two things: the
    // stored value 2, which goes into the SQL, and the label, which the editor and the HTML show
    // as it was typed.
    TDovQueryOperand *value = expression->GetOperands()->GetItem(1);
    EXPECT_EQ(value->GetLookupContext(), QStringLiteral("#CUSTOMER_KIND"));
    EXPECT_EQ(value->GetValue(), QStringLiteral("2"));
    EXPECT_EQ(value->GetDisplayLabel(), QStringLiteral("business"));
    EXPECT_EQ(value->EditText(), QStringLiteral("business"));
    EXPECT_EQ(expression->Html().contains(QStringLiteral(">business<")), true);
    EXPECT_EQ(Query.StatementSQL().endsWith(QStringLiteral("(C.KIND = 2)")), true);

    TDovFilterExpression *set = AddWhere(QStringLiteral("inset"), {QStringLiteral("[C.KIND]")});
    TDovQueryOperand *items = set->GetOperands()->GetItem(1);
    // Each item is looked up by itself, Private giving 1 and Business giving 2. The comma at the
    // end adds no third item to the value, though the edit text returns it as typed.
    items->SetEditText(QStringLiteral("Private, Business,"));
    EXPECT_EQ(items->GetValue(), QStringLiteral("1,2"));
    EXPECT_EQ(items->EditText(), QStringLiteral("Private, Business,"));
    EXPECT_EQ(items->SQLText(), QStringLiteral("1, 2"));
}

TEST_F(QueryFixture, DatesAreEditedLocallyAndStoredInTheSQLForm)
{
    AddTable(QStringLiteral("CUSTOMERS"), QStringLiteral("C"));
    TDovFilterExpression *expression = AddWhere(QStringLiteral("gt"), {QStringLiteral("[C.BORN]")});
    TDovQueryOperand *date = expression->GetOperands()->GetItem(1);
    // The operand was given no type; it follows the field C.BORN on the other side of the
    // condition. The date reading below rests on this.
    ASSERT_EQ(date->GetValueType(), vtDate);
    const TFormatSettings local = LocalQueryFormatSettings();
    // The text is made with the machine's own date format, so the test holds under any regional
    // setting while the stored form stays year, month, day.
    const QString localText = DateToStr(EncodeDate(1990, 7, 4), local);
    date->SetEditText(localText);
    EXPECT_EQ(date->GetValue(), QStringLiteral("1990-07-04"));
    EXPECT_EQ(date->EditText(), localText);
    EXPECT_EQ(date->SQLText(), QStringLiteral("'1990-07-04'"));
    date->SetEditText(QStringLiteral("today"));
    // A relative word is stored as the word and not as today's date. It becomes a date only when
    // SQLText is called, so the SQL follows the calendar.
    EXPECT_EQ(date->GetValue(), QStringLiteral("today"));
    EXPECT_EQ(date->SQLText(), QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Date())));
    // A text that is no date changes nothing.
    EXPECT_THROW(date->SetEditText(QStringLiteral("someday")), EConvertError);
    EXPECT_EQ(date->GetValue(), QStringLiteral("today"));
    // The builder's format shapes the literal alone. The value is still given as 1990-07-04 and
    // comes out as 04.07.1990.
    Builder.SetSQLDateFormat(QStringLiteral("dd.mm.yyyy"));
    date->SetValue(QStringLiteral("1990-07-04"));
    EXPECT_EQ(date->SQLText(), QStringLiteral("'04.07.1990'"));
}

TEST(QueryDates, RelativeWordsAndTheDefaultForms)
{
    TDateTime value = 0;
    const TDateTime today = Date();
    // Case and the leading "a" make no difference. A week is seven days, but months go through
    // IncMonth since their lengths differ, and a year is twelve of them.
    const struct
    {
        const char *Word;
        TDateTime Expected;
    } cases[] = {{"today", today},
                 {"TOMORROW", today + 1},
                 {"yesterday", today - 1},
                 {"a week ago", today - 7},
                 {"week ago", today - 7},
                 {"a month ago", IncMonth(today, -1)},
                 {"year ago", IncMonth(today, -12)}};
    for (const auto &c : cases) {
        ASSERT_TRUE(ParseRelativeDate(QString::fromLatin1(c.Word), value)) << c.Word;
        EXPECT_EQ(value, c.Expected) << c.Word;
    }
    // Only the result is checked for this word, because the clock moves on between the call and
    // any comparison.
    EXPECT_TRUE(ParseRelativeDate(QStringLiteral("Now"), value));
    EXPECT_FALSE(ParseRelativeDate(QStringLiteral("soon"), value));
    // The milliseconds are zero because the default form ends at whole seconds; otherwise the text
    // could not read back to the same moment further down.
    const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    EXPECT_EQ(SQLDateTimeDefault(vtDate, moment), QStringLiteral("2024-03-05"));
    EXPECT_EQ(SQLDateTimeDefault(vtTime, moment), QStringLiteral("14:07:09"));
    EXPECT_EQ(SQLDateTimeDefault(vtUndefined, moment), QStringLiteral("2024-03-05 14:07:09"));
    EXPECT_EQ(ParseSQLDateTimeDefault(QStringLiteral("2024-03-05 14:07:09")), moment);
    // This query has no builder, so the default reading applies. A TDateTime counts days, which
    // makes the tolerance of 1.0 / 24 one hour.
    TDovQuery query;
    // Unreadable text never fails: the default reading gives now.
    EXPECT_NEAR(query.ParseSQLDateTime(QStringLiteral("not a date"), vtDate), Now(), 1.0 / 24);
}

TEST(QueryLinks, EditLinksCollapseBlanksAndEncodeMarkup)
{
    TDovQueryOperands operands(nullptr);
    TDovQueryOperand *operand = operands.Add();
    const QString id = QString::number(operand->ObjectId());
    QString html;
    // The line break and the blanks after it become one blank. This link encodes only the
    // less-than sign and the ampersand, as numeric entities, and leaves the greater-than sign and
    // the quotes alone.
    FormatEditLink(operand, QStringLiteral("@EditText"), QStringLiteral("a\r\n  <b> & \"c\""),
                   html);
    EXPECT_EQ(html,
              "<u><a color=maroon href=\"@EditText:" + id + "\">a &#60;b> &#38; \"c\"</a></u>");
    // A text of blanks alone counts as empty. It gets a prompt in another colour, so that there is
    // still something to click.
    FormatEditLink(operand, QStringLiteral("@EditText"), QStringLiteral("   "), html);
    EXPECT_EQ(html, "<u><a color=blue href=\"@EditText:" + id + "\">[click to edit]</a></u>");
    // Condition links encode differently from edit links: named entities are used, and the
    // greater-than sign and the quotes are covered too.
    FormatConditionLink(operand, QStringLiteral("EditText"), QStringLiteral("<x> \"y\""), html);
    EXPECT_EQ(html,
              "<u><a color=green href=\"EditText:" + id + "\">&lt;x&gt; &quot;y&quot;</a></u>");
    // Operand links shorten their text to 60 characters: of the 70 here, 57 stay and three dots
    // follow.
    operand->SetValue(QString(70, u'x'));
    FormatOperandLink(operand, html);
    EXPECT_TRUE(html.contains(QString(57, u'x') + QStringLiteral("...</a>")));
}

TEST(QueryLinks, AbbreviateTextKeepsRoomForTheEllipsis)
{
    // The dots count towards the limit, so 61 characters become 57 and three dots, while exactly
    // 60 pass unchanged. A limit of 2 leaves no room for text, and the dots come back whole, one
    // character over it.
    EXPECT_EQ(AbbreviateText(QString(61, u'a'), 60), QString(57, u'a') + QStringLiteral("..."));
    EXPECT_EQ(AbbreviateText(QString(60, u'a'), 60), QString(60, u'a'));
    EXPECT_EQ(AbbreviateText(QStringLiteral("abc"), 2), QStringLiteral("..."));
}

TEST(QueryLinks, LinksNameLiveNodesAndStaleOnesFindNothing)
{
    // The list is held by pointer so that it can be destroyed in the middle of the test, while the
    // id taken from the link lives on.
    auto operands = std::make_unique<TDovQueryOperands>(nullptr);
    TDovQueryOperand *operand = operands->Add();
    QString html;
    FormatOperandLink(operand, html);
    // Six is the length of the attribute's name, equals sign and opening quote. What is cut out up
    // to the closing quote is the command, a colon and the object's id.
    const qsizetype start = html.indexOf(QStringLiteral("href=\"")) + 6;
    const QString reference = html.mid(start, html.indexOf(u'"', start) - start);
    QString command;
    int id = 0;
    ASSERT_TRUE(SplitLinkReference(reference, command, id));
    EXPECT_EQ(command, QStringLiteral("@EditText"));
    EXPECT_EQ(FindQueryObjectAs<TDovQueryOperand>(id), operand);
    // Destroying the list destroys its operand, and the id must then find nothing rather than a
    // dangling pointer. A link in a page drawn earlier can still carry such an id.
    operands.reset();
    EXPECT_EQ(FindQueryObject(id), nullptr);
    EXPECT_FALSE(SplitLinkReference(QStringLiteral("expand:x"), command, id));
}

TEST_F(QueryFixture, ParameterValuesGoIntoTheirBracesAsLiteralsOnly)
{
    TDovQueryParameters *parameters = Query.GetParameters();
    // Type and kind are set before the text, so that SetEditText reads the value with both in
    // place.
    const auto add = [&](const char *Name, TDovValueType Type, const QString &Value,
                         TDovOperandKind Kind = okSimple) {
        TDovQueryOperand *parameter = parameters->Add();
        parameter->SetName(QString::fromLatin1(Name));
        parameter->SetValueType(Type);
        parameter->SetOperandKind(Kind);
        parameter->SetEditText(Value);
    };
    add("MIN_QTY", vtInteger, QStringLiteral("2"));
    // This value contains an apostrophe and the braces of another parameter. It shows that
    // inserted text is quoted and is not searched for parameters again.
    add("WHO", vtString, QStringLiteral("x' or 1=1 --{MIN_QTY}"));
    add("ON_DAY", vtDate, QStringLiteral("2024-02-29"));
    add("NONE", vtInteger, QString());
    add("IDS", vtInteger, QStringLiteral("1,2"), okSet);
    // Names match in either case, and every reference is replaced. A parameter without a value
    // gives NULL, where SQLLiteral alone gives an empty text for an integer. A doubled apostrophe
    // does not end a quoted part, and a quote that is never closed protects everything to the end
    // of the text.
    const struct
    {
        const char *SQL;
        const char *Run;
    } cases[] = {
        {"QTY >= {MIN_QTY}", "QTY >= 2"},
        {"QTY >= {min_qty} and QTY < {MIN_QTY}", "QTY >= 2 and QTY < 2"},
        {"NAME = {WHO}", "NAME = 'x'' or 1=1 --{MIN_QTY}'"},
        {"D = {ON_DAY}", "D = '2024-02-29'"},
        {"QTY = {NONE}", "QTY = NULL"},
        {"ID in ({IDS})", "ID in (1, 2)"},
        // Braces that name no parameter, and braces inside quotes and comments.
        {"{OTHER} {} {MIN_QTY", "{OTHER} {} {MIN_QTY"},
        {"'{MIN_QTY}' \"{MIN_QTY}\" [{MIN_QTY}] `{MIN_QTY}`",
         "'{MIN_QTY}' \"{MIN_QTY}\" [{MIN_QTY}] `{MIN_QTY}`"},
        {"'it''s {MIN_QTY}' = {MIN_QTY}", "'it''s {MIN_QTY}' = 2"},
        {"-- {MIN_QTY}\n/* {MIN_QTY} */ {MIN_QTY}", "-- {MIN_QTY}\n/* {MIN_QTY} */ 2"},
        {"'{MIN_QTY}", "'{MIN_QTY}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PutParameterValues(QString::fromUtf8(c.SQL), parameters),
                  QString::fromUtf8(c.Run))
            << c.SQL;
    // A value that does not fit its type is refused, never written as it stands.
    parameters->FindOperand(QStringLiteral("MIN_QTY"))->SetEditText(QStringLiteral("1; drop"));
    // SetEditText took the text without complaint, since an integer parameter is not checked on
    // entry. The error comes when the literal is about to be written.
    EXPECT_EQ(RaisedMessage<EConvertError>(
                  [&] { PutParameterValues(QStringLiteral("QTY >= {MIN_QTY}"), parameters); }),
              QStringLiteral("'1; drop' is not a valid integer value"));
}
