// The components that hold a visual query: the statement owner with its
// parameters and its query files, the query with its top statement, which
// writes the SQL text, and the filter component, which adds a filter tree
// to a query's WHERE or HAVING clause.
#pragma once

#include "data/query/export.h"

#include "data/query/querytypes.h"
#include "rtl/objects/component.h"

#include <QList>

class QIODevice;
class TDovQuery;
class TDovFilterExpressions;
class TDovQueryBuilder;
class TDovQueryFilter;
class TDovQueryColumns;
class TDovQueryOperand;
class TDovQueryParameters;
class TDovQueryStatement;
class TDovRootFilterExpressions;
class TDovTableItem;
class TStrings;
struct TDovColumnInfo;
struct TDovRelationInfo;
struct TDovTableInfo;

class ORVANE_DATA_QUERY_EXPORT TDovQueryStatementOwner : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TDovQueryParameters *Parameters READ GetParameters WRITE SetParameters)
public:
    explicit TDovQueryStatementOwner(TComponent *AOwner = nullptr);
    ~TDovQueryStatementOwner() override;

    TDovQueryParameters *GetParameters() const { return FParameters; }
    void SetParameters(TDovQueryParameters *Value);

    virtual void ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName);
    // The component as a component resource: the saved query file.
    virtual void SaveToStream(QIODevice *Stream);
    // Reads a fresh instance (a component resource, else the legacy form)
    // and takes it over; a failed read leaves this component unchanged.
    virtual void LoadFromStream(QIODevice *Stream);
    // Raises "Invalid stream format".
    virtual void LoadLegacyStream(QIODevice *Stream);
    // A new component of the same class, assigned from this one when CopyData.
    virtual TDovQueryStatementOwner *CreateClone(bool CopyData) const = 0;
    virtual TDovQuery *GetQuery() const = 0;

    // Saved through QSaveFile: a failed save leaves the old file whole.
    void SaveToFile(const QString &FileName);
    void LoadFromFile(const QString &FileName);

    void Assign(TPersistent *Source) override;

private:
    TDovQueryParameters *FParameters;
};

class ORVANE_DATA_QUERY_EXPORT TDovQuery : public TDovQueryStatementOwner
{
    Q_OBJECT
    Q_PROPERTY(TDovQueryStatement *Statement READ GetStatement WRITE SetStatement)
    Q_PROPERTY(TDovQueryBuilder *QueryBuilder READ GetQueryBuilder WRITE SetQueryBuilder)
public:
    Q_INVOKABLE explicit TDovQuery(TComponent *AOwner = nullptr);
    ~TDovQuery() override;

    TDovQueryStatement *GetStatement() const { return FStatement; }
    void SetStatement(TDovQueryStatement *Value);
    TDovQueryBuilder *GetQueryBuilder() const { return FQueryBuilder; }
    void SetQueryBuilder(TDovQueryBuilder *Value);

    // The SQL text of a statement of the query; none means the query's own
    // statement together with its bound filters.
    void GetStatementSQL(TDovQueryStatement *Statement, QString &SQL);
    QString StatementSQL(TDovQueryStatement *Statement = nullptr);
    // The SQL text of a sub-select with its first visible result column
    // named FirstColumnAlias, whatever alias the column has.
    QString SubSelectSQL(TDovQueryStatement *Statement, const QString &FirstColumnAlias);
    // The SQL of the enabled expressions of a group, each in parentheses,
    // joined by the group's operator keyword; empty without any.
    void GetFilterSQL(const TDovFilterExpressions *Expressions, QString &SQL);
    // The builder's quoting; "*" unchanged; a name that is no plain identifier
    // is quoted (double quotes without a builder) unless IdentType is ditOther.
    void QuoteIdentifier(const QString &Name, TDovIdentType IdentType, QString &Result) const;
    QString Quoted(const QString &Name, TDovIdentType IdentType) const;
    // A table alias as SQL: unchanged when it is an identifier, else quoted
    // with the builder's quote characters (double quotes without).
    QString AliasSQL(const QString &Alias) const;
    virtual void FormatSQLDateTime(TDovValueType ValueType, QString &Text, double Value) const;
    // Text as an SQL string literal in the builder's form (plain without).
    QString QuoteString(QStringView Text) const;
    // Never fails: an unreadable text gives today (vtDate) or now.
    virtual double ParseSQLDateTime(const QString &Text, TDovValueType ValueType) const;
    virtual void GetValueTypeNames(TStrings *Strings) const;
    virtual void GetTables(const std::function<void(const TDovTableInfo &)> &Proc);
    virtual void GetColumns(const QString &TableName,
                            const std::function<void(const TDovColumnInfo &)> &Proc);
    virtual void GetRelations(const QString &TableName,
                              const std::function<void(const TDovRelationInfo &)> &Proc);
    virtual void GetLookupValues(const QString &LookupName, TStrings *Strings);
    virtual void GetLookupText(const QString &LookupName, const QString &Text, QString &Value);

    void GetTableNames(TStrings *Strings);
    // Info.Name := FieldName, the rest from the table's column of that name.
    void GetColumnInfo(const QString &TableName, const QString &FieldName, TDovColumnInfo &Info);
    // Fills Columns with every column of a table item.
    void GetTableColumns(TDovTableItem *TableItem, TDovQueryColumns *Columns);

    void AddFilter(TDovQueryFilter *Filter);
    void RemoveFilter(TDovQueryFilter *Filter);
    int GetFilterCount() const { return int(FFilters.size()); }
    TDovQueryFilter *GetFilter(int Index) const { return FFilters.at(Index); }

    // Raises and lowers the indentation of the SQL text being written.
    void Indent() { ++FIndentLevel; }
    void Outdent();
    int IndentLevel() const { return FIndentLevel; }
    // A line break at the current indentation.
    QString NewLine() const;
    // A new number for a sub-select alias, unique in the SQL text being written.
    int NextAliasNumber() { return ++FAliasCounter; }

    void ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName) override;
    TDovQueryStatementOwner *CreateClone(bool CopyData) const override;
    TDovQuery *GetQuery() const override { return const_cast<TDovQuery *>(this); }
    void Assign(TPersistent *Source) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    friend class TDovQuerySQLWriter;

    TDovQueryStatement *FStatement;
    TDovQueryBuilder *FQueryBuilder = nullptr;
    QList<TDovQueryFilter *> FFilters;
    int FIndentLevel = 0;
    int FAliasCounter = 0;
};

// The filter tree of a filter component.
class ORVANE_DATA_QUERY_EXPORT TDovFilterStatement : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TDovRootFilterExpressions *Expressions READ GetExpressions WRITE SetExpressions)
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
public:
    explicit TDovFilterStatement(TDovQueryFilter *AOwner);
    ~TDovFilterStatement() override;

    TDovRootFilterExpressions *GetExpressions() const { return FExpressions; }
    void SetExpressions(TDovRootFilterExpressions *Value);
    const QString &GetName() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    const QString &GetDescription() const { return FDescription; }
    void SetDescription(const QString &Value) { FDescription = Value; }

    TPersistent *GetOwner() const override;
    TDovQueryFilter *GetFilter() const { return FFilter; }
    // Description, or Name when empty.
    virtual void GetCaption(QString &Text) const;
    void Assign(TPersistent *Source) override;
    void DefineProperties(TFiler *Filer) override;

private:
    TDovQueryFilter *FFilter;
    TDovRootFilterExpressions *FExpressions;
    QString FName;
    QString FDescription;
};

class ORVANE_DATA_QUERY_EXPORT TDovQueryFilter : public TDovQueryStatementOwner
{
    Q_OBJECT
    Q_PROPERTY(TDovFilterStatement *Statement READ GetStatement WRITE SetStatement)
    Q_PROPERTY(TDovQuery *Query READ GetBoundQuery WRITE SetQuery)
    Q_PROPERTY(QueryTypes::TDovFilterScope FilterScope READ GetFilterScope WRITE SetFilterScope)
    Q_PROPERTY(bool Active READ GetActive WRITE SetActive)
public:
    Q_INVOKABLE explicit TDovQueryFilter(TComponent *AOwner = nullptr);
    ~TDovQueryFilter() override;

    TDovFilterStatement *GetStatement() const { return FStatement; }
    void SetStatement(TDovFilterStatement *Value);
    TDovQuery *GetBoundQuery() const { return FQuery; }
    // Unbinds from the previous query and binds to the new one.
    void SetQuery(TDovQuery *Value);
    TDovFilterScope GetFilterScope() const;
    void SetFilterScope(TDovFilterScope Value);
    bool GetActive() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }

    void ParameterRenamed(TDovQueryOperand *Parameter, const QString &OldName) override;
    // Reads the older text form of filters.
    void LoadLegacyStream(QIODevice *Stream) override;
    TDovQueryStatementOwner *CreateClone(bool CopyData) const override;
    TDovQuery *GetQuery() const override { return FQuery; }
    void Assign(TPersistent *Source) override;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TDovFilterStatement *FStatement;
    TDovQuery *FQuery = nullptr;
    bool FActive = false;
};
