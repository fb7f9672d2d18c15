// The query builder: what a visual query asks of its surroundings. It
// supplies the metadata (tables, columns, relations, lookup lists and named
// constants), the SQL formatting settings and the dialogs that edit a query.
// This base answers no metadata; the schema-fed builder answers from a schema.
#pragma once

#include "data/query/export.h"

#include "data/query/querytypes.h"
#include "data/types/datatypes.h"
#include "rtl/objects/component.h"
#include "sql/sqlstring.h"

#include <functional>

class TDovParameters;
class TDovQuery;
class TDovQueryFilter;
class TDovQueryOperand;
class TDovQueryStatement;
class TStringList;
class TStrings;
class TVariant;

struct TDovTableInfo
{
    QString Name;
    // The table's category; "Views" for views.
    QString Category;
    QString Description;
    bool IsView = false;
    // The ";"-separated primary key fields of a table.
    QString PrimaryKey;
};

struct TDovColumnInfo
{
    QString Name;
    QString TableName;
    TDovValueType ValueType = vtUndefined;
    bool Required = false;
    QString LookupContext;
    QString DisplayLabel;
};

struct TDovRelationInfo
{
    QString Name;
    QString DetailTable;
    QString DetailKeyFields;
    QString MasterTable;
    QString MasterKeyFields;
    bool OneToOne = false;
    bool MasterOptional = false;
};

// Metadata callbacks: called once per record.
using TDovTableInfoProc = std::function<void(const TDovTableInfo &Info)>;
using TDovColumnInfoProc = std::function<void(const TDovColumnInfo &Info)>;
using TDovRelationInfoProc = std::function<void(const TDovRelationInfo &Info)>;

// Lets the owner supply a constant's value when its SQL is made.
using TDovOnConstValue =
    std::function<void(QObject *Sender, const QString &ConstName, TVariant &Value)>;
// Lets the owner supply an in-place editor control for an operand.
using TDovOnCreateControl = std::function<QObject *(
    QObject *Sender, QObject *AParent, const QString &ControlType, TDovQueryOperand *AOperand)>;

class ORVANE_DATA_QUERY_EXPORT TDovQueryBuilder : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString QuoteChars READ GetQuoteChars WRITE SetQuoteChars)
    Q_PROPERTY(QueryTypes::TDovIdentTypes DelimitIdentifiers READ GetDelimitIdentifiers WRITE
                   SetDelimitIdentifiers)
    Q_PROPERTY(QString SQLDateFormat READ GetSQLDateFormat WRITE SetSQLDateFormat)
    Q_PROPERTY(QString SQLTimeFormat READ GetSQLTimeFormat WRITE SetSQLTimeFormat)
    Q_PROPERTY(TStrings *AggregateOperators READ GetAggregateOperators WRITE SetAggregateOperators)
    Q_PROPERTY(TDovParameters *Consts READ GetConsts WRITE SetConsts)
    Q_PROPERTY(bool EditQueryName READ GetEditQueryName WRITE SetEditQueryName)
    Q_CLASSINFO("default:DelimitIdentifiers", "[]")
    Q_CLASSINFO("default:EditQueryName", "True")
public:
    explicit TDovQueryBuilder(TComponent *AOwner = nullptr);
    ~TDovQueryBuilder() override;

    const QString &GetQuoteChars() const { return FQuoteChars; }
    void SetQuoteChars(const QString &Value) { FQuoteChars = Value; }
    TDovIdentTypes GetDelimitIdentifiers() const { return FDelimitIdentifiers; }
    void SetDelimitIdentifiers(TDovIdentTypes Value) { FDelimitIdentifiers = Value; }
    const QString &GetSQLDateFormat() const { return FSQLDateFormat; }
    void SetSQLDateFormat(const QString &Value) { FSQLDateFormat = Value; }
    const QString &GetSQLTimeFormat() const { return FSQLTimeFormat; }
    void SetSQLTimeFormat(const QString &Value) { FSQLTimeFormat = Value; }
    TStrings *GetAggregateOperators() const;
    void SetAggregateOperators(TStrings *Value);
    TDovParameters *GetConsts() const { return FConsts; }
    void SetConsts(TDovParameters *Value);
    bool GetEditQueryName() const { return FEditQueryName; }
    void SetEditQueryName(bool Value) { FEditQueryName = Value; }
    // How the engine reads a backslash in a string; its strings are
    // written in that form (QuoteString).
    TSQLStringForm StringForm() const { return FStringForm; }
    void SetStringForm(TSQLStringForm Value) { FStringForm = Value; }
    // Text as an SQL string literal that the engine reads as Text.
    QString QuoteString(QStringView Text) const;

    TDovOnConstValue OnConstValue;
    TDovOnCreateControl OnCreateControl;

    // The dialogs; true on OK.
    virtual bool SelectTable(TDovQuery *Query, QString &TableName) = 0;
    virtual bool SelectColumns(TDovQuery *Query, TDovQueryStatement *Statement,
                               const QString &TableAlias) = 0;
    virtual bool EditStatement(TDovQuery *Query, TDovQueryStatement *Statement) = 0;
    virtual bool EditFilter(TDovQueryFilter *Filter) = 0;

    virtual void GetTables(const TDovTableInfoProc &Proc);
    // For an empty TableName, one record per constant; nothing for a table.
    virtual void GetColumns(const QString &TableName, const TDovColumnInfoProc &Proc);
    virtual void GetRelations(const QString &TableName, const TDovRelationInfoProc &Proc);
    virtual void GetLookupValues(const QString &LookupName, TStrings *Strings);
    // The stored value of a display text; the text itself here.
    virtual void GetLookupText(const QString &LookupName, const QString &Text, QString &Value);
    // The SQL literal of a named constant; empty when there is none.
    virtual void GetConstSQL(const QString &Name, QString &SQL);
    virtual QObject *CreateControl(QObject *Parent, const QString &ControlType,
                                   TDovQueryOperand *Operand);
    virtual void GetAggregateOperators(TStrings *Strings) const;
    virtual void FormatSQLDateTime(TDovValueType ValueType, QString &Text, double Value) const;
    // A relative word, or the text in the SQL date and time formats; an
    // unreadable text raises EConvertError.
    virtual double ParseSQLDateTime(const QString &Text, TDovValueType ValueType) const;
    // A variant as an SQL literal; empty for empty, null and arrays.
    virtual void ValueToSQL(const TVariant &Value, QString &SQL) const;
    virtual bool HasMetadata() const { return false; }

    // Name quoted when its kind is in DelimitIdentifiers: with two quote
    // characters the closing one, with one that one, doubled inside.
    void QuoteIdentifier(const QString &Name, TDovIdentType IdentType, QString &Result) const;

private:
    QString FQuoteChars;
    TDovIdentTypes FDelimitIdentifiers;
    QString FSQLDateFormat;
    QString FSQLTimeFormat;
    TSQLStringForm FStringForm = TSQLStringForm::Plain;
    TStringList *FAggregateOperators;
    TDovParameters *FConsts;
    bool FEditQueryName = true;
};

// The value type of a constant's or parameter's data type.
ORVANE_DATA_QUERY_EXPORT TDovValueType DataTypeToValueType(TDovDataType DataType);
