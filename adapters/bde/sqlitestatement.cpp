/*
 * Runs SQL text through SQLite's prepare, bind and step calls, keeping the driver's rules for
 * markers, columns and messages. The constructor prepares, binds and, for a query with markers,
 * already steps to the first row to type its columns; FAhead holds that row back until Next hands
 * it out. FRest marks where the unprepared text begins, so Execute can finish one statement and
 * call Prepare again for the next. FStatement, FColumns and FKinds describe the statement prepared
 * last.
 */
#include "adapters/bde/sqlitestatement.h"

#include "adapters/bde/sqlitecolumns.h"
#include "adapters/bde/sqlitevalues.h"

#include "rtl/text/exceptions.h"

#include <sqlite3.h>

namespace {

const QString SSQLiteOneStatement = QStringLiteral("only one SQL statement allowed");
const QString SSQLiteUnboundParameters = QStringLiteral("unbound parameters in query");
const QString SSQLiteMarkerCount = QStringLiteral("parameter marker count incorrect");
const QString SSQLiteNulCharacter =
    QStringLiteral("NUL character at byte %1 of the SQL text: SQLite reads no further");

// The "?" characters of Text outside quoted text and names, counted as the
// driver counts its markers (a doubled quote stays inside).
int QuestionMarks(const QByteArray &Text)
{
    int count = 0;
    char quote = 0;
    for (qsizetype at = 0; at < Text.size(); ++at) {
        const char c = Text[at];
        if (quote) {
            // A doubled quote is stepped over as a pair, so the quoted text goes on: 'it''s ?' = ?
            // counts one marker, the last.
            if (c == quote) {
                if (at + 1 < Text.size() && Text[at + 1] == quote)
                    ++at;
                else
                    quote = 0;
            }
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            ++count;
        }
    }
    return count;
}

// The statements that may come several to a text: those that define the
// schema or end a transaction.
bool DefinesSchema(const QByteArray &Text)
{
    static const char *const starts[] = {"alter",   "analyze",  "attach",    "begin", "commit",
                                         "create",  "detach",   "drop",      "end",   "reindex",
                                         "release", "rollback", "savepoint", "vacuum"};
    // Nine characters hold the longest word of the list, "savepoint". Only the start of the whole
    // text is tested, so the statements after the first may be of another kind.
    const QByteArray text = Text.trimmed().left(9).toLower();
    for (const char *start : starts)
        if (text.startsWith(start))
            return true;
    return false;
}

// Whether the text is a query, whose rows the driver hands out: it starts,
// after blanks and comments, with SELECT, WITH, PRAGMA or EXPLAIN. Any other
// statement is only run, even when it returns rows (VALUES, RETURNING).
bool IsQuery(const QByteArray &Text)
{
    qsizetype at = 0;
    while (at < Text.size()) {
        if (QChar::isSpace(uchar(Text[at]))) {
            ++at;
        } else if (Text.mid(at, 2) == "--") {
            // The search stops on the line's end, which the next pass skips as a blank. A comment
            // that runs to the end of the text leaves no statement.
            at = Text.indexOf('\n', at);
            if (at < 0)
                return false;
        } else if (Text.mid(at, 2) == "/*") {
            at = Text.indexOf("*/", at + 2);
            if (at < 0)
                return false;
            at += 2;
        } else {
            break;
        }
    }
    // Seven characters are enough for the longest word, "explain".
    const QByteArray word = Text.mid(at, 7).toLower();
    for (const char *start : {"select", "with", "pragma", "explain"})
        if (word.startsWith(start))
            return true;
    return false;
}

[[noreturn]] void Raise(const QString &Message, const QString &SQL)
{
    const QString text = QStringLiteral("[HY000] [SQLite]") + Message;
    throw EDatabaseError(SQL.isEmpty() ? text : text + u'\n' + SQL);
}

// Only blanks and semicolons count as nothing; a comment after the first statement is still
// further text.
bool IsBlank(const QByteArray &Text)
{
    for (const char c : Text)
        if (c != ';' && !QChar::isSpace(uchar(c)))
            return false;
    return true;
}

} // namespace

void RaiseSQLiteError(sqlite3 *Database, const QString &SQL)
{
    // SQLite keeps the message and code of the latest call only, so this must run before another
    // call on the connection. A missing table t reads "[HY000] [SQLite]no such table: t (1)".
    Raise(QStringLiteral("%1 (%2)")
              .arg(QString::fromUtf8(sqlite3_errmsg(Database)))
              .arg(sqlite3_errcode(Database)),
          SQL);
}

TSQLiteStatement::TSQLiteStatement(sqlite3 *Database, const QString &SQL,
                                   const TDovBoundValues &Params)
    : FDatabase(Database), FSQL(SQL), FText(SQL.toUtf8())
{
    // Prepare stands outside the try block because it leaves no statement behind when it raises.
    Prepare();
    // The destructor does not run when the constructor fails.
    try {
        if (FRest < FText.size() && !IsBlank(FText.mid(FRest)) && !DefinesSchema(FText))
            Raise(SSQLiteOneStatement, FSQL);
        // Only a query with markers is stepped here. A statement without columns, such as an
        // INSERT, must not be run before Execute or Next asks for it.
        if (Bind(Params) && !FColumns.isEmpty())
            TypeByFirstRow();
    } catch (...) {
        sqlite3_finalize(FStatement);
        throw;
    }
}

TSQLiteStatement::~TSQLiteStatement()
{
    sqlite3_finalize(FStatement);
}

// Prepares the statement that begins at FRest and moves FRest behind it. It overwrites FStatement,
// so a caller must finalize the former one first. Blank or comment-only text gives a null
// statement, which Step treats as finished.
void TSQLiteStatement::Prepare()
{
    const char *rest = nullptr;
    const char *start = FText.constData() + FRest;
    if (sqlite3_prepare_v2(FDatabase, start, int(FText.size() - FRest), &FStatement, &rest) !=
        SQLITE_OK) {
        sqlite3_finalize(FStatement);
        FStatement = nullptr;
        RaiseSQLiteError(FDatabase, FSQL);
    }
    // SQLite ends the text at a NUL character: a rest that starts with one
    // gives no statement and itself back again, and would never run out.
    if (!FStatement && rest == start && FRest < FText.size())
        Raise(SSQLiteNulCharacter.arg(FRest), FSQL);
    FRest = rest ? rest - FText.constData() : FText.size();
    FColumns.clear();
    FKinds.clear();
    // IsQuery looks at the start of the whole text, so the later statements of a schema text have
    // no columns either. A count of 0 also keeps the constructor from stepping the statement.
    const int count = FStatement && IsQuery(FText) ? sqlite3_column_count(FStatement) : 0;
    for (int column = 0; column < count; ++column) {
        FColumns.append(SQLiteColumn(sqlite3_column_name(FStatement, column),
                                     sqlite3_column_decltype(FStatement, column)));
        // FKinds runs parallel to FColumns; a change of a column's type must update both, as
        // ReadRow converts by FKinds.
        FKinds.push_back(KindOf(FColumns.last().SQLType));
    }
}

bool TSQLiteStatement::Bind(const TDovBoundValues &Params)
{
    if (!FStatement)
        return false;
    // The values go to the "?" markers in order, as with the driver, which
    // refuses any other kind of marker and does not use values beyond the
    // markers.
    const int markers = QuestionMarks(FText);
    // SQLite also counts markers such as ":name", which QuestionMarks does not, so the counts
    // differ and the text is refused. A "?" in a later statement is refused too: it is counted in
    // the whole text, while SQLite knows only the prepared statement.
    if (markers != sqlite3_bind_parameter_count(FStatement))
        Raise(SSQLiteMarkerCount, FSQL);
    if (Params.size() < markers)
        Raise(SSQLiteUnboundParameters, FSQL);
    for (int index = 0; index < markers; ++index) {
        const TDovBoundData data = BoundData(Params[index]);
        // SQLite numbers its parameters from 1.
        const int number = index + 1;
        int result = SQLITE_OK;
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The arrays given here are
        // temporaries, gone before the statement is stepped.
        const auto text = [&](const QByteArray &Text) {
            return sqlite3_bind_text(FStatement, number, Text.constData(), int(Text.size()),
                                     SQLITE_TRANSIENT);
        };
        if (data.IsNull) {
            result = sqlite3_bind_null(FStatement, number);
        } else {
            switch (data.Kind) {
            case TDovBoundKind::Boolean:
                result = sqlite3_bind_int64(FStatement, number, data.Boolean ? 1 : 0);
                break;
            case TDovBoundKind::Integer:
                result = sqlite3_bind_int64(FStatement, number, data.Integer);
                break;
            case TDovBoundKind::Float:
                result = sqlite3_bind_double(FStatement, number, data.Float);
                break;
            case TDovBoundKind::Date:
                result = text(data.Date.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
                break;
            case TDovBoundKind::Time:
                result = text(data.Time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1());
                break;
            case TDovBoundKind::DateTime:
                result = text((data.Date.toString(QStringLiteral("yyyy-MM-dd ")) +
                               data.Time.toString(QStringLiteral("HH:mm:ss.zzz")))
                                  .toLatin1());
                break;
            // A decimal goes as its text and does not pass through a double, which could round it.
            case TDovBoundKind::Decimal:
            case TDovBoundKind::Text:
                result = text(data.Bytes);
                break;
            case TDovBoundKind::Bytes:
                // An empty array still has a non-null pointer, so it is bound as a blob of length
                // 0 and not as NULL.
                result = sqlite3_bind_blob(FStatement, number, data.Bytes.constData(),
                                           int(data.Bytes.size()), SQLITE_TRANSIENT);
                break;
            }
        }
        if (result != SQLITE_OK)
            RaiseSQLiteError(FDatabase, FSQL);
    }
    return markers > 0;
}

// Needs the values bound, since the first row depends on them: "SELECT ? + 1" with the integer 2
// gives an integer column. The row stays current in SQLite, so ReadRow can read it once Next has
// returned it.
void TSQLiteStatement::TypeByFirstRow()
{
    FAhead = Step();
    for (int column = 0; column < FColumns.size(); ++column) {
        if (sqlite3_column_decltype(FStatement, column))
            continue;
        const char *type = nullptr;
        // Without a first row, or with NULL or text in it, the type stays null and the column is
        // text. Later rows are converted to the type found here.
        switch (FAhead ? sqlite3_column_type(FStatement, column) : SQLITE_NULL) {
        case SQLITE_INTEGER:
            type = "integer";
            break;
        case SQLITE_FLOAT:
            type = "double";
            break;
        case SQLITE_BLOB:
            type = "blob";
            break;
        default:
            break;
        }
        FColumns[column] = SQLiteColumn(sqlite3_column_name(FStatement, column), type);
        FKinds[size_t(column)] = KindOf(FColumns[column].SQLType);
    }
}

bool TSQLiteStatement::Next()
{
    if (FAhead) {
        FAhead = false;
        return true;
    }
    return Step();
}

bool TSQLiteStatement::Step()
{
    // SQLite would run a finished statement again.
    if (!FStatement || FFinished)
        return false;
    const int result = sqlite3_step(FStatement);
    if (result == SQLITE_ROW)
        return true;
    // Set before raising, so that a failed statement is not started again by a further call.
    FFinished = true;
    if (result != SQLITE_DONE)
        RaiseSQLiteError(FDatabase, FSQL);
    return false;
}

// Reads without stepping, so it needs a Next that returned true just before. A list passed again
// is resized and overwritten.
void TSQLiteStatement::ReadRow(QList<TVariant> &Values) const
{
    Values.resize(FColumns.size());
    for (int column = 0; column < int(FKinds.size()); ++column)
        Values[column] = SQLiteValue(FStatement, column, FKinds[size_t(column)]);
}

qint64 TSQLiteStatement::Execute()
{
    // Statements that change no rows (the schema's, selects) count none.
    const qint64 changed = sqlite3_total_changes64(FDatabase);
    for (;;) {
        // The rows are dropped, but a statement has done all its work only when stepped to its
        // end.
        while (Next()) {
        }
        if (FRest >= FText.size() || IsBlank(FText.mid(FRest)))
            break;
        // Freed first because Prepare overwrites the pointer, and FFinished is cleared because
        // Step would otherwise skip the new statement. FAhead is already false after the loop
        // above.
        sqlite3_finalize(FStatement);
        FStatement = nullptr;
        FFinished = false;
        Prepare();
    }
    return sqlite3_total_changes64(FDatabase) == changed ? 0 : sqlite3_changes64(FDatabase);
}
