// Statement templates of an engine profile: literal SQL text with variables
// ("<Name>"), optional groups ("[...]") and alternatives ("{a|b}"), parsed
// once into a tree and evaluated against one node of a comparison tree.
//
// Evaluation tracks whether anything the template looked at has changed
// through the node's Equal flag: a group, or a whole template, in which no
// variable reported a change produces no text. An expression that begins
// with "~" is untracked: it never marks its enclosing expression changed.
#pragma once

#include "schema/engine/export.h"

#include "schema/engine/templatevariable.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCompareItem;
struct TEngineStatement;
struct TFmtOperand;

inline const QString STemplateRecursion = QStringLiteral("Template recursion: %1");
inline const QString STemplateTooDeep =
    QStringLiteral("Statement %1: groups and alternatives nested more than %2 levels deep");
inline const QString STemplateIncludesTooDeep =
    QStringLiteral("Statement %1: statements include one another more than %2 levels deep");
inline const QString STemplateTooLarge =
    QStringLiteral("Statement %1: expands more than %2 included statements for one object");

// Limits that keep a damaged or hostile profile from exhausting the stack or
// expanding without end.
constexpr int MaxTemplateNesting = 200;
constexpr int MaxTemplateIncludeDepth = 100;
constexpr int MaxTemplateExpansionsPerNode = 10000;

// The appender writes the text of one variable for a node at the end of Out;
// it may clear or set the node's Equal flag. A long text (a list of children,
// an included statement) is written once, where it ends up, instead of being
// copied from one level to the next.
using TTemplateAppender =
    std::function<void(TCompareItem *Node, const TTemplateVariable &Variable, QString &Out)>;

class ORVANE_SCHEMA_ENGINE_EXPORT TFmtExpression
{
public:
    // Parses the template text after trimming leading and trailing blanks and
    // control characters. An unclosed variable or group runs to the end of the
    // text, and an unmatched "]", "|" or "}" ends the template; groups and
    // alternatives nested deeper than MaxTemplateNesting raise
    // STemplateTooDeep naming the statement.
    explicit TFmtExpression(const QString &Template, const QString &Name = QString());
    ~TFmtExpression();
    TFmtExpression(const TFmtExpression &) = delete;
    TFmtExpression &operator=(const TFmtExpression &) = delete;

    // The statement name under which the template was read; empty for
    // sub-expressions.
    const QString &Name() const { return FName; }
    bool Untracked() const { return FUntracked; }
    const std::vector<TFmtOperand> &Operands() const { return FOperands; }

    // Appends the text of the expression for Node to Out; leaves Node's
    // Equal true when nothing reported a change (or the expression is
    // untracked), and then writes nothing. The text of every group and
    // alternative goes straight into the one buffer and is cut off again
    // when nothing in it changed.
    void EvaluateInto(TCompareItem *Node, const TTemplateAppender &Appender, QString &Out) const;

private:
    TFmtExpression() = default;
    // Parses from Pos up to the end of the expression; returns the "]", "|"
    // or "}" that ended it (consumed), or a null character at the end.
    QChar Parse(const QString &Text, qsizetype &Pos, int Depth);
    // Sets FValuesOnly, FChecksFirst and the operands' Check from the parsed
    // operands.
    void Classify();
    // Whether the operand is a check (TFmtOperand::Check).
    static bool IsCheck(const TFmtOperand &Operand);
    // Whether the operand writes text without looking at or changing Equal.
    static bool WritesTextOnly(const TFmtOperand &Operand);
    // The checks first, then, when one of them reported a change, every
    // operand in written order, a check's text taken from its first reading.
    void EvaluateChecksFirst(TCompareItem *Node, const TTemplateAppender &Appender,
                             QString &Out) const;
    void EvaluateOperand(const TFmtOperand &Operand, TCompareItem *Node,
                         const TTemplateAppender &Appender, QString &Out) const;
    // EvaluateOperand of a group or alternatives.
    void EvaluateNested(const TFmtOperand &Operand, TCompareItem *Node,
                        const TTemplateAppender &Appender, QString &Out) const;

    std::vector<TFmtOperand> FOperands;
    QString FName;
    bool FUntracked = false;
    // Every variable inside, however deep, writes a value: no list, include
    // or change mark, so evaluating it touches nothing of the node but Equal.
    bool FValuesOnly = false;
    // The operands are checks and operands that write text without looking
    // at or changing Equal (literals, untracked properties, the words of
    // line breaks and terminators, untracked groups of values): the checks
    // alone decide whether the text is kept, and the rest is written only
    // then. Chosen where it spares reading something: when no check writes
    // text, or when some other operand is more than a literal.
    bool FChecksFirst = false;
};

enum class TFmtOperandKind : quint8 { Literal = 0, Variable = 1, Group = 2, Alternatives = 3 };

struct ORVANE_SCHEMA_ENGINE_EXPORT TFmtOperand
{
    TFmtOperandKind Kind = TFmtOperandKind::Literal;
    // The literal text, or the variable's full name; empty otherwise.
    QString Text;
    // The variable, read from Text.
    std::unique_ptr<const TTemplateVariable> Variable;
    // The group's content, or for alternatives a container whose operands
    // are one group per alternative, in written order.
    std::unique_ptr<TFmtExpression> Sub;
    // A variable that may report a change and depends on nothing the other
    // operands do: a property, a condition or "!".
    bool Check = false;
};

// Appends the text of Statement (a profile's, already looked up) for Node to
// Out, with the statement's ".header" in front: nothing when there is no
// statement or nothing in it reported a change. The node's Equal becomes
// itself and the statement's final Equal. A statement that expands itself
// again for the same node, directly or through others, raises
// STemplateRecursion naming the chain; includes nested deeper than
// MaxTemplateIncludeDepth raise STemplateIncludesTooDeep, and more than
// MaxTemplateExpansionsPerNode expansions for one node under one outermost
// expansion raise STemplateTooLarge naming that outermost statement.
ORVANE_SCHEMA_ENGINE_EXPORT void ExpandStatementInto(const TEngineStatement *Statement,
                                                     TCompareItem *Node,
                                                     const TTemplateAppender &Appender,
                                                     QString &Out);
// Puts the text of Header (when there is one and the text from Start on in
// Out is not empty) in front of the text that starts at Start; the header's
// text is empty when nothing in it reported a change. The node's Equal is
// left as it was.
ORVANE_SCHEMA_ENGINE_EXPORT void InsertTemplateHeader(const TFmtExpression *Header, QString &Out,
                                                      qsizetype Start, TCompareItem *Node,
                                                      const TTemplateAppender &Appender);

// The statement naming scheme (names are looked up without regard to case).
enum class TStatementAction { Create, Alter, Drop, Add, None };
// "create", "alter", "drop", "add" or "none".
ORVANE_SCHEMA_ENGINE_EXPORT QString StatementActionName(TStatementAction Action);
// Kind, ".", Action: the script of one object (or "schema") for an action,
// or of the children of one kind token in a child list.
ORVANE_SCHEMA_ENGINE_EXPORT QString StatementName(const QString &Kind, const QString &Action);
// Kind, ".after.", Action: written after the main statement.
ORVANE_SCHEMA_ENGINE_EXPORT QString AfterStatementName(const QString &Kind, const QString &Action);
// Kind, ".import.", Action: the DDL parser's pattern preferred over the
// plain statement.
ORVANE_SCHEMA_ENGINE_EXPORT QString ImportStatementName(const QString &Kind, const QString &Action);
// Name, ".header".
ORVANE_SCHEMA_ENGINE_EXPORT QString TemplateHeaderName(const QString &Name);
// Kind, ".template": the starting definition of a new object.
ORVANE_SCHEMA_ENGINE_EXPORT QString ObjectTemplateName(const QString &Kind);
// "datatype.", SQL type: the text of a field type.
ORVANE_SCHEMA_ENGINE_EXPORT QString DataTypeStatementName(const QString &SQLType);
// The kind named by a child-list token: the token without its last "."
// part ("foreignkey.recreate" names "foreignkey"); a token without "." is
// the kind itself.
ORVANE_SCHEMA_ENGINE_EXPORT QString KindOfStatementToken(const QString &Token);

inline const QString SFunctionTemplate = QStringLiteral("function.template");
inline const QString SIdentityOn = QStringLiteral("identity.on");
inline const QString SIdentityOff = QStringLiteral("identity.off");
inline const QString SIdentityKeep = QStringLiteral("identity.keep");
inline const QString SCopyDataHeader = QStringLiteral("copydata.header");
inline const QString SInsertDataHeader = QStringLiteral("insertdata.header");
inline const QString SBackupDataHeader = QStringLiteral("backupdata.header");
inline const QString STableAsideDrop = QStringLiteral("table.aside.drop");
inline const QString SCopyDataInsert = QStringLiteral("copydata.insert");
inline const QString SRebuildBegin = QStringLiteral("rebuild.begin");
inline const QString SRebuildEnd = QStringLiteral("rebuild.end");
inline const QString SForeignKeyRecreate = QStringLiteral("foreignkey.recreate");
inline const QString SSetTerm = QStringLiteral("setterm");
