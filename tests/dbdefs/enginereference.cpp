/*
 * Builds the reference schema for one engine's tests and gives access to the profiles those tests
 * use. BuildEngineReferenceSchema picks the view, procedure and trigger texts by the profile's
 * engine name, hands them to BuildReferenceSchema and then adjusts the finished schema where
 * Firebird or PostgreSQL needs it. Profiles are loaded on first demand by LoadDbdefs, which both
 * DbdefsProfile and DbdefsLoadErrors go through, so either may be called first.
 */
#include "enginereference.h"

#include "rtl/objects/component.h"
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"

#include "tests/support/testpaths.h"
#include <QRegularExpression>

namespace {

const char *const FirebirdView = R"(CREATE VIEW V_ORDERS AS
SELECT O.ID, O.ORDER_DATE, O.QTY, C.CODE, C.NAME
FROM ORDERS O JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID)";

const char *const FirebirdProcedure = R"(CREATE PROCEDURE P_ORDER_COUNT (CUSTOMER INTEGER)
RETURNS (ORDER_COUNT INTEGER)
AS
BEGIN
  SELECT COUNT(*) FROM ORDERS WHERE CUSTOMER_ID = :CUSTOMER INTO :ORDER_COUNT;
  SUSPEND;
END)";

// The semicolon inside the comment ends no statement: a splitter that cuts at every semicolon
// would break this trigger.
const char *const FirebirdTrigger = R"(CREATE TRIGGER TRG_ORDERS_NOTE FOR ORDERS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  /* an order without a date; is dated today */
  IF (NEW.ORDER_DATE IS NULL) THEN
    NEW.ORDER_DATE = CURRENT_DATE;
END)";

const char *const SQLiteView = R"(CREATE VIEW V_ORDERS AS
SELECT O.ID, O.ORDER_DATE, O.QTY, C.NAME AS CUSTOMER
FROM ORDERS O JOIN CUSTOMERS C ON C.ID = O.CUSTOMER_ID)";

// Here a semicolon stands inside a string literal, where it must not end the statement either.
const char *const SQLiteTrigger = R"(CREATE TRIGGER TRG_ORDERS_NOTE AFTER UPDATE OF QTY ON ORDERS
FOR EACH ROW
BEGIN
  INSERT INTO LOG (MESSAGE) VALUES ('order ' || NEW.ID || '; quantity ' || NEW.QTY);
END)";

// "{NAME}" marks an identifier: written "NAME" when quoted, else NAME.
const char *const PostgreSQLView = R"(CREATE VIEW {V_ORDERS} AS
SELECT o.{ID}, o.{ORDER_DATE}, o.{QTY}, c.{CODE}, c.{CITY}
FROM {ORDERS} o JOIN {CUSTOMERS} c ON c.{ID} = o.{CUSTOMER_ID})";

// The parameter customer has no braces, so it stays unquoted in both forms and folds to lower case
// in declaration and body alike.
const char *const PostgreSQLProcedure =
    R"(CREATE FUNCTION {P_ORDER_COUNT}(customer integer) RETURNS bigint
LANGUAGE sql STABLE
AS $$ SELECT count(*) FROM {ORDERS} WHERE {CUSTOMER_ID} = customer; $$)";

// Two statements in one text: the function comes first because the trigger names it. Semicolons
// between the $$ marks, including the one in 'none; yet', belong to the function body.
const char *const PostgreSQLTrigger = R"(CREATE FUNCTION {TRG_ORDERS_NOTE}() RETURNS trigger
LANGUAGE plpgsql
AS $$
BEGIN
  IF NEW.{NOTE} IS NULL THEN
    NEW.{NOTE} := 'none; yet';
  END IF;
  RETURN NEW;
END;
$$;
CREATE TRIGGER {TRG_ORDERS_NOTE} BEFORE INSERT ON {ORDERS}
FOR EACH ROW EXECUTE FUNCTION {TRG_ORDERS_NOTE}())";

// The exact numeric columns of ALL_TYPES get a scale that 18 digits hold.
void FitFirebirdNumerics(TDatabaseSchema &Schema)
{
    // Find's result is used unchecked, so the schema must already hold ALL_TYPES.
    TFieldDefinitions *fields =
        Schema.GetTableDefs()->Find(QStringLiteral("ALL_TYPES"))->GetFieldDefs();
    for (int i = 0; i < fields->Count(); ++i) {
        TFieldDefinition *field = fields->GetItem(i);
        if (field->GetSQLFieldType() == QLatin1String("NUMERIC")) {
            field->SetSize(4);
        } else if (field->GetSQLFieldType() == QLatin1String("DECIMAL")) {
            field->SetPrecision(9);
            field->SetSize(2);
        }
    }
}

// The reasons of every file of dbdefs/ that failed to load, after loading
// them once.
const QStringList &LoadDbdefs()
{
    // Declared before errors, so the owner exists when the profiles are loaded, and static, so it
    // outlives the call.
    static TComponent owner;
    static const QStringList errors = [] {
        LoadEngineProfiles(&owner, TestPaths::Dbdefs());
        return LastLoadErrors();
    }();
    return errors;
}

} // namespace

TEngineProfilePtr DbdefsProfile(const QString &EngineName)
{
    // Called for its effect alone: the lookup below needs the profiles loaded.
    LoadDbdefs();
    return FindEngineProfile(EngineName);
}

QStringList DbdefsLoadErrors(const QString &EngineName)
{
    // "Firebird" gives "firebird.dbp"; an error line counts when it contains that name in any
    // case.
    const QString file = EngineName.toLower() + QStringLiteral(".dbp");
    QStringList errors;
    for (const QString &error : LoadDbdefs())
        if (error.contains(file, Qt::CaseInsensitive))
            errors.append(error);
    return errors;
}

TReferenceTexts FirebirdReferenceTexts()
{
    return {QString::fromUtf8(FirebirdView), QString::fromUtf8(FirebirdProcedure),
            QString::fromUtf8(FirebirdTrigger)};
}

TReferenceTexts SQLiteReferenceTexts()
{
    // The empty text fills the procedure's place and keeps the trigger third.
    return {QString::fromUtf8(SQLiteView), QString(), QString::fromUtf8(SQLiteTrigger)};
}

QString PostgreSQLText(const QString &Text, bool Quoted)
{
    static const QRegularExpression marker(QStringLiteral("\\{(\\w+)\\}"));
    // replace works in place, hence the copy. o.{ID} becomes o."ID" when Quoted, else o.ID.
    return QString(Text).replace(marker,
                                 Quoted ? QStringLiteral("\"\\1\"") : QStringLiteral("\\1"));
}

TReferenceTexts PostgreSQLReferenceTexts(bool Quoted)
{
    return {PostgreSQLText(QString::fromUtf8(PostgreSQLView), Quoted),
            PostgreSQLText(QString::fromUtf8(PostgreSQLProcedure), Quoted),
            PostgreSQLText(QString::fromUtf8(PostgreSQLTrigger), Quoted)};
}

void QuoteCheckNames(TDatabaseSchema &Schema)
{
    for (int t = 0; t < Schema.GetTableDefs()->Count(); ++t) {
        TTableDefinition *owner = Schema.GetTableDefs()->GetItem(t);
        for (int c = 0; c < owner->GetConstraints()->Count(); ++c) {
            TTableConstraint *check = owner->GetConstraints()->GetItem(c);
            QString text = check->GetCheck();
            for (int f = 0; f < owner->GetFieldDefs()->Count(); ++f) {
                const QString name = owner->GetFieldDefs()->GetItem(f)->GetName();
                // The lookarounds accept whole, unquoted names only: ID is not found inside
                // CUSTOMER_ID, and a name already in quotes is left alone, so a second run adds no
                // further quotes. PRICE > 0 becomes "PRICE" > 0.
                const QRegularExpression plain(
                    QStringLiteral("(?<![\"\\w])%1(?![\"\\w])").arg(name));
                text.replace(plain, u'"' + name + u'"');
            }
            check->SetCheck(text);
        }
    }
}

void BuildEngineReferenceSchema(TDatabaseSchema &Schema, const TDBEngineProfile &Profile)
{
    const QString engine = Profile.GetEngineName();
    if (engine.compare(QLatin1String("Firebird"), Qt::CaseInsensitive) == 0) {
        // The schema is built first, since the adjustment works on the tables it holds.
        BuildReferenceSchema(Schema, Profile, FirebirdReferenceTexts());
        FitFirebirdNumerics(Schema);
    } else if (engine.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        BuildReferenceSchema(Schema, Profile, PostgreSQLReferenceTexts(true));
        QuoteCheckNames(Schema);
    } else {
        // Any engine name other than the two above gets the SQLite texts.
        BuildReferenceSchema(Schema, Profile, SQLiteReferenceTexts());
    }
}

TReverseEngineerContext RecordingImportContext(QStringList &Errors)
{
    TReverseEngineerContext context;
    // Both handlers hold Errors by reference, so the list must outlive the returned context.
    // Progress of other kinds is dropped.
    context.OnInfoSchemaProgress = [&Errors](int Kind, const QString &Text) {
        if (Kind == ipkError)
            Errors.append(Text);
    };
    context.ApplicationErrorHandler = [&Errors](const Exception &Error) {
        Errors.append(Error.Message());
    };
    return context;
}
