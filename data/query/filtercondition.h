// Filter conditions and their registry. A condition is a stateless object,
// registered by a short name ("eq", "between", "insel" ...), that gives the
// filter expressions naming it their operands, their SQL and the mini-HTML
// sentence of the expression panel.
#pragma once

#include "data/query/export.h"

#include "data/query/querytypes.h"
#include "rtl/objects/component.h"

class TDovExprPanel;
class TDovFilterExpression;
class TDovQueryOperand;
class TDovTableItem;
class TStrings;

class ORVANE_DATA_QUERY_EXPORT TDovFilterCondition : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Registered READ GetRegistered WRITE SetRegistered)
    Q_PROPERTY(QString Category READ GetCategory WRITE SetCategory)
    Q_PROPERTY(QString DisplayName READ GetDisplayName WRITE SetDisplayName)
public:
    // Registers the condition.
    explicit TDovFilterCondition(TComponent *AOwner = nullptr);
    // Unregisters it.
    ~TDovFilterCondition() override;

    bool GetRegistered() const { return FRegistered; }
    void SetRegistered(bool Value);
    const QString &GetCategory() const { return FCategory; }
    void SetCategory(const QString &Value) { FCategory = Value; }
    const QString &GetDisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString &Value) { FDisplayName = Value; }

    // Sets up the operands of an expression that takes this condition.
    virtual void InitExpression(TDovFilterExpression *Expression) const;
    // True when every operand has SQL text.
    virtual bool IsComplete(const TDovFilterExpression *Expression) const;
    // DisplayName, or Name when empty.
    virtual void GetCaption(QString &Text) const;
    // Forwards to every operand of the expression.
    virtual void TableAliasRenamed(TDovFilterExpression *Expression, TDovTableItem *TableItem,
                                   const QString &OldAlias) const;
    virtual void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const;
    virtual void GetHtml(TDovFilterExpression *Expression, QString &Html) const;
    // Runs after an operand of an expression with this condition was edited.
    virtual void InitOperand(TDovQueryOperand *Operand) const;
    virtual void GetOperandText(const TDovQueryOperand *Operand, QString &Text) const;
    virtual void SetOperandText(TDovQueryOperand *Operand, const QString &Text) const;
    // vtUndefined for the first operand, else the operand's ValueType.
    virtual TDovValueType GetOperandValueType(const TDovQueryOperand *Operand) const;
    // Mini-HTML of an in-place editor; empty leaves the choice to the panel.
    virtual void GetOperandEditor(TDovExprPanel *Panel, const TDovQueryOperand *Operand,
                                  QString &Html) const;
    // True when the condition handled a click on a link of its sentence.
    virtual bool HandleLink(TDovExprPanel *Panel, TDovFilterExpression *Expression,
                            TDovQueryOperand *Operand, const QString &LinkCommand) const;

    QString Caption() const;

private:
    bool FRegistered = false;
    QString FCategory;
    QString FDisplayName;
};

// A condition with an SQL operator, the base of every standard condition:
// two simple operands compared by Operation.
class ORVANE_DATA_QUERY_EXPORT TDovBinopCondition : public TDovFilterCondition
{
    Q_OBJECT
    Q_PROPERTY(QString Operation READ GetOperation WRITE SetOperation)
public:
    // A registered condition without owner.
    TDovBinopCondition(const QString &AName, const QString &AOperation,
                       const QString &ADisplayName);

    const QString &GetOperation() const { return FOperation; }
    void SetOperation(const QString &Value) { FOperation = Value; }

    void InitExpression(TDovFilterExpression *Expression) const override;
    void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const override;
    void GetHtml(TDovFilterExpression *Expression, QString &Html) const override;
    // The first operand, when a field, result column or parameter, hands its
    // lookup list and value type to the others.
    void InitOperand(TDovQueryOperand *Operand) const override;

protected:
    // The kinds of the operands that an expression with this condition has.
    virtual QList<TDovOperandKind> OperandKinds() const;
    // Operand i's SQL text.
    static QString OperandSQL(const TDovFilterExpression *Expression, int Index);
    // Operand i's link in a sentence.
    static QString OperandLink(const TDovFilterExpression *Expression, int Index);
    // The green link of the condition's words.
    QString ConditionLink(const TDovFilterExpression *Expression) const;

private:
    QString FOperation;
};

// The registry, in registration order. The standard conditions are
// registered before any other.
ORVANE_DATA_QUERY_EXPORT void RegisterFilterCondition(TDovFilterCondition *Condition);
ORVANE_DATA_QUERY_EXPORT void UnregisterFilterCondition(TDovFilterCondition *Condition);
// The first registered condition of that name (case-insensitive), or none.
ORVANE_DATA_QUERY_EXPORT TDovFilterCondition *FindFilterCondition(const QString &Name);
// As FindFilterCondition; none raises "Filter condition not found: %s".
ORVANE_DATA_QUERY_EXPORT TDovFilterCondition *GetFilterCondition(const QString &Name);
// Appends the non-empty names of the registered conditions in order.
ORVANE_DATA_QUERY_EXPORT void GetFilterConditionNames(TStrings *Strings);
