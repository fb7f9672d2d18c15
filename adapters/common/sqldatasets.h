// The datasets of a connection's own data access: a table read by name and a
// query of SQL text with ":name" parameters. Both read their records through
// the connection when opened and move freely among them; a table also
// writes inserted, changed and deleted records back to the database.
#pragma once

#include "adapters/common/export.h"

#include "adapters/common/boundvalues.h"

#include "rtl/data/dataset.h"

#include <QStringList>

class TDovConnection;
class TDovParameters;

inline const QString SDovRecordNotFound =
    QStringLiteral("Record not found or changed by another user");
inline const QString SDovRecordNotUnique =
    QStringLiteral("The change would affect %1 records instead of one; it was not made");
inline const QString SDovNoTableName = QStringLiteral("No table name given");
inline const QString SDovNoSQL = QStringLiteral("No SQL statement given");

// The records, read whole through the connection by the select of the
// subclass.
class ORVANE_ADAPTERS_COMMON_EXPORT TDovSQLDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TDovSQLDataSet(TDovConnection *Connection);

    TDovConnection *Connection() const { return FConnection; }
    bool IsSequenced() const override { return true; }
    // Fills FieldDefs with the columns of the records without reading them.
    void UpdateFieldDefs();

protected:
    // The select whose rows are the records.
    virtual TDovBoundSQL SelectSQL() const = 0;
    // A select with the columns of SelectSQL and no rows.
    virtual TDovBoundSQL DescribeSQL() const = 0;

    void InternalOpen() override;
    void InternalClose() override;
    bool InternalFirst() override;
    bool InternalNext() override;
    bool InternalPrior() override;
    bool InternalLast() override;
    int InternalRecNo() const override { return int(FCurrent) + 1; }
    bool InternalSetRecNo(int Value) override;
    int InternalRecordCount() const override { return int(FRecords.size()); }
    QByteArray InternalGetBookmark() const override;
    bool InternalGotoBookmark(const QByteArray &Bookmark) override;
    TVariant GetFieldData(int FieldIndex) const override;
    void InternalRefresh() override;

    // Reads the records (and the field definitions) again.
    void ReadRecords();

    QList<QList<TVariant>> FRecords;
    qsizetype FCurrent = -1;

private:
    TDovConnection *FConnection;
};

class ORVANE_ADAPTERS_COMMON_EXPORT TDovTableDataSet : public TDovSQLDataSet
{
    Q_OBJECT
public:
    explicit TDovTableDataSet(TDovConnection *Connection);

    // The table; a name that is not an identifier (dotted names allowed) is
    // refused, so that it never changes what the SQL does.
    const QString &TableName() const { return FTableName; }
    void SetTableName(const QString &Value);

    // The fields the records are ordered by, separated by ";".
    const QString &IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const QString &Value);
    // A range: only the records that meet Condition (an SQL condition over
    // the index fields, its values bound to its "?" markers) are shown,
    // whatever the filter.
    const TDovBoundSQL &Range() const { return FRange; }
    void ApplyRange(const TDovBoundSQL &Condition);
    void CancelRange() { ApplyRange({}); }
    // The filter is an SQL condition; changing it reads the records again.
    void SetFilter(const QString &Value) override;
    void SetFiltered(bool Value) override;

    bool CanModify() const override { return true; }

protected:
    TDovBoundSQL SelectSQL() const override;
    TDovBoundSQL DescribeSQL() const override;
    void InternalEdit() override;
    void InternalInsert(bool Append) override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    TVariant GetFieldData(int FieldIndex) const override;
    TVariant GetOldFieldData(int FieldIndex) const override;
    void SetFieldData(int FieldIndex, const TVariant &Value) override;

private:
    bool Editing() const;
    // The condition that finds the current record in the table: its unique
    // index fields, else all its fields that are not blobs or floating-point
    // numbers, compared with their exact values; the values are added to
    // Params.
    QString RecordCondition(TDovBoundValues &Params) const;
    // Runs an UPDATE or DELETE meant for the current record alone, in a
    // transaction of its own or, inside a running one, after a savepoint.
    // When it changed no record (SDovRecordNotFound) or several
    // (SDovRecordNotUnique), or failed, it is undone and the error raised.
    void ChangeOneRecord(const QString &SQL, const TDovBoundValues &Params);
    void Reread();

    QString FTableName;
    QString FIndexFieldNames;
    TDovBoundSQL FRange;
    QList<TVariant> FBuffer;
    QList<bool> FAssigned;
    QStringList FKeyFields;
    bool FKeyFieldsRead = false;
    bool FAppending = false;
};

class ORVANE_ADAPTERS_COMMON_EXPORT TDovQueryDataSet : public TDovSQLDataSet
{
    Q_OBJECT
public:
    explicit TDovQueryDataSet(TDovConnection *Connection);
    ~TDovQueryDataSet() override;

    const QString &SQL() const { return FSQL; }
    // Sets the text; with ParamCheck its ":name" markers become the
    // parameters (values of parameters kept by name are kept).
    void SetSQL(const QString &Value);
    // Whether ":name" in the text marks a parameter.
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool Value) { FParamCheck = Value; }
    TDovParameters *Params() const { return FParams.get(); }

    // Runs the statement, which returns no rows or a single row (a
    // RETURNING clause, a procedure call): the values of that row go into
    // the parameters of the same name, added as output parameters when
    // missing. Returns whether it returned a row.
    bool ExecSQL();

protected:
    TDovBoundSQL SelectSQL() const override;
    TDovBoundSQL DescribeSQL() const override;

private:
    // The text with each parameter marker made "?", and the parameters'
    // values in marker order.
    TDovBoundSQL BoundSQL() const;

    QString FSQL;
    bool FParamCheck = true;
    std::unique_ptr<TDovParameters> FParams;
};

// The names of the ":name" parameter markers of SQL in order, each once;
// quoted text, quoted names, comments and "::" casts are passed over.
ORVANE_ADAPTERS_COMMON_EXPORT QStringList SQLParamNames(const QString &SQL);
