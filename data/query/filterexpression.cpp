/*
 * Keeps trees of filter expressions: an expression owns its operands and a nested list, and climbs
 * through its owners to learn its scope and whether it is active. The condition name shapes the
 * operands: a new or copied name drops the kept lookup, and the registered condition, if found,
 * sets them up. Assign copies nested lists too. Group operators are no part of a collection's
 * items, so the owner files them separately.
 */
#include "data/query/filterexpression.h"

#include "data/query/filtercondition.h"
#include "data/query/queryoperand.h"
#include "rtl/streams/filer.h"
#include "rtl/text/sysutils.h"

#include <QMetaEnum>

TDovFilterExpression::TDovFilterExpression(TCollection *Collection)
    : TDovQueryCollectionItem(Collection), FOperands(new TDovQueryOperands(this)),
      FExpressions(new TDovFilterExpressions(this))
{}

TDovFilterExpression::~TDovFilterExpression()
{
    delete FExpressions;
    delete FOperands;
}

void TDovFilterExpression::SetOperands(TDovQueryOperands *Value)
{
    FOperands->Assign(Value);
}

void TDovFilterExpression::SetExpressions(TDovFilterExpressions *Value)
{
    FExpressions->Assign(Value);
}

void TDovFilterExpression::SetCondition(const QString &Name)
{
    // An unchanged name must not set up edited operands again. The test is case-sensitive though
    // the registry is not, so changing eq to EQ runs the setup once more.
    if (Name == FCondition)
        return;
    FCondition = Name;
    InitCondition();
}

void TDovFilterExpression::InitCondition()
{
    // Both members are reset before the lookup, or GetFilterCondition would return the condition
    // of the previous name. An unregistered name leaves the operands as they are.
    FFilterCondition = nullptr;
    FConditionLooked = false;
    if (const TDovFilterCondition *condition = GetFilterCondition())
        condition->InitExpression(this);
}

TDovFilterCondition *TDovFilterExpression::GetFilterCondition() const
{
    // The flag is kept apart from the pointer so that a failed lookup is remembered too, until
    // InitCondition clears it.
    if (!FConditionLooked) {
        FFilterCondition = FindFilterCondition(FCondition);
        FConditionLooked = true;
    }
    return FFilterCondition;
}

bool TDovFilterExpression::IsActive() const
{
    // Climbs from a list to the expression owning it. An owner that is no expression, such as the
    // TDovFilterStatement above a root list, casts to null and ends the loop.
    for (const TDovFilterExpression *expression = this; expression;) {
        if (!expression->FEnabled)
            return false;
        TPersistent *owner =
            expression->Collection() ? expression->Collection()->GetOwner() : nullptr;
        expression = qobject_cast<const TDovFilterExpression *>(owner);
    }
    return true;
}

void TDovFilterExpression::GetHtml(QString &Html) const
{
    if (const TDovFilterCondition *condition = GetFilterCondition())
        condition->GetHtml(const_cast<TDovFilterExpression *>(this), Html);
    else
        Html = Format(SConditionNotFound, {FCondition});
}

QString TDovFilterExpression::Html() const
{
    QString html;
    GetHtml(html);
    return html;
}

TDovFilterScope TDovFilterExpression::GetFilterScope() const
{
    for (TPersistent *owner = Collection(); owner; owner = owner->GetOwner())
        if (auto *root = qobject_cast<TDovRootFilterExpressions *>(owner))
            return root->GetFilterScope();
    return fsWhereFilter;
}

void TDovFilterExpression::SetOperandKinds(const QList<TDovOperandKind> &Kinds)
{
    // Surplus operands go from the end, so going from three kinds to two deletes index 2 and
    // leaves 0 and 1 in place.
    while (FOperands->Count() > Kinds.size())
        FOperands->Delete(FOperands->Count() - 1);
    while (FOperands->Count() < Kinds.size())
        FOperands->Add();
    for (int i = 0; i < Kinds.size(); ++i)
        FOperands->GetItem(i)->SetOperandKind(Kinds[i]);
}

bool TDovFilterExpression::IsGroup() const
{
    return FExpressions->Count() > 0;
}

QString TDovFilterExpression::GetDisplayName() const
{
    return FCondition.isEmpty() ? ClassName() : FCondition;
}

void TDovFilterExpression::ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName)
{
    FOperands->ParameterRenamed(Parameter, OldName);
}

void TDovFilterExpression::TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias)
{
    if (const TDovFilterCondition *condition = GetFilterCondition())
        condition->TableAliasRenamed(this, TableItem, OldAlias);
    else
        FOperands->TableAliasRenamed(TableItem, OldAlias);
}

void TDovFilterExpression::Assign(TPersistent *Source)
{
    auto *source = qobject_cast<TDovFilterExpression *>(Source);
    if (!source) {
        TDovQueryCollectionItem::Assign(Source);
        return;
    }
    // Copied straight into the member, because SetCondition would set up operands that the copying
    // below replaces. InitCondition comes last so that the condition can adjust the copied
    // operands.
    FCondition = source->FCondition;
    FNegative = source->FNegative;
    FEnabled = source->FEnabled;
    FOperands->Assign(source->FOperands);
    FExpressions->Assign(source->FExpressions);
    InitCondition();
}

void TDovFilterExpression::DefineProperties(TFiler *Filer)
{
    TDovQueryCollectionItem::DefineProperties(Filer);
    DefineGroupOperator(Filer, QStringLiteral("Expressions"), FExpressions);
}

// Text without this entry leaves the list's operator as it was, so AND is restored only in a list
// that still has its initial goAND, such as one in a fresh clone.
void DefineGroupOperator(TFiler *Filer, const QString &Property, TDovFilterExpressions *Filters)
{
    // Read back through the property path, as a published property of the tree.
    Filer->DefineProperty(
        Property + QStringLiteral(".GroupOperator"), nullptr,
        [Filters](TWriter *Writer) {
            Writer->WriteIdent(QString::fromLatin1(
                QMetaEnum::fromType<TDovGroupOperator>().valueToKey(Filters->GetGroupOperator())));
        },
        Filters->GetGroupOperator() != goAND);
}

TDovFilterExpressions::TDovFilterExpressions(TPersistent *AOwner)
    : TDovQueryItemsCollection(AOwner, &TDovFilterExpression::staticMetaObject)
{}

void TDovFilterExpressions::Assign(TPersistent *Source)
{
    if (auto *source = qobject_cast<TDovFilterExpressions *>(Source))
        FGroupOperator = source->FGroupOperator;
    TDovQueryItemsCollection::Assign(Source);
}

TDovRootFilterExpressions::TDovRootFilterExpressions(TPersistent *AOwner, TDovFilterScope Scope)
    : TDovFilterExpressions(AOwner), FFilterScope(Scope)
{}

void TDovRootFilterExpressions::Assign(TPersistent *Source)
{
    // A plain list has no scope to give: this root then keeps its own, while operator and items
    // are still copied.
    if (auto *source = qobject_cast<TDovRootFilterExpressions *>(Source))
        FFilterScope = source->FFilterScope;
    TDovFilterExpressions::Assign(Source);
}

#include "moc_filterexpression.cpp"
