/*
 * Keeps the program-wide list of filter conditions, found by name, and gives the base condition
 * its default behaviour. A condition enters the list in its constructor and leaves it in its
 * destructor, and the first access to the list also creates the standard ones. The base methods
 * are const and receive the expression or operand they work on, so a condition found by name can
 * serve several expressions.
 */
#include "data/query/filtercondition.h"

#include "data/query/exprpanel.h"
#include "data/query/filterexpression.h"
#include "data/query/querylinks.h"
#include "data/query/queryoperand.h"
#include "data/query/stdconditions.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/text/sysutils.h"

#include <QList>

TDovExprPanel::~TDovExprPanel() = default;

namespace {

// The registered conditions in registration order. The standard ones are
// registered first, when the registry is first used; at the end of the
// program the conditions without owner are freed.
class TConditionRegistry
{
public:
    // Closing comes first because each deleted condition unregisters itself from its destructor;
    // once closed, that call leaves the list alone. The loop walks a copy, and conditions with an
    // owner are left for that owner to delete.
    ~TConditionRegistry()
    {
        FClosed = true;
        const QList<TDovFilterCondition *> conditions = FConditions;
        FConditions.clear();
        for (TDovFilterCondition *condition : conditions)
            if (!condition->Owner())
                delete condition;
    }

    QList<TDovFilterCondition *> &Conditions()
    {
        // The flag is set before the standard conditions are created, because their constructors
        // register them and so come back here; set afterwards, it would let the calls recurse
        // without end.
        if (!FStandardRegistered) {
            FStandardRegistered = true;
            CreateStandardConditions();
        }
        return FConditions;
    }
    bool Closed() const { return FClosed; }

private:
    QList<TDovFilterCondition *> FConditions;
    bool FStandardRegistered = false;
    bool FClosed = false;
};

TConditionRegistry &Registry()
{
    static TConditionRegistry registry;
    return registry;
}

} // namespace

void RegisterFilterCondition(TDovFilterCondition *Condition)
{
    QList<TDovFilterCondition *> &conditions = Registry().Conditions();
    // A condition already in the list is not added again, so registering twice is harmless.
    if (!Registry().Closed() && !conditions.contains(Condition))
        conditions.append(Condition);
}

void UnregisterFilterCondition(TDovFilterCondition *Condition)
{
    if (!Registry().Closed())
        Registry().Conditions().removeOne(Condition);
}

TDovFilterCondition *FindFilterCondition(const QString &Name)
{
    // Names are compared without regard to case, and the first one registered wins when two match.
    // An empty Name finds the first condition without a name, if there is one.
    for (TDovFilterCondition *condition : Registry().Conditions())
        if (condition->GetName().compare(Name, Qt::CaseInsensitive) == 0)
            return condition;
    return nullptr;
}

TDovFilterCondition *GetFilterCondition(const QString &Name)
{
    if (TDovFilterCondition *condition = FindFilterCondition(Name))
        return condition;
    throw EDovQueryError(Format(SFilterConditionNotFound, {Name}));
}

void GetFilterConditionNames(TStrings *Strings)
{
    const TUpdateGuard update(Strings);
    // Conditions without a name stay registered but are not listed.
    for (TDovFilterCondition *condition : Registry().Conditions())
        if (!condition->GetName().isEmpty())
            Strings->Add(condition->GetName());
}

// ---------------------------------------------------------------------------
// The base condition

TDovFilterCondition::TDovFilterCondition(TComponent *AOwner) : TComponent(AOwner)
{
    // The derived part is not built yet at this point. Registering only stores and compares the
    // pointer, and must not start asking the condition for its name.
    SetRegistered(true);
}

TDovFilterCondition::~TDovFilterCondition()
{
    SetRegistered(false);
}

void TDovFilterCondition::SetRegistered(bool Value)
{
    FRegistered = Value;
    if (Value)
        RegisterFilterCondition(this);
    else
        UnregisterFilterCondition(this);
}

void TDovFilterCondition::InitExpression(TDovFilterExpression *) const {}

// Complete means that every operand yields some SQL text; one empty operand is enough to fail. An
// expression without operands counts as complete.
bool TDovFilterCondition::IsComplete(const TDovFilterExpression *Expression) const
{
    const TDovQueryOperands *operands = Expression->GetOperands();
    for (int i = 0; i < operands->Count(); ++i)
        if (operands->GetItem(i)->SQLText().isEmpty())
            return false;
    return true;
}

// The display name wins when it is set. GetHtml uses this text too, so the base condition's
// sentence is just its caption.
void TDovFilterCondition::GetCaption(QString &Text) const
{
    Text = FDisplayName.isEmpty() ? GetName() : FDisplayName;
}

QString TDovFilterCondition::Caption() const
{
    QString text;
    GetCaption(text);
    return text;
}

void TDovFilterCondition::TableAliasRenamed(TDovFilterExpression *Expression,
                                            TDovTableItem *TableItem, const QString &OldAlias) const
{
    Expression->GetOperands()->TableAliasRenamed(TableItem, OldAlias);
}

// The base condition contributes no SQL; clearing makes sure that no earlier text of the caller's
// string remains.
void TDovFilterCondition::GetSQL(const TDovFilterExpression *, QString &SQL) const
{
    SQL.clear();
}

void TDovFilterCondition::GetHtml(TDovFilterExpression *, QString &Html) const
{
    GetCaption(Html);
}

void TDovFilterCondition::InitOperand(TDovQueryOperand *) const {}

// Reading and writing pass the operand's edit text through unchanged. A condition that shows it in
// another form must convert it back in SetOperandText.
void TDovFilterCondition::GetOperandText(const TDovQueryOperand *Operand, QString &Text) const
{
    Operand->GetEditText(Text);
}

void TDovFilterCondition::SetOperandText(TDovQueryOperand *Operand, const QString &Text) const
{
    Operand->SetEditText(Text);
}

// The first operand is reported as vtUndefined without being asked; from index 1 on, the operand's
// own value type is used.
TDovValueType TDovFilterCondition::GetOperandValueType(const TDovQueryOperand *Operand) const
{
    return Operand->Index() == 0 ? vtUndefined : Operand->GetValueType();
}

void TDovFilterCondition::GetOperandEditor(TDovExprPanel *, const TDovQueryOperand *,
                                           QString &Html) const
{
    Html.clear();
}

// Reports every link as not handled and touches neither the expression nor the operand.
bool TDovFilterCondition::HandleLink(TDovExprPanel *, TDovFilterExpression *, TDovQueryOperand *,
                                     const QString &) const
{
    return false;
}
