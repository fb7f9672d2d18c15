/*
 * Presents a table or a query as a dataset held wholly in memory. Opening or rereading runs the
 * statement from SelectSQL and copies its rows into FRecords, where FCurrent is the index of the
 * current record, or -1 for none. Navigation, bookmarks and field reads then use that list alone.
 * A table also edits: values gather in FBuffer, FAssigned marks the fields that were set, and
 * posting or deleting sends its SQL before it alters FRecords. A query replaces its ":name"
 * markers by bound values.
 */
#include "adapters/common/sqldatasets.h"

#include "adapters/common/dovconnection.h"

#include "data/types/fieldtypemap.h"
#include "data/types/parameters.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

#include <functional>

using DB::TFieldType;

namespace {

// A column name as a quoted identifier, so that its case is kept.
QString QuotedName(const QString &Name)
{
    return AnsiQuotedStr(Name, u'"');
}

// Calls Marker for every ":name" parameter marker of SQL with its position
// and length; quoted text and names, comments and "::" are passed over.
void ScanParamMarkers(const QString &SQL,
                      const std::function<void(qsizetype Start, qsizetype Length)> &Marker)
{
    const qsizetype length = SQL.size();
    qsizetype i = 0;
    // Moves i past the next End, or to the end of the text when there is none, so an unclosed
    // comment hides all that follows it.
    const auto skipTo = [&](const QString &End) {
        const qsizetype found = SQL.indexOf(End, i);
        i = found < 0 ? length : found + End.size();
    };
    while (i < length) {
        const QChar c = SQL[i];
        // A doubled quote stays inside the quoted text: in 'it''s :x' the scan goes on to the last
        // quote and reports no marker.
        if (c == u'\'' || c == u'"') {
            ++i;
            for (; i < length; ++i) {
                if (SQL[i] == c) {
                    if (i + 1 < length && SQL[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
            ++i;
        } else if (c == u'-' && i + 1 < length && SQL[i + 1] == u'-') {
            skipTo(QStringLiteral("\n"));
        } else if (c == u'/' && i + 1 < length && SQL[i + 1] == u'*') {
            i += 2;
            skipTo(QStringLiteral("*/"));
        } else if (c == u':' && i + 1 < length && SQL[i + 1] == u':') {
            // Both colons are passed at once; otherwise the second one in "a::int" would start a
            // marker named "int".
            i += 2;
        } else if (c == u':' && i + 1 < length && (SQL[i + 1].isLetter() || SQL[i + 1] == u'_')) {
            // The length includes the colon: for ":id1" at position 10, end stops at 14 and Marker
            // gets 10 and 4.
            qsizetype end = i + 1;
            while (end < length && (SQL[end].isLetterOrNumber() || SQL[end] == u'_'))
                ++end;
            Marker(i, end - i);
            i = end;
        } else {
            ++i;
        }
    }
}

bool IsNullValue(const TVariant &Value)
{
    return VarIsNull(Value) || VarIsEmpty(Value);
}

void CopyFieldDefs(const TDataSet &Source, TFieldDefs &Target)
{
    Target.Clear();
    for (int i = 0; i < Source.FieldDefs().Count(); ++i) {
        const TFieldDef &def = Source.FieldDefs().Items(i);
        Target.Add(def.Name, def.DataType, def.Size, def.Required, def.ReadOnly);
    }
}

} // namespace

// Lists each name once, in order of first appearance and without its colon. Names differing only
// in case count as one, so ":Id" followed by ":ID" gives just "Id".
QStringList SQLParamNames(const QString &SQL)
{
    QStringList names;
    ScanParamMarkers(SQL, [&](qsizetype Start, qsizetype Length) {
        const QString name = SQL.mid(Start + 1, Length - 1);
        for (const QString &known : names)
            if (SameText(known, name))
                return;
        names.append(name);
    });
    return names;
}

TDovSQLDataSet::TDovSQLDataSet(TDovConnection *Connection) : FConnection(Connection) {}

void TDovSQLDataSet::ReadRecords()
{
    // Field definitions are taken from the result only while the dataset is still closed;
    // rereading an open one leaves them as they are.
    const bool describe = !GetActive();
    const TDovBoundSQL select = SelectSQL();
    std::unique_ptr<TDataSet> rows = FConnection->ExecSQL(select.SQL, select.Params);
    // The old rows are dropped only after the statement has run, so one that fails leaves the list
    // and the position intact.
    FRecords.clear();
    FCurrent = -1;
    if (!rows)
        return;
    if (describe)
        CopyFieldDefs(*rows, FieldDefs());
    for (rows->First(); !rows->Eof(); rows->Next()) {
        QList<TVariant> record;
        record.reserve(rows->FieldCount());
        for (int i = 0; i < rows->FieldCount(); ++i)
            record.append(rows->Fields(i)->Value());
        FRecords.append(std::move(record));
    }
}

// Learns the columns from a statement whose condition is false, so no rows are fetched and the
// dataset need not be open.
void TDovSQLDataSet::UpdateFieldDefs()
{
    const TDovBoundSQL describe = DescribeSQL();
    std::unique_ptr<TDataSet> rows = FConnection->ExecSQL(describe.SQL, describe.Params);
    if (rows)
        CopyFieldDefs(*rows, FieldDefs());
    else
        FieldDefs().Clear();
}

void TDovSQLDataSet::InternalOpen()
{
    ReadRecords();
}

void TDovSQLDataSet::InternalClose()
{
    FRecords.clear();
    FCurrent = -1;
}

bool TDovSQLDataSet::InternalFirst()
{
    FCurrent = FRecords.isEmpty() ? -1 : 0;
    return FCurrent >= 0;
}

bool TDovSQLDataSet::InternalNext()
{
    // At the last record the position stays where it is. From -1 the first call moves to index 0.
    if (FCurrent + 1 >= FRecords.size())
        return false;
    ++FCurrent;
    return true;
}

bool TDovSQLDataSet::InternalPrior()
{
    if (FCurrent <= 0)
        return false;
    --FCurrent;
    return true;
}

bool TDovSQLDataSet::InternalLast()
{
    FCurrent = FRecords.size() - 1;
    return FCurrent >= 0;
}

bool TDovSQLDataSet::InternalSetRecNo(int Value)
{
    // Record numbers start at 1 and list indexes at 0, so record 1 is FRecords[0].
    if (Value < 1 || Value > FRecords.size())
        return false;
    FCurrent = Value - 1;
    return true;
}

QByteArray TDovSQLDataSet::InternalGetBookmark() const
{
    // The bookmark is the list index as decimal text, "2" for the third record. It marks a place
    // and not a row: after an insert, a delete or a reread the same bookmark may lead to another
    // record.
    return FCurrent < 0 ? QByteArray() : QByteArray::number(qlonglong(FCurrent));
}

bool TDovSQLDataSet::InternalGotoBookmark(const QByteArray &Bookmark)
{
    bool ok = false;
    const qsizetype index = Bookmark.toLongLong(&ok);
    if (!ok || index < 0 || index >= FRecords.size())
        return false;
    FCurrent = index;
    return true;
}

TVariant TDovSQLDataSet::GetFieldData(int FieldIndex) const
{
    if (FCurrent < 0 || FCurrent >= FRecords.size())
        return Null();
    return FRecords.at(FCurrent).value(FieldIndex, Null());
}

void TDovSQLDataSet::InternalRefresh()
{
    // ReadRecords gives up the position, so a refresh ends on the first record, or on none when no
    // rows came back.
    ReadRecords();
    Resync(InternalFirst());
}

TDovTableDataSet::TDovTableDataSet(TDovConnection *Connection) : TDovSQLDataSet(Connection) {}

void TDovTableDataSet::SetTableName(const QString &Value)
{
    // The name goes into the SQL unquoted, hence the check; dotted names pass. An empty name is
    // accepted here but refused once a statement is built.
    if (!Value.isEmpty() && !IsValidIdent(Value, true))
        throw EDatabaseError(SDovInvalidTableName.arg(Value));
    Close();
    FTableName = Value;
    // The key fields belong to the previous table and are read again when a record is next
    // changed.
    FKeyFields.clear();
    FKeyFieldsRead = false;
}

TDovBoundSQL TDovTableDataSet::DescribeSQL() const
{
    if (FTableName.isEmpty())
        DatabaseError(SDovNoTableName);
    return {QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(FTableName), {}};
}

void TDovTableDataSet::Reread()
{
    if (!GetActive())
        return;
    // Any pending edit has to be settled first, because it refers to FCurrent in the list that
    // ReadRecords is about to replace.
    CheckBrowseMode();
    ReadRecords();
    First();
}

void TDovTableDataSet::SetIndexFieldNames(const QString &Value)
{
    // The names end up unquoted in ORDER BY, so each must be a plain identifier. All are checked
    // before the new order is stored, and a bad one leaves the old order in force.
    for (const QString &name : Value.split(u';', Qt::SkipEmptyParts))
        if (!IsValidIdent(name.trimmed()))
            throw EDatabaseError(SFieldNotFound.arg(name));
    FIndexFieldNames = Value;
    Reread();
}

void TDovTableDataSet::ApplyRange(const TDovBoundSQL &Condition)
{
    FRange = Condition;
    Reread();
}

void TDovTableDataSet::SetFilter(const QString &Value)
{
    TDataSet::SetFilter(Value);
    // A filter that is not switched on does not affect the rows, so changing it needs no query.
    if (Filtered())
        Reread();
}

void TDovTableDataSet::SetFiltered(bool Value)
{
    if (Value == Filtered())
        return;
    TDataSet::SetFiltered(Value);
    Reread();
}

TDovBoundSQL TDovTableDataSet::SelectSQL() const
{
    if (FTableName.isEmpty())
        DatabaseError(SDovNoTableName);
    QStringList conditions;
    // The range comes with bound values while the filter is plain SQL text, so FRange.Params holds
    // all the values of the statement.
    if (!FRange.SQL.isEmpty())
        conditions.append(FRange.SQL);
    if (Filtered() && !Filter().trimmed().isEmpty())
        conditions.append(Filter());
    QString sql = QStringLiteral("SELECT * FROM %1").arg(FTableName);
    // With two conditions the parentheses keep an OR inside its own part: a filter "B = 1 OR C =
    // 2" would otherwise let rows with C = 2 in from outside the range. Passing both to one arg()
    // call also keeps a "%2" within the first from being taken for a place marker.
    if (conditions.size() == 1)
        sql += QStringLiteral(" WHERE ") + conditions.first();
    else if (conditions.size() > 1)
        sql += QStringLiteral(" WHERE (%1) AND (%2)").arg(conditions[0], conditions[1]);
    const QStringList order = FIndexFieldNames.split(u';', Qt::SkipEmptyParts);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    return {sql, FRange.Params};
}

bool TDovTableDataSet::Editing() const
{
    return State() == TDataSetState::dsEdit || State() == TDataSetState::dsInsert;
}

void TDovTableDataSet::InternalEdit()
{
    // Editing works on a copy, so FRecords keeps the stored values that RecordCondition needs to
    // find the row, and cancelling only has to drop the copy.
    FBuffer = FRecords.at(FCurrent);
    FAssigned = QList<bool>(FBuffer.size(), false);
}

void TDovTableDataSet::InternalInsert(bool Append)
{
    FAppending = Append;
    FBuffer = QList<TVariant>(FieldCount(), Null());
    FAssigned = QList<bool>(FieldCount(), false);
}

void TDovTableDataSet::InternalCancel()
{
    FBuffer.clear();
    FAssigned.clear();
}

TVariant TDovTableDataSet::GetFieldData(int FieldIndex) const
{
    if (Editing())
        return FBuffer.value(FieldIndex, Null());
    return TDovSQLDataSet::GetFieldData(FieldIndex);
}

TVariant TDovTableDataSet::GetOldFieldData(int FieldIndex) const
{
    // A new record has no old values. During an edit they come from FRecords, which is unchanged
    // until the post succeeds.
    if (State() == TDataSetState::dsInsert)
        return Null();
    return TDovSQLDataSet::GetFieldData(FieldIndex);
}

void TDovTableDataSet::SetFieldData(int FieldIndex, const TVariant &Value)
{
    // An unassigned variant is stored as Null. The field is marked even when its value stays the
    // same, and so is part of the statement on posting.
    FBuffer[FieldIndex] = IsNullValue(Value) ? Null() : Value;
    FAssigned[FieldIndex] = true;
}

// Builds the WHERE condition that identifies the current record and appends its values to Params.
// The first unique index supplies the columns; its lookup is deferred to the first change and
// remembered by FKeyFieldsRead, so that a table without such an index is not asked again each
// time.
QString TDovTableDataSet::RecordCondition(TDovBoundValues &Params) const
{
    if (!FKeyFieldsRead) {
        auto *self = const_cast<TDovTableDataSet *>(this);
        for (const TDovIndexDef &index : Connection()->GetIndexDefs(FTableName)) {
            if (index.Unique) {
                self->FKeyFields = index.Fields;
                break;
            }
        }
        self->FKeyFieldsRead = true;
    }
    // The values come from FRecords and not from FBuffer: when a key is edited from 7 to 8, the
    // row is still looked up by 7.
    const QList<TVariant> &record = FRecords.at(FCurrent);
    QStringList conditions;
    for (int i = 0; i < FieldCount(); ++i) {
        const TField *field = Fields(i);
        if (!FKeyFields.isEmpty() && !FKeyFields.contains(field->FieldName(), Qt::CaseInsensitive))
            continue;
        // Without a unique index the remaining columns together identify the row. Blobs and byte
        // fields are left out, as are floats, whose equality test can miss a value that looks the
        // same.
        if (FKeyFields.isEmpty() && (field->IsBlob() || field->DataType() == TFieldType::ftBytes ||
                                     field->DataType() == TFieldType::ftVarBytes ||
                                     field->DataType() == TFieldType::ftFloat))
            continue;
        const TVariant &value = record.at(i);
        // In SQL "= NULL" is never true, so a null needs IS NULL and adds no bound value.
        if (IsNullValue(value)) {
            conditions.append(QuotedName(field->FieldName()) + QStringLiteral(" IS NULL"));
        } else {
            conditions.append(QuotedName(field->FieldName()) + QStringLiteral(" = ?"));
            Params.append({value, field->DataType()});
        }
    }
    return conditions.join(QStringLiteral(" AND "));
}

namespace {

// The savepoint that a change of one record returns to inside a running
// transaction.
const QString RecordSavepoint = QStringLiteral("DOV_RECORD_CHANGE");

} // namespace

// Runs a statement that must affect exactly one row and undoes it otherwise. When no transaction
// is running it starts and ends its own; inside a running one it uses a savepoint, so that the
// caller's earlier changes survive the undoing.
void TDovTableDataSet::ChangeOneRecord(const QString &SQL, const TDovBoundValues &Params)
{
    TDovConnection *connection = Connection();
    const bool ownTransaction = !connection->InTransaction();
    if (ownTransaction)
        connection->StartTransaction();
    else
        connection->ExecChange(QStringLiteral("SAVEPOINT ") + RecordSavepoint);
    const auto undo = [&] {
        if (ownTransaction)
            connection->Rollback();
        else
            connection->ExecChange(QStringLiteral("ROLLBACK TO SAVEPOINT ") + RecordSavepoint);
    };
    qint64 rows = 0;
    try {
        rows = connection->ExecChange(SQL, Params);
    } catch (const Exception &) {
        // The statement's error is the one to report, whatever the undoing says.
        try {
            undo();
        } catch (const Exception &) {
        }
        throw;
    }
    // The row count is known only after the statement has run, so a change that hit 0 or, say, 3
    // rows is taken back before the error is raised.
    if (rows != 1) {
        undo();
        if (rows == 0)
            DatabaseError(SDovRecordNotFound);
        DatabaseError(SDovRecordNotUnique.arg(rows));
    }
    if (ownTransaction)
        connection->Commit();
    else
        connection->ExecChange(QStringLiteral("RELEASE SAVEPOINT ") + RecordSavepoint);
}

void TDovTableDataSet::InternalPost()
{
    QStringList names;
    TDovBoundValues params;
    // Only assigned fields are sent. On an insert this leaves the others to the column defaults of
    // the database.
    for (int i = 0; i < FieldCount(); ++i) {
        if (!FAssigned.at(i))
            continue;
        names.append(QuotedName(Fields(i)->FieldName()));
        params.append({FBuffer.at(i), Fields(i)->DataType()});
    }
    if (State() == TDataSetState::dsInsert) {
        const QStringList markers(names.size(), QStringLiteral("?"));
        Connection()->ExecChange(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(FTableName, names.join(QStringLiteral(", ")),
                                          markers.join(QStringLiteral(", "))),
                                 params);
        // A plain insert goes before the current record: at index 1 of three, the new record takes
        // index 1 and the old one moves to 2. Appending, or having no current record, puts it at
        // the end.
        const qsizetype at = FAppending || FCurrent < 0 ? FRecords.size() : FCurrent;
        // The list takes the values as they were sent; anything the database filled in itself
        // shows only after the rows are read again.
        FRecords.insert(at, FBuffer);
        FCurrent = at;
        Resync(true);
    } else if (!names.isEmpty()) {
        QStringList assignments;
        for (const QString &name : names)
            assignments.append(name + QStringLiteral(" = ?"));
        // The condition's values must follow those of the assignments, as its markers do in the
        // text: two assigned fields and one key column give three values in that order.
        const QString condition = RecordCondition(params);
        ChangeOneRecord(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(FTableName, assignments.join(QStringLiteral(", ")), condition),
                        params);
        FRecords[FCurrent] = FBuffer;
    }
    // Empties the edit buffers after either kind of post, also when no field was assigned and no
    // statement was sent.
    InternalCancel();
}

void TDovTableDataSet::InternalDelete()
{
    TDovBoundValues params;
    const QString condition = RecordCondition(params);
    ChangeOneRecord(QStringLiteral("DELETE FROM %1 WHERE %2").arg(FTableName, condition), params);
    FRecords.removeAt(FCurrent);
    // The next record moves up into the freed index, so FCurrent usually stays. Deleting index 2
    // of three steps back to 1, and deleting the only record leaves -1.
    if (FCurrent >= FRecords.size())
        FCurrent = FRecords.size() - 1;
    Resync(FCurrent >= 0);
}

TDovQueryDataSet::TDovQueryDataSet(TDovConnection *Connection)
    : TDovSQLDataSet(Connection), FParams(std::make_unique<TDovParameters>(nullptr))
{}

TDovQueryDataSet::~TDovQueryDataSet() = default;

// Closes the dataset and rebuilds the parameters from the markers of the new text. A parameter
// whose name occurs again keeps its settings, and the others are dropped. With FParamCheck off the
// parameters are left alone.
void TDovQueryDataSet::SetSQL(const QString &Value)
{
    Close();
    FSQL = Value;
    if (!FParamCheck)
        return;
    TDovParameters kept(nullptr);
    kept.Assign(FParams.get());
    FParams->Clear();
    for (const QString &name : SQLParamNames(Value)) {
        TDovParameter *param = FParams->AddParameter(name, dptInput, 0, ddtUnknown);
        if (const TDovParameter *old = kept.FindParam(name))
            param->Assign(const_cast<TDovParameter *>(old));
        // Assign comes from the old parameter, so the name is set afterwards to the spelling used
        // in the new text.
        param->SetName(name);
    }
}

TDovBoundSQL TDovQueryDataSet::BoundSQL() const
{
    if (FSQL.trimmed().isEmpty())
        DatabaseError(SDovNoSQL);
    if (!FParamCheck)
        return {FSQL, {}};
    TDovBoundSQL bound;
    qsizetype done = 0;
    // Each marker becomes "?" and adds one value, even when a name is repeated: "A = :x OR B = :x"
    // becomes "A = ? OR B = ?" with the value of x twice. A name without a parameter is bound as
    // Null, which keeps markers and values equal in number.
    ScanParamMarkers(FSQL, [&](qsizetype Start, qsizetype Length) {
        bound.SQL += FSQL.mid(done, Start - done) + u'?';
        const TDovParameter *param = FParams->FindParam(FSQL.mid(Start + 1, Length - 1));
        TDovBoundValue value{param ? param->GetValue() : Null()};
        if (param)
            value.FieldType =
                DataTypeToFieldType(param->GetDataType()).value_or(TFieldType::ftUnknown);
        bound.Params.append(value);
        done = Start + Length;
    });
    bound.SQL += FSQL.mid(done);
    return bound;
}

TDovBoundSQL TDovQueryDataSet::SelectSQL() const
{
    return BoundSQL();
}

TDovBoundSQL TDovQueryDataSet::DescribeSQL() const
{
    TDovBoundSQL bound = BoundSQL();
    QString sql = bound.SQL.trimmed();
    // A semicolon inside the parentheses would break the statement: "SELECT A FROM T;" becomes
    // "SELECT * FROM (SELECT A FROM T) DESCRIBED WHERE 1 = 0". The markers stay in place, so the
    // bound values are still needed.
    while (sql.endsWith(u';'))
        sql.chop(1);
    bound.SQL = QStringLiteral("SELECT * FROM (%1) DESCRIBED WHERE 1 = 0").arg(sql);
    return bound;
}

// Runs the query without opening the dataset and stores the returned row, if any, in the
// parameters. The result tells whether there was a row; without one the parameters keep their
// values.
bool TDovQueryDataSet::ExecSQL()
{
    const TDovBoundSQL bound = BoundSQL();
    std::unique_ptr<TDataSet> row = Connection()->ExecRow(bound.SQL, bound.Params);
    if (!row || row->IsEmpty())
        return false;
    for (int i = 0; i < row->FieldCount(); ++i) {
        const TField *field = row->Fields(i);
        // Columns are matched to parameters by name, and one without a match gets a new output
        // parameter of its own size and type.
        TDovParameter *param = FParams->FindParam(field->FieldName());
        if (!param)
            param = FParams->AddParameter(field->FieldName(), dptOutput, field->Size(),
                                          FieldTypeToDataType(field->DataType()));
        param->SetValue(field->Value());
    }
    return true;
}
