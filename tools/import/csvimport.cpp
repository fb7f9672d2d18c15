/*
 * Turns the records of a delimited file into preview rows or into an SQL script of INSERT
 * statements, with a CREATE TABLE before them on request. ReadCsvRecord builds a record from lexer
 * tokens, and both ReadCsvPreview and GenerateCsvScript get their records through TCsvFile. For a
 * script the field sources are parsed once into a template of literal texts and column indexes,
 * which is then filled from the converted values of each record. One column index serves the
 * options, the record and the converted values alike. CheckCsvMapping is not called by
 * GenerateCsvScript, so a caller that wants its checks runs it first.
 */
#include "tools/import/csvimport.h"

#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "tools/import/csvfile.h"
#include "tools/import/csvlexer.h"
#include "ui/log/log.h"

#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Flushing the script text to the output once it holds this many characters.
constexpr qsizetype FlushSize = 64 * 1024;

const QString SNull = QStringLiteral("NULL");
// The [Engine] key of a profile that gives the statement beginning a
// transaction, on engines where a statement begins one.
const QString StartTransactionKey = QStringLiteral("StartTransaction");
const QString CharCodeKey = QStringLiteral("CharCode");

TFormatSettings SourceSettings(const TCsvValueFormat &Format, int Type)
{
    // Type decides only the order of day, month and year, and the separator comes from Format:
    // ctDateDMY with a '.' is for dates such as 31.12.2024.
    TFormatSettings Settings = DefaultFormatSettings();
    Settings.DecimalSeparator = Format.SourceDecimalSeparator;
    Settings.DateSeparator = Format.SourceDateSeparator;
    switch (Type) {
    case ctDateDMY:
        Settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        break;
    case ctDateYMD:
        Settings.ShortDateFormat = QStringLiteral("yyyy/mm/dd");
        break;
    default:
        Settings.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
        break;
    }
    return Settings;
}

// Whether Value is a number as SQL writes one: [sign] digits [. digits]
// [exponent], with at least one digit before or after the point.
bool ReadsAsNumber(const QString &Value)
{
    qsizetype I = 0;
    const qsizetype N = Value.size();
    // Only the ASCII digits count, and blanks are not skipped. So "-1.5e3", ".5" and "5." pass,
    // while "1e", " 1" and "12abc" do not.
    const auto Digits = [&] {
        const qsizetype Start = I;
        while (I < N && Value.at(I) >= u'0' && Value.at(I) <= u'9')
            ++I;
        return I - Start;
    };
    if (I < N && (Value.at(I) == u'+' || Value.at(I) == u'-'))
        ++I;
    qsizetype Count = Digits();
    if (I < N && Value.at(I) == u'.') {
        ++I;
        Count += Digits();
    }
    if (Count == 0)
        return false;
    if (I < N && (Value.at(I) == u'e' || Value.at(I) == u'E')) {
        ++I;
        if (I < N && (Value.at(I) == u'+' || Value.at(I) == u'-'))
            ++I;
        if (Digits() == 0)
            return false;
    }
    return I == N;
}

// The number in Value written with a decimal point Separator, or false.
bool ParseNumber(const QString &Value, QChar Separator, double &Number)
{
    // Only Separator is turned into a point, so with a comma both "1,5" and "1.5" give 1.5, while
    // "1.234,5" becomes "1.234.5" and fails because parsing ends before the last character.
    QByteArray Text = Value.trimmed().toLatin1();
    if (Separator != u'.')
        Text.replace(Separator.toLatin1(), '.');
    const char *First = Text.constData();
    const char *Last = First + Text.size();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over.
    if (First != Last && *First == '+')
        ++First;
    const auto [End, Error] = std::from_chars(First, Last, Number);
    // std::from_chars also reads "inf" and "nan", which the finite test turns away; a number too
    // large for a double comes back as an error.
    return First != Last && Error == std::errc() && End == Last && std::isfinite(Number);
}

// The shortest text that reads back as Number, with Separator as its point.
QString NumberText(double Number, QChar Separator)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer is large enough.
    char Buffer[32];
    const auto [End, Error] = std::to_chars(Buffer, Buffer + sizeof Buffer, Number);
    QString Text = QString::fromLatin1(Buffer, Error == std::errc() ? End - Buffer : 0);
    if (Separator != u'.')
        Text.replace(u'.', Separator);
    return Text;
}

// A Source template: literal texts and column indexes, in order. A column
// of a field that holds text is written as text (AsText).
struct TTemplatePart
{
    QString Text;
    int Column = -1;
    bool AsText = false;
};

// Whether a field of that SQL type holds text.
bool IsTextType(const TDBEngineProfile &Profile, const QString &SqlFieldType)
{
    // The profile is asked for the bare type name: VARCHAR(30) is looked up as VARCHAR.
    switch (Profile.SQLTypeToDataType(SqlFieldType.section(u'(', 0, 0).trimmed())) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
    case ftNChar:
    case ftNClob:
    case ftOraClob:
    case ftGuid:
        return true;
    default:
        return false;
    }
}

// The index of each column by its name folded to one case (the key that
// compares names without regard to case); the first column of a name wins.
QHash<QString, int> IndexColumnNames(const QList<TCsvColumn> &Columns)
{
    QHash<QString, int> index;
    index.reserve(Columns.size());
    for (int column = 0; column < Columns.size(); ++column) {
        const QString key = AnsiCaseFolded(Columns.at(column).Name);
        // QHash::insert replaces the value of a key it already holds, so without this test the
        // last column of a name would win.
        if (!index.contains(key))
            index.insert(key, column);
    }
    return index;
}

// Columns: the index of the column names (IndexColumnNames).
QList<TTemplatePart> ParseTemplate(const QString &Source, const QHash<QString, int> &Columns)
{
    // With Price as column 3, "[Price]*2" gives an empty text, column 3 and the text "*2". The
    // parts are written one after another, so an empty text does no harm.
    QList<TTemplatePart> Parts;
    QString Text;
    qsizetype I = 0;
    while (I < Source.size()) {
        const qsizetype Open = Source.indexOf(u'[', I);
        const qsizetype Close = Open < 0 ? -1 : Source.indexOf(u']', Open + 1);
        // Without a closing bracket the rest of the source is literal text, its opening bracket
        // included.
        if (Close < 0) {
            Text += Source.mid(I);
            break;
        }
        Text += Source.mid(I, Open - I);
        const QString Name = Source.mid(Open + 1, Close - Open - 1);
        const int Column = Columns.value(AnsiCaseFolded(Name), -1);
        if (Column < 0) {
            // A name that is no column stays as text without its brackets and joins the literal
            // text around it.
            Text += Name;
        } else {
            Parts.append({Text, -1});
            Text.clear();
            Parts.append({QString(), Column});
        }
        I = Close + 1;
    }
    if (!Text.isEmpty())
        Parts.append({Text, -1});
    return Parts;
}

QString TableNameOf(const TCsvScriptOptions &Options)
{
    return Options.TableName.trimmed();
}

} // namespace

QString CsvColumnTypeName(int Type)
{
    static const QString Names[] = {QStringLiteral("General"),    QStringLiteral("Text"),
                                    QStringLiteral("Numeric"),    QStringLiteral("Date (DMY)"),
                                    QStringLiteral("Date (YMD)"), QStringLiteral("Date (MDY)")};
    // The names stand in the order of the type constants, with ctDateMDY the last; a new type
    // needs its name here and a new upper bound.
    return Type >= 0 && Type <= ctDateMDY ? Names[Type] : QString();
}

QString CsvColumnFieldType(int Type)
{
    switch (Type) {
    case ctNumeric:
        return QStringLiteral("ftFloat");
    case ctDateDMY:
    case ctDateYMD:
    case ctDateMDY:
        return QStringLiteral("ftDate");
    default:
        return QStringLiteral("ftString");
    }
}

void TCsvReadOptions::Apply(TDovCSVLexer &Lexer) const
{
    Lexer.SetSeparators(Separators);
    Lexer.QuoteChar = QuoteChar;
}

// Value tokens fill the current column and separators move to the next one. The result is false
// only when the input ends before any token, so a last line without a line end is still a record.
// A column for which the lexer gives no value keeps Present false, and Count is one past the last
// column that got a value.
bool ReadCsvRecord(TDovCSVLexer &Lexer, TCsvRecord &Record, int ColumnCount, int *OverflowColumn)
{
    Record.Values.clear();
    Record.Present.clear();
    Record.Count = 0;
    // With a known column count the lists have their full length even for a short record, so
    // callers can index every column; with zero they grow as values arrive.
    if (ColumnCount > 0) {
        Record.Values.resize(ColumnCount);
        Record.Present.fill(false, ColumnCount);
    }
    // FirstValueAfterQuoteLine is not reset, so it means something only while ValuesAfterQuote is
    // above zero.
    Record.ValuesAfterQuote = 0;
    Record.InvalidColumn = -1;
    int Column = 0;
    bool Any = false;
    for (;;) {
        // This must be taken before NextToken, which moves the lexer on to another token.
        const int Previous = Lexer.LastToken();
        const int Token = Lexer.NextToken();
        if (Token == TDovLexer::tkEOF)
            return Any;
        Any = true;
        if (Token == Lexer.EndOfRecord)
            return true;
        if (Token != TDovCSVLexer::tkValue && Token != TDovCSVLexer::tkQuotedValue) {
            ++Column;
            continue;
        }
        // Only a value past the last column is an overflow. Extra separators with nothing after
        // them just raise Column, so a line ending in spare separators passes.
        if (ColumnCount > 0 && Column >= ColumnCount) {
            if (OverflowColumn)
                *OverflowColumn = Column;
            return true;
        }
        if (Column >= Record.Values.size()) {
            Record.Values.resize(Column + 1);
            Record.Present.resize(Column + 1, false);
        }
        // A value right after a closing quote belongs to the same field.
        if (Previous == TDovCSVLexer::tkQuotedValue) {
            if (Record.ValuesAfterQuote++ == 0)
                Record.FirstValueAfterQuoteLine = Lexer.TokenLine();
            // For "ab"cd the quoted part and the text after it end up as the one value abcd.
            Record.Values[Column] += Lexer.Value();
        } else {
            Record.Values[Column] = Lexer.Value();
        }
        Record.Present[Column] = true;
        Record.Count = Column + 1;
        if (Lexer.ValueInvalid() && Record.InvalidColumn < 0)
            Record.InvalidColumn = Column;
    }
}

TCsvPreview ReadCsvPreview(const QString &FileName, const TCsvReadOptions &Options, int MaxRows)
{
    if (FileName.isEmpty())
        throw Exception(SCsvSelectFile);
    TCsvFile File(FileName, Options);
    TCsvPreview Preview;
    TCsvRecord Record;
    if (!File.Read(Record)) {
        Preview.Report = File.Report(0);
        return Preview;
    }
    // The first record sets the number of columns for the whole preview. Row 0 holds the names,
    // either that record itself or Field1, Field2 and so on.
    Preview.Columns = Record.Count;
    if (Options.HasNames) {
        Preview.Rows.append(Record.Values);
    } else {
        QStringList Names;
        for (int C = 1; C <= Preview.Columns; ++C)
            Names.append(QStringLiteral("Field%1").arg(C));
        Preview.Rows.append(Names);
        Preview.Rows.append(Record.Values);
    }
    // The names row is counted in the size, hence "<=": with MaxRows 10 reading stops at 11 rows,
    // 10 of them data. The size is tested first so that no record is read beyond those shown.
    while (Preview.Rows.size() <= MaxRows && File.Read(Record, Preview.Columns))
        Preview.Rows.append(Record.Values);
    Preview.Report = File.Report(static_cast<int>(Preview.Rows.size()) - 1);
    return Preview;
}

bool TCsvValueFormat::Test(const QString &Value, int Type) const
{
    // The parsers and settings are those of Convert, so a value that passes for a type can also be
    // converted to it.
    if (Type == ctNumeric) {
        double Number;
        return ParseNumber(Value, SourceDecimalSeparator, Number);
    }
    if (Type >= ctDateDMY && Type <= ctDateMDY) {
        TDateTime Date;
        return TryStrToDate(Value.trimmed(), Date, SourceSettings(*this, Type));
    }
    return true;
}

// Value as a string literal in the engine's form; with CharCode each
// carriage return is that expression, joined to the quoted parts by "||".
static QString TextLiteral(const QString &Value, const TCsvValueFormat &Format)
{
    const auto Quoted = [&Format](QStringView Part) {
        return SQLString(Part, u'\'', Format.StringForm);
    };
    if (Format.CharCode.isEmpty() || !Value.contains(u'\r'))
        return Quoted(Value);
    // With a CharCode of CHR(%d), the value a, carriage return, b becomes 'a' || CHR(13) || 'b'.
    // The leading "::" is needed because the parameter Format hides the function.
    const QString Return =
        QStringLiteral(" || ") + ::Format(Format.CharCode, {13}) + QStringLiteral(" || ");
    QStringList Parts;
    for (const QStringView Part : QStringView(Value).split(u'\r'))
        Parts.append(Quoted(Part));
    return Parts.join(Return);
}

bool TCsvValueFormat::Convert(const QString &Value, int Type, QString &Result) const
{
    switch (Type) {
    case ctGeneral:
        // A number is passed on exactly as written, without a detour through double, so no digits
        // are lost. The source's decimal separator plays no part: "1,5" becomes a string literal.
        Result = ReadsAsNumber(Value) ? Value : TextLiteral(Value, *this);
        return true;
    case ctText:
        Result = TextLiteral(Value, *this);
        return true;
    case ctNumeric: {
        double Number;
        // On failure Result is left as it was, and the caller decides what to write instead;
        // GenerateCsvScript writes NULL.
        if (!ParseNumber(Value, SourceDecimalSeparator, Number))
            return false;
        Result = NumberText(Number, DecimalSeparator);
        return true;
    }
    default: {
        TDateTime Date;
        if (!TryStrToDate(Value.trimmed(), Date, SourceSettings(*this, Type)))
            return false;
        TFormatSettings Out = DefaultFormatSettings();
        Out.DateSeparator = DateSeparator;
        const QString Text = FormatDateTime(DateFormat, Date, Out);
        const QString Convert =
            DateConvert.trimmed().isEmpty() ? QStringLiteral("'%s'") : DateConvert;
        // Both the date text and its format are passed, so a DateConvert such as to_date('%s',
        // '%s') can use the two; the default form takes only the first.
        Result = Format(Convert, {Text, DateFormat});
        return true;
    }
    }
}

QString CsvCheckedName(const TDBEngineProfile &Profile, const QString &Name)
{
    // The length is checked on the bare name, before quoting adds characters to it.
    Profile.CheckIdentifierLength(Name);
    static const QString Illegal = QStringLiteral("[].\\/*`'");
    for (const QChar C : Name)
        if (Illegal.contains(C))
            throw Exception(SCsvIllegalName.arg(Name));
    return Profile.QuoteIdentifier(Name);
}

QStringList CheckCsvMapping(const TCsvScriptOptions &Options)
{
    if (TableNameOf(Options).isEmpty())
        throw Exception(SCsvTableNameEmpty);
    if (Options.Fields.isEmpty())
        throw Exception(SCsvNoFields);
    QStringList Warnings;
    bool AnySource = false;
    for (const TCsvFieldMap &Field : Options.Fields) {
        if (Field.Name.trimmed().isEmpty())
            throw Exception(SCsvFieldNameEmpty);
        if (Field.Source.isEmpty()) {
            // A field without a source is left out of the INSERT, so a required one without a
            // default has nothing to fill it. That is only a warning, while a mapping that can
            // give no script raises.
            if (Field.Required && Field.DefaultExpression.trimmed().isEmpty())
                Warnings.append(SCsvFieldNeedsValue.arg(Field.Name));
        } else {
            AnySource = true;
        }
    }
    if (!AnySource)
        throw Exception(SCsvNoFields);
    return Warnings;
}

// Out must be open for writing. A value that cannot be converted becomes NULL and is counted in
// Errors, but a record with too many values or with invalid bytes raises. Text flushed before an
// exception stays in Out, so the caller must treat the output as incomplete.
TCsvScriptResult GenerateCsvScript(const TCsvScriptOptions &Options,
                                   const TDBEngineProfile &Profile, QIODevice *Out, TDovLog *Log,
                                   const std::function<void(int Rows)> &OnRow)
{
    const QString TableName = CsvCheckedName(Profile, TableNameOf(Options));
    QString Script;
    if (Options.NewTable) {
        QStringList FieldTexts;
        for (const TCsvFieldMap &Field : Options.Fields) {
            QString Text = QStringLiteral("\n  ") + CsvCheckedName(Profile, Field.Name) + u' ' +
                           Field.SqlFieldType;
            if (!Field.Size.trimmed().isEmpty())
                Text += u'(' + Field.Size.trimmed() + u')';
            if (Field.Required)
                Text += QStringLiteral(" NOT NULL");
            FieldTexts.append(Text);
        }
        Script = QStringLiteral("CREATE TABLE ") + TableName + u'(' + FieldTexts.join(u',') +
                 QStringLiteral("\n);\n");
    }

    // Names and Template are filled in the same loop and skip the same fields, which keeps the
    // column list and the values equal in number and order.
    QStringList Names;
    QList<TTemplatePart> Template;
    const QHash<QString, int> columnIndex = IndexColumnNames(Options.Columns);
    for (const TCsvFieldMap &Field : Options.Fields) {
        if (Field.Source.isEmpty())
            continue;
        Names.append(CsvCheckedName(Profile, Field.Name));
        if (!Template.isEmpty())
            Template.append({QStringLiteral(", "), -1});
        QList<TTemplatePart> Parts = ParseTemplate(Field.Source, columnIndex);
        // Literal parts get the mark too, without effect, since they are recognised by their
        // negative column before AsText is looked at.
        if (IsTextType(Profile, Field.SqlFieldType))
            for (TTemplatePart &Part : Parts)
                Part.AsText = true;
        Template.append(Parts);
    }
    const QString Head = QStringLiteral("INSERT INTO ") + TableName + u'(' +
                         Names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");

    auto Flush = [&](bool Always) {
        // The limit is tested after whole statements, so the buffer can pass it by part of a
        // statement. A short write counts as a failure.
        if (Always || Script.size() >= FlushSize) {
            const QByteArray Bytes = Script.toUtf8();
            if (Out->write(Bytes) != Bytes.size())
                throw EWriteError(Out->errorString());
            Script.clear();
        }
    };
    // All names have been checked by now, so a bad one raises before anything is written. A CREATE
    // TABLE goes out before the data file is opened.
    Flush(true);

    TCsvFile File(Options.FileName, Options.Read);
    const int ColumnCount = static_cast<int>(Options.Columns.size());
    TCsvScriptResult Result;
    const auto LogReport = [&] {
        // The report is empty, or the count line followed by the warnings.
        const QStringList Report = File.Report(Result.Rows);
        Result.Warnings = std::max(0, static_cast<int>(Report.size()) - 1);
        if (Log)
            for (const QString &Line : Report)
                Log->AddMessage(Line, TDovLog::lkInformation, false);
    };
    // The options are constant, so a copy takes the two settings that come from the engine
    // profile, replacing whatever the options held for them.
    TCsvValueFormat ValueFormat = Options.Format;
    ValueFormat.CharCode = Profile.EngineValue(CharCodeKey).trimmed();
    ValueFormat.StringForm = Profile.StringForm();
    TCsvRecord Record;
    QList<QString> Converted(ColumnCount);
    int Line = 0;
    // Where a statement begins a transaction (SQLite, PostgreSQL), each run
    // of rows begins with it, so that its COMMIT has a transaction to end on
    // a connection that commits every statement on its own. Elsewhere the
    // client holds a transaction all along, which the COMMIT ends.
    const QString StartTransaction = Profile.EngineValue(StartTransactionKey).trimmed();
    // Without a start statement a transaction counts as open from the outset, so the closing
    // COMMIT is written even when there are no rows.
    bool InTransaction = StartTransaction.isEmpty();
    for (;;) {
        int Overflow = -1;
        if (!File.Read(Record, ColumnCount, &Overflow))
            break;
        // This counts records, with the names row as the first, and not text lines: a quoted value
        // over several lines adds one.
        ++Line;
        // A record that cannot be written as the file holds it stops the run.
        const auto Stop = [&](const QString &Message) {
            LogReport();
            if (Log)
                Log->AddMessage(Message, TDovLog::lkInformation, false);
            throw Exception(Message);
        };
        // Both checks come before the names row is skipped, so a names row that fails them stops
        // the run as well.
        if (Overflow >= 0)
            Stop(SCsvImportError.arg(Line).arg(Overflow));
        if (Record.InvalidColumn >= 0)
            Stop(SCsvInvalidValue.arg(Line).arg(Record.InvalidColumn + 1));
        if (Line == 1 && Options.Read.HasNames)
            continue;
        for (int C = 0; C < ColumnCount; ++C) {
            // A missing column is NULL without an error. A value that is present but empty still
            // goes through Convert, where a numeric column counts it as an error.
            if (!Record.Present.at(C)) {
                Converted[C] = SNull;
            } else if (!ValueFormat.Convert(Record.Values.at(C), Options.Columns.at(C).Type,
                                            Converted[C])) {
                Converted[C] = SNull;
                ++Result.Errors;
                if (Log)
                    Log->AddMessage(SCsvImportError.arg(Line).arg(C), TDovLog::lkInformation,
                                    false);
            }
        }
        // The start statement waits for the next row instead of following the COMMIT directly, so
        // the script does not end with an empty transaction.
        if (!InTransaction && !StartTransaction.isEmpty())
            Script += StartTransaction + QStringLiteral(";\n");
        InTransaction = true;
        Script += Head;
        // Present is tested for text fields so that a missing value still takes the NULL in
        // Converted rather than an empty string literal.
        for (const TTemplatePart &Part : Template) {
            // A General value that reads as a number is still text for a
            // text field: 007 stays 007.
            if (Part.Column < 0)
                Script += Part.Text;
            else if (Part.AsText && Options.Columns.at(Part.Column).Type == ctGeneral &&
                     Record.Present.at(Part.Column))
                Script += TextLiteral(Record.Values.at(Part.Column), ValueFormat);
            else
                Script += Converted.at(Part.Column);
        }
        Script += QStringLiteral(");\n");
        ++Result.Rows;
        // With CommitAfter 2, five rows give a COMMIT after rows 2 and 4 and a last one after the
        // loop. With four rows the loop has already written the last one, and InTransaction is
        // false.
        if (Options.CommitAfter > 0 && Result.Rows % Options.CommitAfter == 0) {
            Script += QStringLiteral("COMMIT;\n");
            InTransaction = false;
        }
        Flush(false);
        if (OnRow)
            OnRow(Result.Rows);
    }
    if (InTransaction)
        Script += QStringLiteral("COMMIT;\n");
    Flush(true);
    LogReport();
    return Result;
}
