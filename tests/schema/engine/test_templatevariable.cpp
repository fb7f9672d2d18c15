/*
 * Checks how the text of a template variable is split into its kind, name, prefixes, condition and
 * list. Each text is parsed by the constructor, flattened into one line by Describe and compared
 * with the expected line, so a single table of string pairs covers all the parts.
 */
#include "schema/engine/templatevariable.h"

#include <gtest/gtest.h>

namespace {

// A description of the read form: kind, name, word, prefixes, condition,
// line end and list, in one line.
std::string Describe(const TTemplateVariable &Variable)
{
    // Indexed by the number of Kind, so the order here must follow the enumeration.
    static const char *const kinds[] = {"value", "change", "include", "list", "children"};
    QString text = QLatin1String(kinds[int(Variable.Kind)]) + u' ' + Variable.Name;
    if (Variable.Word != TTemplateWord::None)
        text += QStringLiteral(" word%1").arg(int(Variable.Word));
    // Flags are printed in this fixed order, whatever the order of the prefixes: "?~^Name" and
    // "~?^Name" give the same line.
    const std::pair<bool, const char *> flags[] = {
        {Variable.Silent, " silent"},     {Variable.Untracked, " untracked"},
        {Variable.SourceOnly, " source"}, {Variable.AsString, " string"},
        {Variable.Append, " append"},     {Variable.ToLineEnd, " line"},
    };
    for (const auto &[set, name] : flags)
        if (set)
            text += QLatin1String(name);
    if (Variable.HasCondition)
        text +=
            (Variable.Negated ? QStringLiteral(" !=") : QStringLiteral(" =")) + Variable.Compared;
    // Only the two list kinds have items and a separator. In "&a;;b|, |x" the items are a and b,
    // the separator is the ", " between the bars, and the rest stays in the name.
    if (Variable.Kind == TTemplateVariableKind::TemplateList ||
        Variable.Kind == TTemplateVariableKind::ChildList)
        text += QStringLiteral(" [%1] sep '%2'").arg(Variable.Items.join(u','), Variable.Separator);
    return text.toStdString();
}

TEST(TemplateVariable, ReadOnce)
{
    // The number after "word" is the position of the word in its enumeration, so a new word placed
    // before others shifts the numbers expected here.
    const struct
    {
        const char *Text, *Read;
    } cases[] = {
        {"Name", "value Name"},
        {"", "value "},
        {"!", "change "},
        {"~!", "change  untracked"},
        {"?~^Name", "value Name silent untracked source"},
        {"~?^Name", "value Name silent untracked source"},
        {"~!?^Category/", "change Category silent untracked source line"},
        {"~^+Description", "value Description untracked source append"},
        {"/Comment", "value Comment string"},
        {"GO", "value GO word1"},
        {"~sqldatatype", "value sqldatatype word8 untracked"},
        {"__ignore", "value __ignore word17"},
        {"__replace", "value __replace word18"},
        {"__recreate", "value __recreate word19"},
        {"^localname", "value localname word23 source"},
        {"enum_renames", "value enum_renames word26"},
        {"enum_remade=True", "value enum_remade word27 =True"},
        {"retyped=True", "value retyped word28 =True"},
        {"enum_kept=True", "value enum_kept word29 =True"},
        {"Size!=0", "value Size !=0"},
        {"^IsFunction=True", "value IsFunction source =True"},
        {"sqlfieldtype=DOUBLE PRECISION", "value sqlfieldtype word9 =DOUBLE PRECISION"},
        {"DefaultExpression=", "value DefaultExpression ="},
        {"?$unique.def", "include unique.def silent"},
        {"~$helper", "include helper untracked"},
        {"&a;;b|, |x", "list a;;b|, |x [a,b] sep ', '"},
        {"*field; index ;;trigger|,", "children field; index ;;trigger|, [field,index] sep ','"},
        {"*table|", "children table| [table] sep ''"},
        {"?*indexfield.key|", "children indexfield.key| silent [indexfield.key] sep ''"},
    };
    for (const auto &test : cases) {
        const TTemplateVariable variable{QLatin1String(test.Text)};
        EXPECT_EQ(Describe(variable), test.Read) << test.Text;
        // The parsed variable must also keep its source text unchanged, prefixes and spaces
        // included.
        EXPECT_EQ(variable.Text, QLatin1String(test.Text));
    }
}

} // namespace
