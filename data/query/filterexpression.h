// Filter expressions: one condition applied to its operands, or a group of
// expressions joined by one group operator; the WHERE, HAVING and join ON
// trees of a statement are roots of such expressions.
#pragma once

#include "data/query/export.h"

#include "data/query/queryitems.h"
#include "data/query/querytypes.h"

#include <QList>

class TDovFilterCondition;
class TDovFilterExpressions;
class TFiler;
class TDovQueryOperand;
class TDovQueryOperands;

class ORVANE_DATA_QUERY_EXPORT TDovFilterExpression : public TDovQueryCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TDovQueryOperands *Operands READ GetOperands WRITE SetOperands)
    Q_PROPERTY(QString Condition READ GetCondition WRITE SetCondition)
    Q_PROPERTY(TDovFilterExpressions *Expressions READ GetExpressions WRITE SetExpressions)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(bool Negative READ GetNegative WRITE SetNegative)
    Q_CLASSINFO("default:Enabled", "True")
    Q_CLASSINFO("default:Negative", "False")
public:
    Q_INVOKABLE explicit TDovFilterExpression(TCollection *Collection = nullptr);
    ~TDovFilterExpression() override;

    TDovQueryOperands *GetOperands() const { return FOperands; }
    void SetOperands(TDovQueryOperands *Value);
    const QString &GetCondition() const { return FCondition; }
    // A new name drops the kept condition; a registered one sets up the operands.
    void SetCondition(const QString &Name);
    TDovFilterExpressions *GetExpressions() const { return FExpressions; }
    void SetExpressions(TDovFilterExpressions *Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool GetNegative() const { return FNegative; }
    void SetNegative(bool Value) { FNegative = Value; }

    // The registered condition named by Condition, looked up once; none when
    // it is not registered.
    TDovFilterCondition *GetFilterCondition() const;
    // Enabled here and in every enclosing group.
    bool IsActive() const;
    // The condition's sentence, or "Condition not found: %s".
    void GetHtml(QString &Html) const;
    QString Html() const;
    // The scope of the root collection above, fsWhereFilter without one.
    TDovFilterScope GetFilterScope() const;
    // Cuts or extends the operands to the kinds given, keeping those in front.
    void SetOperandKinds(const QList<TDovOperandKind> &Kinds);
    // A group: an expression with child expressions.
    bool IsGroup() const;

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    bool IsUpdating() const { return FUpdateCount > 0; }

    // The condition name, else the class name.
    QString GetDisplayName() const override;
    void ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName) override;
    void TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias) override;
    void Assign(TPersistent *Source) override;
    void DefineProperties(TFiler *Filer) override;

private:
    void InitCondition();

    TDovQueryOperands *FOperands;
    QString FCondition;
    TDovFilterExpressions *FExpressions;
    bool FEnabled = true;
    bool FNegative = false;
    mutable TDovFilterCondition *FFilterCondition = nullptr;
    mutable bool FConditionLooked = false;
    int FUpdateCount = 0;
};

class ORVANE_DATA_QUERY_EXPORT TDovFilterExpressions : public TDovQueryItemsCollection
{
    Q_OBJECT
    Q_PROPERTY(
        QueryTypes::TDovGroupOperator GroupOperator READ GetGroupOperator WRITE SetGroupOperator)
    Q_CLASSINFO("default:GroupOperator", "goAND")
public:
    explicit TDovFilterExpressions(TPersistent *AOwner);

    TDovFilterExpression *Add() { return static_cast<TDovFilterExpression *>(TCollection::Add()); }
    TDovFilterExpression *GetItem(int Index) const
    {
        return static_cast<TDovFilterExpression *>(Items(Index));
    }
    TDovGroupOperator GetGroupOperator() const { return FGroupOperator; }
    void SetGroupOperator(TDovGroupOperator Value) { FGroupOperator = Value; }

    void Assign(TPersistent *Source) override;

private:
    TDovGroupOperator FGroupOperator = goAND;
};

// A collection is streamed as its items only, so the owner of a filter tree
// files the tree's group operator as "<Property>.GroupOperator" (left out
// for AND), which a reader also finds through the property path.
ORVANE_DATA_QUERY_EXPORT void DefineGroupOperator(TFiler *Filer, const QString &Property,
                                                  TDovFilterExpressions *Filters);

// The WHERE, HAVING or join ON tree of a statement, or a filter's tree.
class ORVANE_DATA_QUERY_EXPORT TDovRootFilterExpressions : public TDovFilterExpressions
{
    Q_OBJECT
    Q_PROPERTY(QueryTypes::TDovFilterScope FilterScope READ GetFilterScope WRITE SetFilterScope)
    Q_CLASSINFO("default:FilterScope", "fsWhereFilter")
public:
    TDovRootFilterExpressions(TPersistent *AOwner, TDovFilterScope Scope = fsWhereFilter);

    TDovFilterScope GetFilterScope() const { return FFilterScope; }
    void SetFilterScope(TDovFilterScope Value) { FFilterScope = Value; }

    void Assign(TPersistent *Source) override;

private:
    TDovFilterScope FFilterScope;
};
