// Operands of filter expressions and the parameters of a query component:
// values, field and result-column references, parameter references, SQL
// expressions, value sets and sub-selects, each with its edit text, display
// text and SQL text.
#pragma once

#include "data/query/export.h"

#include "data/query/queryitems.h"
#include "data/query/querytypes.h"

class TDovFilterExpression;
class TDovQueryStatement;

class ORVANE_DATA_QUERY_EXPORT TDovQueryOperand : public TDovQueryCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QueryTypes::TDovOperandType OperandType READ GetOperandType WRITE SetOperandType)
    Q_PROPERTY(QueryTypes::TDovOperandKind OperandKind READ GetOperandKind WRITE SetOperandKind)
    Q_PROPERTY(QueryTypes::TDovValueType ValueType READ GetValueType WRITE SetValueType)
    Q_PROPERTY(QString LookupContext READ GetLookupContext WRITE SetLookupContext)
    Q_PROPERTY(QString Value READ GetValue WRITE SetValue)
    Q_PROPERTY(QString DefaultValue READ GetDefaultValue WRITE SetDefaultValue)
    Q_PROPERTY(QString TableAlias READ GetTableAlias WRITE SetTableAlias)
    Q_PROPERTY(QString DisplayLabel READ GetDisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(TDovQueryStatement *Statement READ GetOperandStatement WRITE SetOperandStatement)
    Q_PROPERTY(QString EditText READ GetEditTextValue WRITE SetEditText STORED false)
    Q_CLASSINFO("default:OperandKind", "okSimple")
    Q_CLASSINFO("stored:Statement", "IsStatementStored")
public:
    Q_INVOKABLE explicit TDovQueryOperand(TCollection *Collection = nullptr);
    ~TDovQueryOperand() override;

    const QString &GetName() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    TDovOperandType GetOperandType() const { return FOperandType; }
    void SetOperandType(TDovOperandType Value) { FOperandType = Value; }
    TDovOperandKind GetOperandKind() const { return FOperandKind; }
    // The sub-select exists exactly while the kind is okStatement.
    void SetOperandKind(TDovOperandKind Value);
    TDovValueType GetValueType() const { return FValueType; }
    void SetValueType(TDovValueType Value) { FValueType = Value; }
    const QString &GetLookupContext() const { return FLookupContext; }
    void SetLookupContext(const QString &Value) { FLookupContext = Value; }
    const QString &GetValue() const { return FValue; }
    void SetValue(const QString &Value) { FValue = Value; }
    const QString &GetDefaultValue() const { return FDefaultValue; }
    void SetDefaultValue(const QString &Value) { FDefaultValue = Value; }
    const QString &GetTableAlias() const { return FTableAlias; }
    void SetTableAlias(const QString &Value) { FTableAlias = Value; }
    const QString &GetDisplayLabel() const { return FDisplayLabel; }
    void SetDisplayLabel(const QString &Value) { FDisplayLabel = Value; }
    TDovQueryStatement *GetOperandStatement() const { return FStatement; }
    // Makes the operand a sub-select and copies Value into it.
    void SetOperandStatement(TDovQueryStatement *Value);
    Q_INVOKABLE bool IsStatementStored() const;
    QString GetEditTextValue() const;

    // The operand as the user edits it: "[alias.field]", "{parameter}",
    // "=expression", a value, a comma list or a sub-select's name.
    virtual void GetEditText(QString &Text) const;
    // Reads an edited text back (see the operand text rules); the same text
    // as now changes nothing. A date that cannot be read raises EConvertError.
    virtual void SetEditText(const QString &Text);
    // The scope of the operand's filter tree; fsParameters outside one.
    virtual TDovFilterScope GetFilterScope() const;
    // The operand as SQL: values as typed literals, fields quoted, sub-selects
    // as the query writes them. A value that does not fit its numeric or
    // Boolean type raises EConvertError.
    virtual void GetSQLText(QString &SQL) const;
    // The operand as the sentences of the expression panel show it.
    virtual void GetDisplayText(QString &Text) const;

    QString EditText() const { return GetEditTextValue(); }
    QString SQLText() const;
    // The value alone as SQL, whatever the operand's type: a set as its list
    // of literals, anything else as one literal of the value type, "NULL"
    // when empty. A value that does not fit its type raises EConvertError.
    QString ValueSQL() const;
    QString DisplayText() const;

    // The filter expression whose operands hold this one, or none.
    TDovFilterExpression *GetFilterExpression() const;
    // The condition's type for this operand when there is one, else ValueType.
    TDovValueType GetEffectiveValueType() const;
    // False for names that begin with "$".
    bool IsVisibleParameter() const { return !FName.startsWith(u'$'); }
    // Lets the expression's condition react to an edit of the operand.
    void OperandChanged();

    // Name; a sub-select's caption; the class name when empty.
    QString GetDisplayName() const override;
    void ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName) override;
    void TableAliasRenamed(TDovTableItem *TableItem, const QString &OldAlias) override;
    void Assign(TPersistent *Source) override;

private:
    // "{name}" read as a parameter reference, created in the owner's
    // parameters when it is new, typed and named (not "!").
    void SetParameterReference(const QString &Text);
    // "[alias.field]" or "[column]" read as a field or result-column reference.
    void SetFieldReference(const QString &Text);
    // A typed "table.column" (the table by its alias or name) that names a
    // column of a table of the statement, as "[alias.column]"; else empty.
    QString TypedFieldReference(const QString &Text) const;
    // The stored value of a lookup display text.
    QString LookupValue(const QString &DisplayText) const;
    // Value as an SQL literal of the operand's type; Item is one value of a set.
    QString LiteralSQL(const QString &Item, TDovValueType Type) const;
    QString SetSQL(TDovValueType Type) const;

    QString FName;
    TDovOperandType FOperandType = otValue;
    TDovOperandKind FOperandKind = okSimple;
    TDovValueType FValueType = vtUndefined;
    QString FLookupContext;
    QString FValue;
    QString FDefaultValue;
    QString FTableAlias;
    QString FDisplayLabel;
    TDovQueryStatement *FStatement = nullptr;
};

class ORVANE_DATA_QUERY_EXPORT TDovQueryOperands : public TDovQueryItemsCollection
{
    Q_OBJECT
public:
    explicit TDovQueryOperands(TPersistent *AOwner);
    TDovQueryOperand *Add() { return static_cast<TDovQueryOperand *>(TCollection::Add()); }
    TDovQueryOperand *GetItem(int Index) const
    {
        return static_cast<TDovQueryOperand *>(Items(Index));
    }
    // The operand with that Name (case-insensitive), or none.
    TDovQueryOperand *FindOperand(const QString &Name) const;
};

// The parameters of a query or filter component.
class ORVANE_DATA_QUERY_EXPORT TDovQueryParameters : public TDovQueryOperands
{
    Q_OBJECT
public:
    explicit TDovQueryParameters(TPersistent *AOwner) : TDovQueryOperands(AOwner) {}
};
