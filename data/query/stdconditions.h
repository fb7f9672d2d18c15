// The standard filter conditions: comparisons, ranges, date ranges,
// "contains", emptiness tests, value sets, sub-select comparisons, EXISTS
// and free SQL expressions.
#pragma once

#include "data/query/export.h"

#include "data/query/filtercondition.h"

#include <QStringList>

class TDovQueryStatement;

// Three simple operands: op0 Operation op1 "and" op2.
class ORVANE_DATA_QUERY_EXPORT TDovTriopCondition : public TDovBinopCondition
{
    Q_OBJECT
public:
    using TDovBinopCondition::TDovBinopCondition;
    void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const override;
    void GetHtml(TDovFilterExpression *Expression, QString &Html) const override;

protected:
    QList<TDovOperandKind> OperandKinds() const override;
};

// A field between the two dates of a named range ("this year" ...).
class ORVANE_DATA_QUERY_EXPORT TDovDateRangeCondition : public TDovTriopCondition
{
    Q_OBJECT
public:
    using TDovTriopCondition::TDovTriopCondition;
    void InitExpression(TDovFilterExpression *Expression) const override;
    void GetHtml(TDovFilterExpression *Expression, QString &Html) const override;
    // A range name sets both dates; an edited date names the range "custom range".
    void InitOperand(TDovQueryOperand *Operand) const override;
    TDovValueType GetOperandValueType(const TDovQueryOperand *Operand) const override;
    // A click on the range name opens the panel's menu of range names.
    bool HandleLink(TDovExprPanel *Panel, TDovFilterExpression *Expression,
                    TDovQueryOperand *Operand, const QString &LinkCommand) const override;

protected:
    QList<TDovOperandKind> OperandKinds() const override;
};

// True when op1 is one of the ";"-separated items of op0, whatever the case.
class ORVANE_DATA_QUERY_EXPORT TDovContainsCondition : public TDovBinopCondition
{
    Q_OBJECT
public:
    using TDovBinopCondition::TDovBinopCondition;
    void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const override;
    TDovValueType GetOperandValueType(const TDovQueryOperand *Operand) const override;
};

// One operand followed by Operation ("is null").
class ORVANE_DATA_QUERY_EXPORT TDovUnopCondition : public TDovBinopCondition
{
    Q_OBJECT
public:
    using TDovBinopCondition::TDovBinopCondition;
    void InitExpression(TDovFilterExpression *Expression) const override;
    void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const override;
    void GetHtml(TDovFilterExpression *Expression, QString &Html) const override;

protected:
    QList<TDovOperandKind> OperandKinds() const override;
};

// One operand holding an SQL expression.
class ORVANE_DATA_QUERY_EXPORT TDovCustomCondition : public TDovBinopCondition
{
    Q_OBJECT
public:
    using TDovBinopCondition::TDovBinopCondition;
    void InitExpression(TDovFilterExpression *Expression) const override;
    void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const override;
    void GetHtml(TDovFilterExpression *Expression, QString &Html) const override;

protected:
    QList<TDovOperandKind> OperandKinds() const override;
};

// A value compared with the rows of a sub-select ("in", "= ANY" ...); "not
// in" is written as NOT EXISTS, which treats nulls soundly, except over a
// sub-select of typed SQL, whose result columns are not known.
class ORVANE_DATA_QUERY_EXPORT TDovInSelectCondition : public TDovBinopCondition
{
    Q_OBJECT
public:
    using TDovBinopCondition::TDovBinopCondition;
    void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const override;
    void GetHtml(TDovFilterExpression *Expression, QString &Html) const override;

protected:
    QList<TDovOperandKind> OperandKinds() const override;
};

// EXISTS or NOT EXISTS over a sub-select.
class ORVANE_DATA_QUERY_EXPORT TDovExistsCondition : public TDovBinopCondition
{
    Q_OBJECT
public:
    using TDovBinopCondition::TDovBinopCondition;
    void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const override;
    void GetHtml(TDovFilterExpression *Expression, QString &Html) const override;

protected:
    QList<TDovOperandKind> OperandKinds() const override;
};

// A value compared with a list of values ("in (...)").
class ORVANE_DATA_QUERY_EXPORT TDovInSetCondition : public TDovBinopCondition
{
    Q_OBJECT
public:
    using TDovBinopCondition::TDovBinopCondition;
    void GetSQL(const TDovFilterExpression *Expression, QString &SQL) const override;

protected:
    QList<TDovOperandKind> OperandKinds() const override;
};

// The names of the date ranges that set their dates themselves.
ORVANE_DATA_QUERY_EXPORT QStringList DateRangeNames();
inline const QString SCustomRange = QStringLiteral("custom range");

// Creates and registers the 35 standard conditions (the registry does it
// when it is first used).
void CreateStandardConditions();
