// A DDL parser run: preparing the templates of the profile, the statement
// loop with its error handling, the end of the run, and the entry points.
#include "schema/ddl/ddlparser.h"
#include "schema/ddl/ddlpartitions.h"

#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/streams/fileio.h"
#include "rtl/text/sysutils.h"
#include "schema/ddl/ddlobjects.h"
#include "schema/ddl/ddlparserimpl.h"
#include "schema/ddl/ddlschemaqualifier.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/engine/statementtemplate.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/relationship.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString SDefaultImportObjects =
    QStringLiteral("table,index,sequence,domain,view,trigger,storedproc,module");

// Whether the expression, its groups or its alternatives set the SQL type
// (read or assigned).
bool SetsSQLType(const TFmtExpression *Expr)
{
    for (const TFmtOperand &operand : Expr->Operands()) {
        if (operand.Kind == TFmtOperandKind::Variable &&
            operand.Variable->Word == TTemplateWord::FieldType && !operand.Variable->Negated)
            return true;
        if (operand.Sub && SetsSQLType(operand.Sub.get()))
            return true;
    }
    return false;
}

// The object a statement declares, as "KIND name" ("MATERIALIZED VIEW
// sales"): the words after CREATE, ALTER, DROP or RECREATE (and OR REPLACE,
// OR ALTER) up to the name, IF [NOT] EXISTS left out. Empty for a statement
// that declares no object (SET, COMMIT, INSERT, ...).
QString DeclaredObject(const QString &Statement)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:CREATE|ALTER|DROP|RECREATE)\s+(?:OR\s+(?:REPLACE|ALTER)\s+)?)"
                       R"(((?:(?:GLOBAL|LOCAL|TEMP|TEMPORARY|UNLOGGED|UNIQUE|MATERIALIZED|)"
                       R"(RECURSIVE|ASC|ASCENDING|DESC|DESCENDING|CONSTRAINT|TRUSTED|PROCEDURAL|)"
                       R"(EVENT|FOREIGN|DATA|TEXT|SEARCH|ACCESS)\s+)*)"
                       R"((?:PACKAGE\s+BODY|[A-Z_]+))\s+(?:IF\s+(?:NOT\s+)?EXISTS\s+)?(?:ONLY\s+)?)"
                       R"(("[^"]*"|[^\s(;]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(Statement);
    if (!match.hasMatch())
        return QString();
    return match.captured(1).simplified().toUpper() + u' ' + match.captured(2);
}

// Whether a statement is about an object's owner or about the schema itself
// (CREATE SCHEMA, COMMENT ON SCHEMA, ALTER .. OWNER TO), which a schema does
// not hold: it is passed over with its note, and the object it names stays.
bool AboutOwnerOrSchema(const QString &Statement)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:ALTER\s.*\sOWNER\s+TO\s+\S+|(?:CREATE|ALTER)\s+SCHEMA\s.*|)"
                       R"(COMMENT\s+ON\s+SCHEMA\s.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(Statement).hasMatch();
}

// Whether a statement makes, changes or drops a package or its body, which
// the schema does not hold.
bool AboutPackages(const QString &Statement)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:CREATE|ALTER|DROP|RECREATE)\s+(?:OR\s+ALTER\s+)?PACKAGE\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(Statement).hasMatch();
}

} // namespace

TDDLParser::TDDLParser(QIODevice *Stream, TDatabaseSchema *Schema, const TDBEngineProfile &Profile,
                       const QString &Delimiter, const TDDLProgressEvent &OnProgress)
    : FSchema(Schema), FProfile(Profile), FOnProgress(OnProgress), FStreamStart(Stream->pos()),
      FStreamSize(Stream->size())
{
    FLexer = std::make_unique<TSQLLexer>(Stream, Profile.CommentChars(), Delimiter, 1, 1024);
    FLexer->SetLiteralPrefixes(Profile.EngineValue(QStringLiteral("LiteralPrefixes")));
    FLexer->SetSetTermPhrase(Profile.SetTermPhrase());
    // Dollar-quoted bodies are read word by word (ReadBlockBody).
    Profile.SetLexerReading(*FLexer, false);
    FPosOffset = FStreamStart;
    FState.Schema = Schema;
    FState.Profile = &Profile;
    FState.Position = [this] { return LookAheadPosition(); };
}

TDDLParser::~TDDLParser() = default;

void TDDLParser::PrepareTemplates()
{
    FExpressionFields = FProfile.EngineList(QStringLiteral("ExpressionFields"));
    FState.StatementFields = FProfile.EngineList(QStringLiteral("StatementFields"));
    for (const QString &word : FProfile.EngineList(QStringLiteral("NonReservedWords")))
        FNameKeywords.insert(word.toUpper());

    for (const TStrings *types : {FProfile.GetFieldTypeMap(), FProfile.GetSynonyms()}) {
        for (int i = 0; i < types->Count(); ++i) {
            const QString type = Trim(types->Names(i));
            if (type.isEmpty() || FSQLTypes.contains(type.toUpper()))
                continue;
            FSQLTypes.insert(type.toUpper(), type);
            QString prefix;
            for (const QString &word : type.toUpper().split(u' ', Qt::SkipEmptyParts)) {
                prefix += (prefix.isEmpty() ? QString() : QStringLiteral(" ")) + word;
                FSQLTypePrefixes.insert(prefix);
            }
        }
    }
    for (int i = 0; i < FProfile.GetStatementCount(); ++i) {
        const TEngineStatement &statement = FProfile.GetStatement(i);
        const QString key = statement.Name.toUpper();
        if (!FStatements.contains(key))
            FStatements.insert(key, statement.Expression.get());
        if (key.startsWith(QLatin1String("DATATYPE."))) {
            const TFmtExpression *expr = statement.Expression.get();
            const QString typeKey = key.mid(9);
            if (!FDataTypes.contains(typeKey))
                FDataTypes.insert(typeKey, expr);
            if (!FSQLTypes.contains(typeKey))
                FGeneralDataTypes.push_back(expr);
            if (!SetsSQLType(expr))
                FDataTypeSQLTypes.insert(expr, expr->Name().mid(9));
        }
    }

    QString importObjects = Trim(FProfile.EngineValue(QStringLiteral("ImportObjects")));
    if (importObjects.isEmpty())
        importObjects = SDefaultImportObjects;
    TStringList kinds;
    kinds.SetCommaText(importObjects);
    for (const QString &kind : kinds.ToStringList()) {
        for (const char *action : {"create", "alter", "drop"}) {
            const QString actionName = QLatin1String(action);
            const TFmtExpression *statement = FindStatement(ImportStatementName(kind, actionName));
            if (!statement)
                statement = FindStatement(StatementName(kind, actionName));
            // An empty pattern never matches; it keeps the plain statement
            // from being read as a pattern.
            if (statement && !statement->Operands().empty())
                FImportTemplates.push_back(statement);
        }
    }
    CollectKeywords();
}

// The keywords are the words of the literal texts of the patterns that are
// read: the import patterns and the type patterns with everything they
// include and every child they list. Words of other statements (such as the
// starting definitions of new objects) stay names.
void TDDLParser::CollectKeywords()
{
    std::vector<const TFmtExpression *> pending(FImportTemplates.begin(), FImportTemplates.end());
    for (auto statement = FStatements.cbegin(); statement != FStatements.cend(); ++statement)
        if (statement.key().startsWith(QLatin1String("DATATYPE.")))
            pending.push_back(statement.value());
    QSet<const TFmtExpression *> seen;
    auto push = [&](const QString &Name) {
        if (const TFmtExpression *statement = FindStatement(Name))
            pending.push_back(statement);
    };
    while (!pending.empty()) {
        const TFmtExpression *expr = pending.back();
        pending.pop_back();
        if (!expr || seen.contains(expr))
            continue;
        seen.insert(expr);
        for (const TFmtOperand &operand : expr->Operands()) {
            if (operand.Sub)
                pending.push_back(operand.Sub.get());
            if (operand.Kind == TFmtOperandKind::Literal) {
                AddKeywords(operand.Text);
                continue;
            }
            if (operand.Kind != TFmtOperandKind::Variable)
                continue;
            const TTemplateVariable &variable = *operand.Variable;
            switch (variable.Kind) {
            case TTemplateVariableKind::Include:
                push(variable.Name);
                break;
            case TTemplateVariableKind::TemplateList:
                for (const QString &item : variable.Items)
                    push(item);
                break;
            case TTemplateVariableKind::ChildList:
                for (const QString &item : variable.Items)
                    for (const char *action : {"create", "add", "alter", "drop"})
                        push(StatementName(item, QLatin1String(action)));
                break;
            default:
                break;
            }
        }
    }
}

// The runs of ASCII letters and "_" of a literal text.
void TDDLParser::AddKeywords(const QString &Text)
{
    auto isWordChar = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    const qsizetype size = Text.size();
    for (qsizetype i = 0; i < size;) {
        if (!isWordChar(Text.at(i))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < size && isWordChar(Text.at(i)))
            ++i;
        FKeywords.Insert(Text.mid(start, i - start).toUpper());
    }
}

void TDDLParser::Run()
{
    PrepareTemplates();
    FDeferredStart = FStreamStart;
    try {
        Advance();
    } catch (const Exception &exception) {
        FDeferredError = ErrorCore(exception);
    }
    ReadNextStatement();
    Report(pkProgress, QString(), 0);
    ReportDeferredError();
    while (!AtEnd()) {
        ParseStatement();
        ReportDeferredError();
        const int percent = FStreamSize > 0 ? int(FLexer->GetPosition() * 98 / FStreamSize) : 0;
        Report(pkProgress, QString(), percent);
    }
    FinishRun();
}

void TDDLParser::ParseStatement()
{
    FStack.clear();
    FState.CurrentTable = nullptr;
    FState.CurrentIndex = nullptr;
    FState.ColumnKey = nullptr;
    FState.FieldsReplaced = nullptr;
    // Values of an earlier statement whose object was never made must not
    // land on this statement's object.
    FState.Pending.clear();
    FState.Redefinition = TDDLRedefinition::None;
    FListSeparator.clear();
    FCapturedError = {};
    FState.Created.clear();
    QString error;
    if (FLookAhead.Delimiter) {
        // An empty statement.
        ReadNextStatement();
    } else {
        const qint64 start = FLookAhead.Start;
        FStatementStart = start;
        bool matched = false;
        try {
            QPointer<TSchemaCollectionItem> object;
            // A statement that began like one of the patterns has an error.
            matched = MatchCandidates(FImportTemplates, TDDLObjectKind::None, TDDLAction::Create,
                                      &object, &error) >= 0;
        } catch (const Exception &exception) {
            error = ErrorText(exception);
        }
        // A pattern that matched without reading anything would match again
        // forever: the statement is skipped instead.
        if (!matched || (FLookAhead.Start == start && !AtEnd())) {
            const QString skipped = SkipStatement(start, error);
            Report(pkMessage, SSkippedStatement + skipped, 0);
            const QString object = DeclaredObject(skipped);
            if (AboutOwnerOrSchema(skipped)) {
                error.clear();
            } else if (!object.isEmpty()) {
                ++FObjectsNotRead;
                RecordObjectNotRead(object, LineColumn(start).first);
                error = AboutPackages(skipped) ? SObjectNotRead.arg(object, SPackagesNotKept)
                        : error.isEmpty()
                            ? SObjectLeftOut.arg(object, QString::number(LineColumn(start).first))
                            : SObjectNotRead.arg(object, error);
            }
        }
    }
    // The objects that the statement made anew are gone for good; a
    // statement not read has put them back.
    FState.SetAside.Drop();
    if (!error.isEmpty())
        Report(pkError, error, 0);
}

QString TDDLParser::SkipStatement(qint64 Start, QString &Error)
{
    qint64 end = FLookAhead.Start;
    if (!FLookAhead.Delimiter && !AtEnd()) {
        try {
            while (FLexer->TokenKind() != TSQLLexer::tkDelimiter &&
                   FLexer->TokenKind() != TSQLLexer::tkEnd && !IsGoComment()) {
                HandleDirectiveComment();
                Advance();
            }
            end = FLexer->TokenStart();
            if (FLexer->TokenKind() != TSQLLexer::tkEnd)
                Advance();
        } catch (const Exception &exception) {
            // An unterminated quoted token runs to the end of the input.
            end = FStreamStart + FStreamSize;
            if (Error.isEmpty())
                Error = ErrorText(exception);
        }
    }
    ReadNextStatement();
    return Trim(FLexer->GetText(Start, end));
}

void TDDLParser::ReadLookAheadSafely(QString &Error)
{
    for (;;) {
        try {
            ReadLookAhead();
            return;
        } catch (const Exception &exception) {
            if (Error.isEmpty())
                Error = ErrorCore(exception);
        }
        // The token that could not be read is passed over.
        try {
            FLexer->NextToken();
        } catch (const Exception &) {
        }
    }
}

void TDDLParser::ReadNextStatement()
{
    qint64 start = FLexer->TokenStart();
    QString error;
    for (;;) {
        qint64 lineStart = start;
        try {
            SkipLineEndsAndComments();
            lineStart = FLexer->TokenStart();
            if (!FLexer->ReadSetTermLine())
                break;
        } catch (const EDDLParserError &exception) {
            // A token that cannot be read: the look-ahead passes it over.
            if (error.isEmpty())
                error = exception.Message();
            break;
        } catch (const EDatabaseError &exception) {
            // A set-terminator line that the lexer refused, passed over: the
            // statements after it are read. Or the token after the line
            // could not be read (the lexer holds none), which the look-ahead
            // passes over.
            const bool unread = FLexer->TokenKind() == TSQLLexer::tkNone;
            if (error.isEmpty()) {
                const auto [line, column] = LineColumn(unread ? FLexer->TokenStart() : lineStart);
                error = SAtLineInPos.arg(exception.Message(), QString::number(line),
                                         QString::number(column));
                if (!unread)
                    start = lineStart;
            }
            if (unread)
                break;
        }
    }
    ReadLookAheadSafely(error);
    if (!error.isEmpty() && FDeferredError.isEmpty()) {
        FDeferredError = error;
        FDeferredStart = start;
    }
}

void TDDLParser::ReportDeferredError()
{
    if (FDeferredError.isEmpty())
        return;
    Report(pkMessage, SSkippedStatement + Trim(FLexer->GetText(FDeferredStart, FLookAhead.Start)),
           0);
    Report(pkError, FDeferredError, 0);
    FDeferredError.clear();
}

void TDDLParser::RecordObjectNotRead(const QString &Object, int Line)
{
    // The kind's words hold no quote; a quoted name may hold blanks.
    const qsizetype quote = Object.indexOf(u'"');
    const QString written = quote >= 0 ? Object.mid(quote) : Object.section(u' ', -1);
    const QString name = ParsedObjectName(
        FProfile,
        DropDefaultSchemaQualifier(written, FProfile.EngineValue(QStringLiteral("DefaultSchema"))));
    FSchema->AddObjectNotRead(name);
    if (Object.startsWith(QLatin1String("TABLE ")))
        FTablesNotRead.insert(name.toCaseFolded(), Line);
}

// A foreign key of a table that was read, which refers to one that was not,
// would leave the schema with a reference to nothing: it goes too, named. A
// table that the schema holds all the same (made by an earlier statement,
// kept when RECREATE or a second CREATE failed) is there to refer to.
void TDDLParser::DropForeignKeysOfTablesNotRead()
{
    if (FTablesNotRead.isEmpty())
        return;
    TTableDefinitions *tables = FSchema->GetTableDefs();
    for (int t = 0; t < tables->Count(); ++t) {
        TRelations *ends = tables->GetItem(t)->GetRelations();
        for (int i = ends->Count() - 1; i >= 0; --i) {
            TRelation *end = ends->GetItem(i);
            const auto table = FTablesNotRead.constFind(end->GetForeignTable().toCaseFolded());
            if (table == FTablesNotRead.constEnd() || FSchema->FindTable(end->GetForeignTable()))
                continue;
            Report(pkError,
                   SForeignKeyLeftOut.arg(end->GetRelationshipName(), end->GetForeignTable(),
                                          QString::number(*table)),
                   0);
            delete end;
        }
    }
}

void TDDLParser::FinishRun()
{
    // Keys and checks left unnamed keep no name where the engine names them,
    // a check marked so as the catalog marks it; an index is always named.
    if (EngineNamesConstraints(FProfile)) {
        FSchema->ForEachItem(&TTableConstraint::staticMetaObject, true, nullptr,
                             [](TDatabaseSchema *, TSchemaCollectionItem *Item, void *, bool &) {
                                 if (Item->GetName().isEmpty())
                                     Item->SetPropValue(QStringLiteral("EngineNamed"),
                                                        QStringLiteral("True"));
                             });
        FSchema->ForEachItem(
            &TIndexDefinition::staticMetaObject, true, nullptr,
            [](TDatabaseSchema *Schema, TSchemaCollectionItem *Item, void *Data, bool &Stop) {
                const auto *index = static_cast<TIndexDefinition *>(Item);
                if (!index->GetPrimaryKey() && !index->GetUniqueConstraint())
                    TDatabaseSchema::AssignMissingName(Schema, Item, Data, Stop);
            });
    } else {
        NameUnnamedObjects(FState);
        // A primary key gets the name the engine would give it, if known, or
        // else a name made up for it and the mark that it has none of its own.
        FSchema->ForEachItem(
            &TIndexDefinition::staticMetaObject, true, nullptr,
            [this](TDatabaseSchema *Schema, TSchemaCollectionItem *Item, void *Data, bool &Stop) {
                auto *index = static_cast<TIndexDefinition *>(Item);
                const bool unnamedKey = index->GetName().isEmpty() && index->GetPrimaryKey();
                const QString name =
                    unnamedKey ? EnginePrimaryKeyName(FProfile, index->GetTableDef()) : QString();
                if (!name.isEmpty()) {
                    index->SetName(name);
                    return;
                }
                TDatabaseSchema::AssignMissingName(Schema, Item, Data, Stop);
                if (unnamedKey)
                    index->SetPropValue(QStringLiteral("EngineNamed"), QStringLiteral("True"));
            });
        FSchema->ForEachItem(&TTableConstraint::staticMetaObject, true, nullptr,
                             &TDatabaseSchema::AssignMissingName);
    }
    DropForeignKeysOfTablesNotRead();
    FSchema->LeaveOutViewsOverObjectsNotRead([this](const QString &View, const QString &Object) {
        Report(pkError, SViewLeftOut.arg(View, Object), 0);
    });
    // The engine makes the columns of every primary key NOT NULL.
    if (FProfile.PrimaryKeyNotNull()) {
        TTableDefinitions *tables = FSchema->GetTableDefs();
        for (int i = 0; i < tables->Count(); ++i)
            MakeKeyFieldsRequired(tables->GetItem(i));
    }
    CompletePartitions(FSchema);
    FProfile.DropDefaultCharacterSets(FSchema);
    FProfile.UseOwnTypeNames(FSchema);
    FProfile.UpdateSQLFieldTypes(FSchema);
    Report(pkProgress, QString(), 100);
    if (FObjectsNotRead > 0)
        Report(pkMessage, SObjectsNotRead.arg(FObjectsNotRead), 0);
    Report(pkMessage, SParsingComplete.arg(FLexer->Line()), 0);
}

void TDDLParser::Report(int Kind, const QString &Text, int Percent)
{
    if (FOnProgress)
        FOnProgress(FSchema, Kind, Text, Percent);
}

QString TDDLParser::ErrorCore(const Exception &Error) const
{
    if (dynamic_cast<const EDDLParserError *>(&Error))
        return Error.Message();
    const auto [line, column] = LookAheadPosition();
    return SAtLineInPos.arg(Error.Message(), QString::number(line), QString::number(column));
}

QString TDDLParser::ErrorText(const Exception &Error) const
{
    return ErrorCore(Error) + StackText();
}

// The templates being matched, innermost first, each on a line of its own
// and indented two blanks more than the one before.
QString TDDLParser::StackText(const std::vector<TStackEntry> &Stack) const
{
    QString text;
    QString indent;
    for (auto entry = Stack.rbegin(); entry != Stack.rend(); ++entry) {
        indent += QStringLiteral("  ");
        text += u'\n' + indent + TemplateLabel(entry->Expr);
    }
    return text;
}

// A template's statement name, or for an unnamed part its first literal text.
QString TDDLParser::TemplateLabel(const TFmtExpression *Expr) const
{
    if (!Expr->Name().isEmpty())
        return Expr->Name();
    for (const TFmtOperand &operand : Expr->Operands())
        if (operand.Kind == TFmtOperandKind::Literal && !DDLTrimLiteral(operand.Text).isEmpty())
            return Trim(operand.Text);
    for (const TFmtOperand &operand : Expr->Operands())
        if (operand.Kind == TFmtOperandKind::Variable)
            return u'<' + operand.Text + u'>';
    return QString();
}

void ParseSQLStream(QIODevice *Stream, TDatabaseSchema *Schema, const TDBEngineProfile *Profile,
                    const QString &Delimiter, const TDDLProgressEvent &OnProgress)
{
    TEngineProfilePtr found;
    if (!Profile) {
        found = GetEngineProfile(Schema->GetTargetDB());
        Profile = found.get();
    }
    // The cardinalities follow the update block, also when parsing fails.
    const TScopeExit cardinality([Schema] { Schema->UpdateDetailCardinality(); });
    {
        const TUpdateGuard update(Schema);
        // Names qualified by the engine's default schema are read as plain names.
        QBuffer unqualified;
        if (const QString defaultSchema = Profile->EngineValue(QStringLiteral("DefaultSchema"));
            !defaultSchema.isEmpty()) {
            unqualified.setData(
                DropDefaultSchemaQualifier(QString::fromUtf8(Stream->readAll()), defaultSchema)
                    .toUtf8());
            unqualified.open(QIODevice::ReadOnly);
            Stream = &unqualified;
        }
        TDDLParser parser(Stream, Schema, *Profile,
                          Delimiter.isEmpty() ? Profile->DefaultTerm() : Delimiter, OnProgress);
        parser.Run();
    }
    // The relation ends are all made as the update ends.
    Schema->NameRelationEndsInOrder();
}

void ParseSQLText(const QString &Text, TDatabaseSchema *Schema, const TDBEngineProfile *Profile,
                  const QString &Delimiter, const TDDLProgressEvent &OnProgress)
{
    QBuffer buffer;
    buffer.setData(Text.toUtf8());
    buffer.open(QIODevice::ReadOnly);
    ParseSQLStream(&buffer, Schema, Profile, Delimiter, OnProgress);
}

void ParseSQLFile(const QString &FileName, TDatabaseSchema *Schema, const TDBEngineProfile *Profile,
                  const TDDLProgressEvent &OnProgress)
{
    QFile file(FileName);
    OpenFileForReading(file);
    // The parser goes back for the text of what it read (a type's name, a
    // default, a skipped statement): from memory that is a copy, from the
    // file a seek and a read each time.
    QBuffer text;
    text.setData(file.readAll());
    file.close();
    text.open(QIODevice::ReadOnly);
    if (OnProgress)
        OnProgress(Schema, pkMessage, SBeginParsingFile.arg(FileName), 0);
    ParseSQLStream(&text, Schema, Profile, QString(), OnProgress);
}
