/*
 * Tests how statement templates are parsed, when evaluating one writes text or marks a node as
 * changed, and how named statements include one another. Templates run against the fixture's
 * Appender, which passes variables to Resolve; Resolve appends their text and calls
 * SetEqual(false) on the node to report a change. Included statements go through
 * ExpandStatementInto with the same Appender. Resolve never sets Equal back to true, so loops that
 * check the flag set it before each case.
 */
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/statementtemplate.h"
#include "schema/model/core/compareitem.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"
#include "tests/support/shopschema.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// A description of the parsed form: literals quoted, variables in <>, groups
// in [], alternatives in {} separated by |, "~" in front of untracked ones.
QString Describe(const TFmtExpression &Expression)
{
    QString text = Expression.Untracked() ? QStringLiteral("~") : QString();
    for (const TFmtOperand &operand : Expression.Operands()) {
        switch (operand.Kind) {
        case TFmtOperandKind::Literal:
            text += u'\'' + operand.Text + u'\'';
            break;
        case TFmtOperandKind::Variable:
            text += u'<' + operand.Text + u'>';
            break;
        case TFmtOperandKind::Group:
            text += u'[' + Describe(*operand.Sub) + u']';
            break;
        // The choices are kept as Group operands in Sub. Each gets its own Describe call, so an
        // alternative's own ~ shows inside the braces, as in {~'a'|'b'}.
        case TFmtOperandKind::Alternatives: {
            QStringList alternatives;
            for (const TFmtOperand &alternative : operand.Sub->Operands()) {
                EXPECT_EQ(alternative.Kind, TFmtOperandKind::Group);
                alternatives.append(Describe(*alternative.Sub));
            }
            text += u'{' + alternatives.join(u'|') + u'}';
            break;
        }
        }
    }
    return text;
}

// Evaluates templates with an appender modelled on the script generator's:
// "!" marks a change, "$name" expands a statement, a "~" prefix reads without
// tracking, "@name" expands a statement for the node's first child; a
// variable set in Values gives its text and reports the change
// given there; any other name reads the property of the node's object and
// reports a change when it differs from the source's.
class StatementTemplate : public ::testing::Test
{
protected:
    struct TValue
    {
        QString Text;
        bool Changed;
    };

    void Resolve(TCompareItem *Node, const QString &Variable, QString &Out)
    {
        // Recorded before the ~ is stripped, so Read tells ~X from X and ChecksAreReadFirst can
        // compare their order.
        Read.append(Variable);
        QString key = Variable;
        const bool untracked = key.startsWith(u'~');
        if (untracked)
            key.remove(0, 1);
        if (key == u'!') {
            Node->SetEqual(false);
            return;
        }
        if (key.startsWith(u'$')) {
            // Works on the same node, so a change found in the included statement also counts for
            // the one that includes it; outer=O[ <$a>] relies on this.
            ExpandStatementInto(Profile.FindStatement(key.mid(1)), Node, Appender, Out);
            return;
        }
        if (key.startsWith(u'@')) {
            TCompareItem *child = Node->ItemCount() ? Node->Items()->at(0) : nullptr;
            const qsizetype start = Out.size();
            // The child records its own changes. The parent is marked only when the child's
            // expansion added text, which the size taken beforehand shows; without the mark, a
            // group holding nothing but <@name> would be dropped.
            if (child)
                ExpandStatementInto(Profile.FindStatement(key.mid(1)), child, Appender, Out);
            if (Out.size() != start)
                Node->SetEqual(false);
            return;
        }
        QString text;
        bool changed;
        if (Values.contains(key)) {
            text = Values[key].Text;
            changed = Values[key].Changed;
        } else {
            text = Node->GetPropValue(Node->GetObject(), key);
            // With both a source and a destination, a change is a difference between the source's
            // property and the text just read. With one side missing there is nothing to compare,
            // so any non-empty value counts: a new table T reports its Name.
            changed = Node->Source() && Node->Dest()
                          ? !SameText(Node->GetPropValue(Node->Source(), key), text)
                          : !text.isEmpty();
        }
        if (!untracked && changed)
            Node->SetEqual(false);
        Out += text;
    }

    QString Eval(const TFmtExpression &Expression, TCompareItem *Target)
    {
        QString text;
        Expression.EvaluateInto(Target, Appender, text);
        return text;
    }
    QString Eval(const QString &Template) { return Eval(TFmtExpression(Template), &Node); }
    QString Expand(const QString &Name)
    {
        QString text;
        ExpandStatementInto(Profile.FindStatement(Name), &Node, Appender, text);
        return text;
    }
    void AddStatements(const QStringList &Lines) { Profile.GetStatements()->AddStrings(Lines); }

    TDBEngineProfile Profile;
    QMap<QString, TValue> Values;
    // The variables resolved, in the order read.
    QStringList Read;
    TCompareItem Node{nullptr, nullptr, nullptr};
    TTemplateAppender Appender = [this](TCompareItem *N, const TTemplateVariable &V, QString &Out) {
        Resolve(N, V.Text, Out);
    };
};

// A closing mark with nothing open ends the parse, so a]b gives only 'a'. In [a|b] the | already
// closes the group and b becomes a plain literal. From < to the next unescaped > everything is the
// variable's name, brackets included. Groups and variables left open run to the end of the
// template.
TEST_F(StatementTemplate, ParsedForm)
{
    const struct
    {
        const char *Template, *Parsed;
    } cases[] = {
        {"CREATE TABLE <Name>", "'CREATE TABLE '<Name>"},
        {"ALTER TABLE <~Name>[ ADD <Size>]", "'ALTER TABLE '<~Name>[' ADD '<Size>]"},
        {"{A<X>|B<Y>}", "{'A'<X>|'B'<Y>}"},
        {"[a|b]", "['a']'b'"},
        {"{a]b}c", "{'a'|'b'}'c'"},
        {"[~<X>]", "[~<X>]"},
        {"~{~a|b}", "~{~'a'|'b'}"},
        {"a\\<b", "'a<b'"},
        {"a\\]b", "'a]b'"},
        {"a]b", "'a'"},
        {"a}b|c", "'a'"},
        {"x > y", "'x > y'"},
        {"ab\\", "'ab'"},
        {"<a[b{c|d>e", "<a[b{c|d>'e'"},
        {"<a\\>b>", "<a>b>"},
        {"<*field;index|,>", "<*field;index|,>"},
        {"<unclosed", "<unclosed>"},
        {"[open <X>", "['open '<X>]"},
        {"{a|b", "{'a'|'b'}"},
        {"  \t a  b \r\n", "'a  b'"},
        {"", ""},
        {"~", "~"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Describe(TFmtExpression(QString::fromUtf8(c.Template))), c.Parsed) << c.Template;
    EXPECT_EQ(TFmtExpression(QStringLiteral("x"), QStringLiteral("table.create")).Name(),
              "table.create");
    EXPECT_TRUE(TFmtExpression(QStringLiteral("[x]")).Operands().at(0).Sub->Name().isEmpty());
}

// One reported change brings out all the text of its level, unchanged values included: A <Same>
// <X> gives A s x. A group without a change of its own drops out. The first alternative with a
// change wins, but an untracked one is written without ending the search, hence AxBy.
TEST_F(StatementTemplate, EvaluationTracksChanges)
{
    Values = {{"X", {"x", true}}, {"Y", {"y", true}}, {"Same", {"s", false}}};
    const struct
    {
        const char *Template, *Result;
        bool Equal;
    } cases[] = {
        {"COMMIT", "", true},
        {"COMMIT<!>", "COMMIT", false},
        {"A <Same>", "", true},
        {"A <Same> <X>", "A s x", false},
        {"A <Same>[ B <X>]", "A s B x", false},
        {"A <Same>[ B <Same>]", "", true},
        {"A <X>[ B <Same>]", "A x", false},
        {"{A<X>|B<Y>}", "Ax", false},
        {"{A<Same>|B<Y>}", "By", false},
        {"{A<Same>|B<Same>}", "", true},
        {"<X>[ <Same>]", "x", false},
        {"<X>{A<Same>|B<Same>}", "x", false},
        {"<Same>[~<X>]", "", true},
        {"<!>[~<X>]", "x", false},
        {"~<X>", "x", true},
        {"<~X>", "", true},
        {"{~A<X>|B<Y>}", "AxBy", false},
    };
    for (const auto &c : cases) {
        // Starts from the opposite of the expected flag, so a case passes only if the evaluation
        // itself sets Equal, in either direction.
        Node.SetEqual(!c.Equal);
        EXPECT_EQ(Eval(QString::fromUtf8(c.Template)), c.Result) << c.Template;
        EXPECT_EQ(Node.Equal(), c.Equal) << c.Template;
    }
    Values["X"].Changed = false;
    EXPECT_EQ(Eval(QStringLiteral("{A<X>|B<Y>}")), "By");
    Values["Y"].Changed = false;
    EXPECT_EQ(Eval(QStringLiteral("{A<X>|B<Y>}")), "");
}

// The variables that may report a change are read before the untracked
// ones of their group; those are read, and the text written in its order,
// only when a change was reported.
TEST_F(StatementTemplate, ChecksAreReadFirst)
{
    // The variable go has no ~, yet it is read along with the untracked ones: after ~X when Y
    // reports a change, and not at all when only Same was checked.
    Values = {{"X", {"x", true}}, {"Y", {"y", true}}, {"Same", {"s", false}}, {"go", {";", false}}};
    const struct
    {
        const char *Template, *Result, *Read;
        bool Equal;
    } cases[] = {
        {"[A <~X> B <Same><go>]", "", "Same", true},
        {"[A <~X> B <Y> C <Same><go>]", "A x B y C s;", "Y,Same,~X,go", false},
        {"[<Y> <~X><Same>]", "y xs", "Y,Same,~X", false},
        {"[<~X><!>]", "x", "!,~X", false},
        {"[A[~ <~X>]<Same>]", "", "Same", true},
        {"[A[~ <~X>]<Y>]", "Ay", "Y,~X", false},
        // Literals alone are written as they come.
        {"[A <Same> B]", "", "Same", true},
        {"[A <Y> B <Same>]", "A y B s", "Y,Same", false},
        // A group that reports changes is read in its place.
        {"[<~X>[ <Y>]]", "x y", "~X,Y", false},
    };
    for (const auto &c : cases) {
        Read.clear();
        Node.SetEqual(true);
        QString text = QStringLiteral("P:");
        TFmtExpression(QString::fromUtf8(c.Template)).EvaluateInto(&Node, Appender, text);
        EXPECT_EQ(text, QStringLiteral("P:") + QString::fromUtf8(c.Result)) << c.Template;
        EXPECT_EQ(Read.join(u','), c.Read) << c.Template;
        EXPECT_EQ(Node.Equal(), c.Equal) << c.Template;
    }
}

TEST_F(StatementTemplate, TablesComparedByTheirProperties)
{
    TDatabaseSchema before, after;
    BuildShop(before);
    BuildShop(after);
    TTableDefinition *table = AddTable(after, QStringLiteral("T"), {QStringLiteral("ID")});
    const TFmtExpression create(QStringLiteral("CREATE TABLE <Name>"));
    TCompareSchemaItem created(nullptr, table);
    EXPECT_EQ(Eval(create, &created), "CREATE TABLE T");
    EXPECT_FALSE(created.Equal());
    TTableDefinition *same = AddTable(before, QStringLiteral("T"), {QStringLiteral("ID")});
    // With T on both sides the names match, so no change is reported and the literal CREATE TABLE
    // is withheld too.
    TCompareSchemaItem unchanged(same, table);
    EXPECT_EQ(Eval(create, &unchanged), "");
    EXPECT_TRUE(unchanged.Equal());

    TFieldDefinition *oldField = same->GetFieldDefs()->GetItem(0);
    TFieldDefinition *newField = table->GetFieldDefs()->GetItem(0);
    // The name is needed in the text but must not count as a change, hence ~Name. Only Size
    // decides: while the sizes are equal nothing is written, and once the new one is 20 the
    // group's change brings out the text in front of it as well.
    const TFmtExpression alter(QStringLiteral("ALTER FIELD <~Name>[ SIZE <Size>]"));
    TCompareSchemaItem field(oldField, newField);
    EXPECT_EQ(Eval(alter, &field), "");
    newField->SetSize(20);
    EXPECT_EQ(Eval(alter, &field), "ALTER FIELD ID SIZE 20");
}

TEST_F(StatementTemplate, NamedExpansionWithHeaders)
{
    Values = {{"X", {"x", true}}, {"Same", {"s", false}}};
    // Names are found without regard to case, so GO finds go and A.HEADER serves a. A header is
    // written only if it reports a change itself and the body is not empty: b.header is a bare
    // literal, and c has no text to head. The untracked silent reads the changed X but reports
    // nothing, so parent stays empty too.
    AddStatements({"commit=COMMIT", "go=COMMIT<!>", "silent=~DROP <X>", "a=A <X>",
                   "A.HEADER=H: <!>", "b=B <X>", "b.header=P:", "c=C <Same>", "c.header=C:<!>",
                   "outer=O[ <$a>]", "parent=P<$silent>"});
    const struct
    {
        const char *Name, *Result;
        bool Equal;
    } cases[] = {
        {"missing", "", true}, {"commit", "", true},         {"GO", "COMMIT", false},
        {"silent", "", true},  {"a", "H: A x", false},       {"b", "B x", false},
        {"c", "", true},       {"outer", "O H: A x", false}, {"parent", "", true},
    };
    for (const auto &c : cases) {
        Node.SetEqual(true);
        EXPECT_EQ(Expand(QString::fromUtf8(c.Name)), c.Result) << c.Name;
        EXPECT_EQ(Node.Equal(), c.Equal) << c.Name;
    }
    // A change found before stays; an expansion never clears it.
    Node.SetEqual(false);
    // Only a change found during this expansion brings out text, so COMMIT is withheld although
    // the node is already marked.
    EXPECT_EQ(Expand(QStringLiteral("commit")), "");
    EXPECT_FALSE(Node.Equal());
}

TEST_F(StatementTemplate, HeaderLeavesEqualAlone)
{
    // The <!> makes Resolve call SetEqual(false), so InsertTemplateHeader has to put the flag back
    // afterwards. The loop tries both starting values, because a flag forced to one of them would
    // still pass half the cases.
    const TFmtExpression header(QStringLiteral("-- <!>"));
    const TFmtExpression literal(QStringLiteral("-- literal"));
    const struct
    {
        const TFmtExpression *Header;
        const char *Text, *Result;
    } cases[] = {
        {&header, "X", "-- X"},
        {&header, "", ""},
        {&literal, "X", "X"},
        {nullptr, "X", "X"},
    };
    for (const auto &c : cases) {
        for (const bool equal : {true, false}) {
            Node.SetEqual(equal);
            QString text = QString::fromUtf8(c.Text);
            InsertTemplateHeader(c.Header, text, 0, &Node, Appender);
            EXPECT_EQ(text, c.Result) << c.Text;
            EXPECT_EQ(Node.Equal(), equal);
        }
    }
    // The header goes in front of the text from Start on; text before it
    // is left alone.
    const struct
    {
        const char *Text, *Result;
    } started[] = {{"A;B", "A;-- B"}, {"A;", "A;"}};
    for (const auto &c : started) {
        QString text = QString::fromUtf8(c.Text);
        // Start 2 is just past "A;". In the second case nothing follows it, so no header is
        // written even though the text as a whole is not empty.
        InsertTemplateHeader(&header, text, 2, &Node, Appender);
        EXPECT_EQ(text, c.Result) << c.Text;
    }
}

TEST_F(StatementTemplate, RecursionNamesTheChain)
{
    AddStatements({"a=A<!><$b>", "b=B<$A>", "self=S<!><$Self>", "ok=<$leaf><$leaf>", "leaf=L<!>"});
    const struct
    {
        const char *Name, *Message;
    } cases[] = {
        {"a", "Template recursion: a -> b -> a"},
        {"b", "Template recursion: b -> a -> b"},
        {"self", "Template recursion: self -> self"},
    };
    // An expansion cut short by the error must leave nothing in the chain, or the next case and ok
    // below would start with names from the one before.
    for (const auto &c : cases) {
        try {
            Expand(QString::fromUtf8(c.Name));
            ADD_FAILURE() << c.Name;
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    // A statement used twice in a row, or again for another node, is no cycle.
    EXPECT_EQ(Expand(QStringLiteral("ok")), "LL");
    // The child writes T and, having no children, drops its bracketed group. That T makes Node's
    // own group report a change, which gives T(T).
    AddStatements({"tree=T<!>[(<@tree>)]"});
    Node.GetItems()->append(new TCompareItem(nullptr, nullptr, &Node));
    EXPECT_EQ(Expand(QStringLiteral("tree")), "T(T)");
}

// Hostile profiles: nesting, include chains and doubling includes stop at
// their limits with an error that names the statement.
TEST_F(StatementTemplate, LimitsStopHostileTemplates)
{
    // The statements of one profile, and the error (or text) of expanding one.
    const auto expand = [this](const QStringList &Lines, const QString &Name) {
        Profile.GetStatements()->Clear();
        AddStatements(Lines);
        try {
            return Expand(Name).toStdString();
        } catch (const EDatabaseError &e) {
            return e.Message().toStdString();
        }
    };
    // Only chain3000 reports a change; without its <!> none of the C literals would be written.
    QStringList chain;
    for (int i = 0; i < 3000; ++i)
        chain.append(QStringLiteral("chain%1=C<$chain%2>").arg(i).arg(i + 1));
    chain.append(QStringLiteral("chain3000=E<!>"));
    QStringList twice;
    // Each level includes the next one twice, so twice0 would reach 2^40 leaves at a depth of only
    // 41 statements. The depth limit cannot stop that; the count of expansions does.
    for (int i = 0; i < 40; ++i)
        twice.append(QStringLiteral("twice%1=<$twice%2><$twice%2>").arg(i).arg(i + 1));
    twice.append(QStringLiteral("twice40=L<!>"));

    EXPECT_EQ(expand({QStringLiteral("groups=") + QString(50000, u'[') + u'x'}, "groups"),
              "Statement groups: groups and alternatives nested more than 200 levels deep");
    EXPECT_EQ(
        expand({QStringLiteral("alternatives=") + QString(50000, u'{') + u'x'}, "alternatives"),
        "Statement alternatives: groups and alternatives nested more than 200 levels deep");
    // Exactly at the limit. The groups are left open, which the parser accepts, and the <!> in the
    // innermost one brings out its text through all the levels around it.
    EXPECT_EQ(
        expand({QStringLiteral("fine=") + QString(MaxTemplateNesting, u'[') + "<!>x"}, "fine"),
        "x");
    // With chain0 as the first level, chain100 is the 101st and the first one past the limit. This
    // error names the statement reached, while the count below is reported under the outermost
    // one.
    EXPECT_EQ(expand(chain, "chain0"),
              "Statement chain100: statements include one another more than 100 levels deep");
    EXPECT_EQ(expand(twice, "twice0"),
              "Statement twice0: expands more than 10000 included statements for one object");
    // Within the limits the same statements expand.
    EXPECT_EQ(expand(chain, "chain2950").size(), 51u);
    // Ten doublings from twice30 give 1024 leaves of one letter through 2046 inclusions, well
    // under 10000. The chain above gives 51 letters, one for each statement from chain2950 to
    // chain3000.
    EXPECT_EQ(expand(twice, "twice30").size(), 1024u);
}

TEST_F(StatementTemplate, StatementNames)
{
    // Names are joined with dots from the kind, then after or import where it applies, then the
    // action; the case of the kind is kept.
    EXPECT_EQ(
        StatementName(QStringLiteral("schema"), StatementActionName(TStatementAction::Create)),
        "schema.create");
    EXPECT_EQ(
        AfterStatementName(QStringLiteral("Table"), StatementActionName(TStatementAction::Alter)),
        "Table.after.alter");
    EXPECT_EQ(StatementActionName(TStatementAction::Drop), "drop");
    EXPECT_EQ(StatementActionName(TStatementAction::Add), "add");
    EXPECT_EQ(StatementActionName(TStatementAction::None), "none");
    EXPECT_EQ(ImportStatementName(QStringLiteral("Index"), QStringLiteral("create")),
              "Index.import.create");
    EXPECT_EQ(TemplateHeaderName(QStringLiteral("copydata")), SCopyDataHeader);
    EXPECT_EQ(ObjectTemplateName(QStringLiteral("function")), SFunctionTemplate);
    EXPECT_EQ(DataTypeStatementName(QStringLiteral("VARCHAR")), "datatype.VARCHAR");
    EXPECT_EQ(KindOfStatementToken(SForeignKeyRecreate), "foreignkey");
    EXPECT_EQ(KindOfStatementToken(QStringLiteral("field")), "field");
}

TEST_F(StatementTemplate, KeywordsComeFromParsedLiterals)
{
    // Keywords are taken from literals only, so Name, Size and Hidden are absent. The escaped <
    // keeps UNIQUE<x one literal, which is split into the words UNIQUE and x. The ] after the
    // closing brace has no open group and ends the parse, so IGNORED is not collected.
    AddStatements({"a=CREATE <Name> [ADD <Size>]{KEY|UNIQUE\\<x}] IGNORED", "b=~ <~Hidden>"});
    EXPECT_EQ(Profile.GetKeywords()->ToStringList(),
              QStringList({"ADD", "CREATE", "KEY", "UNIQUE", "x"}));
    EXPECT_EQ(Describe(*Profile.FindStatement(QStringLiteral("A"))->Expression),
              "'CREATE '<Name>' '['ADD '<Size>]{'KEY'|'UNIQUE<x'}");
    EXPECT_EQ(Profile.FindStatement(QStringLiteral("b"))->Expression->Name(), "b");
}

} // namespace
