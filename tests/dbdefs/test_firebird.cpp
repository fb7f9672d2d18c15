// The Firebird engine profile: its settings and texts, and its create, drop
// and update scripts run on embedded Firebird databases and checked against
// the engine's catalog.
#include "enginereference.h"
#include "firebirdtool.h"

#include "adapters/common/scriptstatements.h"
#include "adapters/ib/ibdatabase.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/printers.h"
#include "tests/support/schemabuilder.h"
#include "tests/support/updateharness.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the Firebird profile in two ways: some tests compare the text it generates, others run
// that text on a new embedded database and read the result back. Script puts the profile's header
// in front of a body, so the reader knows the delimiter, and Catalog turns the system tables into
// sorted lines that are compared with an expected list. The update tests start from the catalog
// before the change, take lines away, add others and expect exactly the result. ChangeCases builds
// those cases as data and closures, and RunUpdateCase runs them one at a time through
// TFirebirdUpdate. The tests share one loaded profile, while databases and schemas belong to a
// single test.
const QString EngineName = QStringLiteral("Firebird");

// The profile of the dbdefs folder.
const TDBEngineProfile &Profile()
{
    // Loaded on the first call and kept for the whole run. DbdefsProfile is called for its loading
    // alone and its result is dropped; the profile then comes from the registry, so this reference
    // and a later registry lookup name the same object, which the first profile test checks by
    // address.
    static const TEngineProfilePtr loaded = [] {
        DbdefsProfile(EngineName);
        return GetEngineProfile(EngineName);
    }();
    return *loaded;
}

// The body must separate its statements with the caret, because the header line in front of it
// announces that delimiter. The line break keeps the header, which is an SQL comment, from
// swallowing the first statement.
QString Script(const QString &Body)
{
    return Profile().GetScriptHeader() + QStringLiteral("\r\n") + Body;
}

// --- the catalog, as sorted lines ---

QString Text(const QVariant &Value)
{
    // Firebird pads the names in its system tables with blanks to a fixed width, so without the
    // trim neither the comparisons nor the map lookups by name would match. A NULL becomes an
    // empty string.
    return Value.toString().trimmed();
}

// Reads five neighbouring values of Row, starting at First, in the order in which TypeColumns
// selects them: type, sub type, character length, precision and scale. A NULL among them counts as
// 0, so a plain INTEGER has sub type 0 and does not pass for a NUMERIC.
QString TypeText(const QVariantList &Row, int First)
{
    const qint64 type = Row[First].toLongLong();
    const qint64 subType = Row[First + 1].toLongLong();
    const qint64 length = Row[First + 2].toLongLong();
    const qint64 precision = Row[First + 3].toLongLong();
    // The catalog keeps the scale as a negative power of ten: a NUMERIC(18,4) has -4 there, and
    // the sign is turned to give 4.
    const qint64 scale = -Row[First + 4].toLongLong();
    // An exact number is stored as a whole number with a sub type, so this test has to come before
    // the switch. NUMERIC(18,4) arrives as type 16 with sub type 1, and DECIMAL(9,2) as type 8
    // with sub type 2; the switch would call them BIGINT and INTEGER.
    if ((type == 7 || type == 8 || type == 16) && subType > 0)
        return QStringLiteral("%1(%2,%3)")
            .arg(subType == 1 ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL"))
            .arg(precision)
            .arg(scale);
    // The numbers are the engine's own type codes in RDB$FIELD_TYPE. The two character types add
    // their length in characters, not bytes, so the text does not depend on the character set of
    // the column.
    switch (type) {
    case 7:
        return QStringLiteral("SMALLINT");
    case 8:
        return QStringLiteral("INTEGER");
    case 16:
        return QStringLiteral("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(length);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case 23:
        return QStringLiteral("BOOLEAN");
    // Both kinds of blob have this code and differ by sub type: 1 is text, and the others are
    // printed as a plain BLOB.
    case 261:
        return subType == 1 ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("BLOB");
    }
    // A type without a case keeps its number in the line, so an unexpected column shows up in a
    // failed comparison with something to look up.
    return QStringLiteral("type %1").arg(type);
}

// A constraint's name; "*" for one the engine named.
QString ConstraintName(const QVariant &Name)
{
    // The number in an INTEG_ name depends on what the engine has named before, so it cannot stand
    // in an expected line. PRIMARY KEY and UNIQUE lines go through here; the FOREIGN KEY and CHECK
    // lines in Catalog print the stored name as it is.
    const QString name = Text(Name);
    return name.startsWith(QStringLiteral("INTEG_")) ? QStringLiteral("*") : name;
}

// The order has to match the offsets in TypeText, and the alias f must stand for RDB$FIELDS in a
// query that uses it. The columns query puts seven values in front of these, the domains query
// four, hence the 7 and 4 passed as First.
const QString TypeColumns =
    QStringLiteral("f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$CHARACTER_LENGTH, "
                   "f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE");

// Every object the user made, one line each: tables by their columns,
// keys, checks, indexes, domains, sequences, views, procedures, functions
// and triggers. Names the engine makes up (INTEG_n, RDB$n) do not appear.
QStringList Catalog(TIBDatabase &Database)
{
    // Each group of objects has a query of its own and appends its lines here in whatever order
    // the rows arrive; the sort at the end settles the order. An object kind without a query would
    // go unnoticed by the tests, so a new kind needs a block here and lines in the expected lists.
    QStringList lines;
    // Hands the rows back by value, so a loop can walk them after the query result they came from
    // is gone.
    const auto rows = [&](const QString &SQL) { return Database.Query(SQL).Rows; };

    // Columns of system tables and of views are left out; views get a line of their own further
    // down. Row positions 0 to 6 are the named columns, and the type columns begin at 7.
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_SOURCE, "
                             "rf.RDB$NULL_FLAG, rf.RDB$DEFAULT_SOURCE, rf.RDB$IDENTITY_TYPE, "
                             "f.RDB$COMPUTED_SOURCE, ") +
              TypeColumns +
              QStringLiteral(
                  " FROM RDB$RELATION_FIELDS rf "
                  "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                  "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                  "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL"))) {
        QString line = QStringLiteral("COLUMN %1.%2 ").arg(Text(row[0]), Text(row[1]));
        // The field source is the domain behind a column. One the user made is printed in front of
        // the type, as in "CUSTOMERS.CITY D_CITY VARCHAR(30)"; the engine also makes an unseen
        // RDB$ domain for a column declared with a plain type, and that name is dropped because
        // its number varies.
        const QString source = Text(row[2]);
        if (!source.startsWith(QStringLiteral("RDB$")))
            line += source + u' ';
        // A computed column shows its expression in place of a type. The stored source has its own
        // parentheses, so the line reads "COMPUTED (CODE || ' ' || NAME)".
        line += row[6].isNull() ? TypeText(row, 7) : QStringLiteral("COMPUTED ") + Text(row[6]);
        // Says that the column is an identity, not where it starts; a test that cares about the
        // start has to ask the engine for a number.
        if (!row[5].isNull())
            line += QStringLiteral(" IDENTITY");
        // The stored source begins with the word DEFAULT itself, so "DEFAULT 1" is added without a
        // prefix.
        if (!row[4].isNull())
            line += u' ' + Text(row[4]);
        // This is the column's own flag. A NOT NULL that comes from the column's domain appears on
        // the DOMAIN line and not here. NULL in the flag means nullable and reads as 0.
        if (row[3].toLongLong() == 1)
            line += QStringLiteral(" NOT NULL");
        lines << line;
    }

    // Index name to its fields. The query sorts by position within the index, and since the loop
    // appends in row order, a two-field index on TITLE and QTY comes out as (TITLE,QTY) and never
    // the other way round.
    QMap<QString, QStringList> segments;
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT RDB$INDEX_NAME, RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
                             "ORDER BY RDB$INDEX_NAME, RDB$FIELD_POSITION")))
        segments[Text(row[0])] << Text(row[1]);
    // Usable once segments is filled. An index without segments, or a name that is not found,
    // gives empty parentheses.
    const auto columns = [&](const QVariant &Index) {
        return u'(' + segments.value(Text(Index)).join(u',') + u')';
    };

    // Filled by the loop over primary and unique keys and read by the foreign key loop after it,
    // so the two loops must stay in this order: a foreign key knows the key it references by
    // constraint name alone.
    QMap<QString, std::pair<QString, QString>> keys; // constraint -> table, columns
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT rc.RDB$CONSTRAINT_TYPE, rc.RDB$CONSTRAINT_NAME, "
                             "rc.RDB$RELATION_NAME, rc.RDB$INDEX_NAME "
                             "FROM RDB$RELATION_CONSTRAINTS rc JOIN RDB$RELATIONS r "
                             "ON r.RDB$RELATION_NAME = rc.RDB$RELATION_NAME "
                             "WHERE rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
                             "AND COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0"))) {
        // The map is keyed by the stored name, not by the text from ConstraintName, because
        // several keys named by the engine would otherwise all land on "*" and overwrite each
        // other.
        keys[Text(row[1])] = {Text(row[2]), columns(row[3])};
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(Text(row[0]), ConstraintName(row[1]), Text(row[2]), columns(row[3]));
    }
    // RDB$CONST_NAME_UQ names the key on the other side. For FK_ORDERS_CUSTOMERS it is
    // PK_CUSTOMERS, and keys turns that into CUSTOMERS and (ID). The two rules are printed even
    // when the script gave none, as the engine then stores RESTRICT.
    for (const QVariantList &row : rows(QStringLiteral(
             "SELECT rc.RDB$CONSTRAINT_NAME, rc.RDB$RELATION_NAME, rc.RDB$INDEX_NAME, "
             "r.RDB$CONST_NAME_UQ, r.RDB$DELETE_RULE, r.RDB$UPDATE_RULE "
             "FROM RDB$RELATION_CONSTRAINTS rc "
             "JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME")))
        lines << QStringLiteral("FOREIGN KEY %1 %2 %3 REFERENCES %4 %5 ON DELETE %6 ON UPDATE %7")
                     .arg(Text(row[0]), Text(row[1]), columns(row[2]),
                          keys.value(Text(row[3])).first, keys.value(Text(row[3])).second,
                          Text(row[4]), Text(row[5]));
    // Firebird carries out a check through triggers of its own, one for inserts and one for
    // updates, both with the same source. Taking trigger type 1, before insert, gives one line per
    // check instead of two.
    for (const QVariantList &row : rows(QStringLiteral(
             "SELECT rc.RDB$CONSTRAINT_NAME, rc.RDB$RELATION_NAME, t.RDB$TRIGGER_SOURCE "
             "FROM RDB$RELATION_CONSTRAINTS rc "
             "JOIN RDB$CHECK_CONSTRAINTS c ON c.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
             "JOIN RDB$TRIGGERS t ON t.RDB$TRIGGER_NAME = c.RDB$TRIGGER_NAME "
             "WHERE rc.RDB$CONSTRAINT_TYPE = 'CHECK' AND t.RDB$TRIGGER_TYPE = 1")))
        lines << QStringLiteral("CHECK %1 %2 %3").arg(Text(row[0]), Text(row[1]), Text(row[2]));
    // An index that backs a primary, unique or foreign key is skipped, since the line of its
    // constraint already shows its fields. What is left are the indexes made by CREATE INDEX.
    for (const QVariantList &row : rows(QStringLiteral(
             "SELECT i.RDB$INDEX_NAME, i.RDB$RELATION_NAME, i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE "
             "FROM RDB$INDICES i WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS ("
             "SELECT 1 FROM RDB$RELATION_CONSTRAINTS rc WHERE rc.RDB$INDEX_NAME = "
             "i.RDB$INDEX_NAME)")))
        lines << QStringLiteral("INDEX %1 %2 %3%4%5")
                     .arg(Text(row[0]), Text(row[1]), columns(row[0]),
                          row[2].toLongLong() == 1 ? QStringLiteral(" UNIQUE") : QString(),
                          row[3].toLongLong() == 1 ? QStringLiteral(" DESCENDING") : QString());

    // Leaves out the RDB$ domains that the engine makes for columns without a domain; otherwise
    // nearly every column would bring a DOMAIN line with a changing name.
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT f.RDB$FIELD_NAME, f.RDB$NULL_FLAG, f.RDB$DEFAULT_SOURCE, "
                             "f.RDB$VALIDATION_SOURCE, ") +
              TypeColumns +
              QStringLiteral(" FROM RDB$FIELDS f WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 "
                             "AND f.RDB$FIELD_NAME NOT STARTING WITH 'RDB$'"))) {
        // Four values come before the type columns here, so TypeText starts at 4. The rest follows
        // in a fixed order of default, NOT NULL and check, which the expected lines have to keep.
        QString line = QStringLiteral("DOMAIN %1 %2").arg(Text(row[0]), TypeText(row, 4));
        if (!row[2].isNull())
            line += u' ' + Text(row[2]);
        if (row[1].toLongLong() == 1)
            line += QStringLiteral(" NOT NULL");
        // The validation source holds the word CHECK and its parentheses already, so the line ends
        // for example in "CHECK (VALUE <> 'x')".
        if (!row[3].isNull())
            line += u' ' + Text(row[3]);
        lines << line;
    }
    // The system flag also keeps out the generator behind an identity column: the reference schema
    // has one in LOG, yet SEQ_ORDERS is the one sequence in its catalog. The line shows the step
    // but not the current value, which NextValueIs covers.
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT RDB$GENERATOR_NAME, RDB$GENERATOR_INCREMENT FROM "
                             "RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        lines << QStringLiteral("SEQUENCE %1 INCREMENT %2").arg(Text(row[0]), Text(row[1]));
    // Views and procedures by their columns and parameters, in order.
    const auto listed = [&](const QString &SQL) {
        // Collects the second column under the first. The map sorts the names, but the order
        // inside each list is that of the rows, so the SQL passed in has to sort by position.
        QMap<QString, QStringList> names;
        for (const QVariantList &row : rows(SQL))
            names[Text(row[0])] << Text(row[1]);
        return names;
    };
    // A stored view definition in RDB$VIEW_BLR is what tells a view from a table, the reverse of
    // the condition in the columns query.
    const QMap<QString, QStringList> views = listed(
        QStringLiteral("SELECT rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS rf "
                       "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                       "WHERE r.RDB$VIEW_BLR IS NOT NULL AND COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 "
                       "ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"));
    for (auto view = views.begin(); view != views.end(); ++view)
        lines << QStringLiteral("VIEW %1 (%2)").arg(view.key(), view.value().join(u','));
    // Parameter type 0 marks inputs and 1 outputs. They are read apart because both kinds share
    // one table and each is numbered on its own.
    const QMap<QString, QStringList> inputs = listed(QStringLiteral(
        "SELECT RDB$PROCEDURE_NAME, RDB$PARAMETER_NAME FROM RDB$PROCEDURE_PARAMETERS "
        "WHERE RDB$PARAMETER_TYPE = 0 ORDER BY 1, RDB$PARAMETER_NUMBER"));
    const QMap<QString, QStringList> outputs = listed(QStringLiteral(
        "SELECT RDB$PROCEDURE_NAME, RDB$PARAMETER_NAME FROM RDB$PROCEDURE_PARAMETERS "
        "WHERE RDB$PARAMETER_TYPE = 1 ORDER BY 1, RDB$PARAMETER_NUMBER"));
    // The loop runs over the procedures and not over the parameter maps, so a procedure without
    // parameters still gets a line, with empty parentheses.
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES "
                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))) {
        const QString name = Text(row[0]);
        lines << QStringLiteral("PROCEDURE %1 (%2) RETURNS (%3)")
                     .arg(name, inputs.value(name).join(u','), outputs.value(name).join(u','));
    }
    // A function is listed by name alone; a change in its arguments or result leaves this catalog
    // the same.
    for (const QVariantList &row :
         rows(QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS "
                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        lines << QStringLiteral("FUNCTION ") + Text(row[0]);
    // Triggers with their table and type (1 before insert, 17 before insert
    // or update).
    for (const QVariantList &row : rows(QStringLiteral(
             "SELECT RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE FROM RDB$TRIGGERS "
             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$TRIGGER_NAME NOT IN ("
             "SELECT RDB$TRIGGER_NAME FROM RDB$CHECK_CONSTRAINTS)")))
        lines << QStringLiteral("TRIGGER %1 %2 TYPE %3")
                     .arg(Text(row[0]), Text(row[1]), Text(row[2]));
    // Most of the queries have no ORDER BY, so the engine may return rows in another order after
    // an update. Sorting makes two catalogs comparable with a plain equality; an expected list has
    // to be sorted the same way after lines are added.
    lines.sort();
    return lines;
}

// The catalog of the reference schema as its create script leaves it.
QStringList ReferenceCatalog()
{
    // The names here are in upper case throughout. That is why the same list serves scripts with
    // and without quoted names: the engine turns unquoted names into upper case.
    QStringList lines = {
        QStringLiteral("CHECK CHK_PRODUCTS_PRICE PRODUCTS CHECK (PRICE >= 0)"),
        QStringLiteral("COLUMN ALL_TYPES.C1 VARCHAR(20)"),
        QStringLiteral("COLUMN ALL_TYPES.C2 CHAR(20)"),
        QStringLiteral("COLUMN ALL_TYPES.C3 SMALLINT"),
        QStringLiteral("COLUMN ALL_TYPES.C4 INTEGER"),
        QStringLiteral("COLUMN ALL_TYPES.C5 BIGINT"),
        QStringLiteral("COLUMN ALL_TYPES.C6 BOOLEAN"),
        QStringLiteral("COLUMN ALL_TYPES.C7 DOUBLE PRECISION"),
        QStringLiteral("COLUMN ALL_TYPES.C8 FLOAT"),
        QStringLiteral("COLUMN ALL_TYPES.C9 NUMERIC(18,4)"),
        QStringLiteral("COLUMN ALL_TYPES.C10 DECIMAL(9,2)"),
        QStringLiteral("COLUMN ALL_TYPES.C11 DATE"),
        QStringLiteral("COLUMN ALL_TYPES.C12 TIME"),
        QStringLiteral("COLUMN ALL_TYPES.C13 TIMESTAMP"),
        QStringLiteral("COLUMN ALL_TYPES.C14 BLOB SUB_TYPE TEXT"),
        QStringLiteral("COLUMN ALL_TYPES.C15 BLOB"),
        QStringLiteral("COLUMN ALL_TYPES.ID INTEGER NOT NULL"),
        QStringLiteral("COLUMN CUSTOMERS.CITY D_CITY VARCHAR(30)"),
        QStringLiteral("COLUMN CUSTOMERS.CODE VARCHAR(10)"),
        QStringLiteral("COLUMN CUSTOMERS.ID INTEGER NOT NULL"),
        QStringLiteral("COLUMN CUSTOMERS.NAME VARCHAR(40) NOT NULL"),
        QStringLiteral("COLUMN CUSTOMERS.NOTE VARCHAR(100)"),
        QStringLiteral("COLUMN LOG.ID INTEGER IDENTITY NOT NULL"),
        QStringLiteral("COLUMN LOG.MESSAGE VARCHAR(200)"),
        QStringLiteral("COLUMN ORDERS.CUSTOMER_ID INTEGER NOT NULL"),
        QStringLiteral("COLUMN ORDERS.ID INTEGER NOT NULL"),
        QStringLiteral("COLUMN ORDERS.NOTE VARCHAR(100)"),
        QStringLiteral("COLUMN ORDERS.ORDER_DATE DATE"),
        QStringLiteral("COLUMN ORDERS.PRODUCT_ID INTEGER"),
        QStringLiteral("COLUMN ORDERS.QTY INTEGER DEFAULT 1"),
        QStringLiteral("COLUMN PRODUCTS.ID INTEGER NOT NULL"),
        QStringLiteral("COLUMN PRODUCTS.PRICE DOUBLE PRECISION"),
        QStringLiteral("COLUMN PRODUCTS.TITLE VARCHAR(50) NOT NULL"),
        QStringLiteral("DOMAIN D_CITY VARCHAR(30)"),
        QStringLiteral("FOREIGN KEY FK_ORDERS_CUSTOMERS ORDERS (CUSTOMER_ID) REFERENCES CUSTOMERS "
                       "(ID) ON DELETE CASCADE ON UPDATE RESTRICT"),
        QStringLiteral("INDEX IX_CUSTOMERS_NAME CUSTOMERS (NAME)"),
        QStringLiteral("PRIMARY KEY PK_ALL_TYPES ALL_TYPES (ID)"),
        QStringLiteral("PRIMARY KEY PK_CUSTOMERS CUSTOMERS (ID)"),
        QStringLiteral("PRIMARY KEY PK_LOG LOG (ID)"),
        QStringLiteral("PRIMARY KEY PK_ORDERS ORDERS (ID)"),
        QStringLiteral("PRIMARY KEY PK_PRODUCTS PRODUCTS (ID)"),
        QStringLiteral("PROCEDURE P_ORDER_COUNT (CUSTOMER) RETURNS (ORDER_COUNT)"),
        QStringLiteral("SEQUENCE SEQ_ORDERS INCREMENT 1"),
        QStringLiteral("TRIGGER TRG_ORDERS_NOTE ORDERS TYPE 1"),
        QStringLiteral("UNIQUE UQ_CUSTOMERS_CODE CUSTOMERS (CODE)"),
        QStringLiteral("VIEW V_ORDERS (ID,ORDER_DATE,QTY,CODE,NAME)"),
    };
    // The list above is written for reading, with C10 after C9. Sorting as text puts C10 between
    // C1 and C2, as Catalog does.
    lines.sort();
    return lines;
}

// A fresh database file in a folder of its own.
class FirebirdDatabase : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so a missing folder is reported once
    // instead of as a string of database errors.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Database.CreateDatabase(Dir.filePath(QStringLiteral("test.fdb")));
    }

    // Takes statements separated by the caret and adds the header itself, so callers pass the bare
    // output of the profile. The trace puts the whole body into a failure reported inside this
    // scope.
    void Run(const QString &Body)
    {
        SCOPED_TRACE(Body.toStdString());
        Database.ExecuteScript(Script(Body));
    }

    // Declared before the database on purpose: members are destroyed in reverse order, so the
    // connection is gone before the folder and the file in it are removed.
    QTemporaryDir Dir;
    TIBDatabase Database;
};

// --- the profile and its texts ---

TEST(FirebirdProfile, LoadsWithoutErrorsAndIsFoundByItsName)
{
    // Calling Profile first makes sure the loading has taken place before its errors are asked
    // for.
    const TDBEngineProfile &profile = Profile();
    EXPECT_EQ(DbdefsLoadErrors(EngineName), QStringList());
    // The lower-case spelling has to find the profile too, and comparing addresses shows that the
    // lookup returns the loaded object and not a second copy.
    EXPECT_EQ(FindEngineProfile(QStringLiteral("firebird")).get(), &profile);
    EXPECT_EQ(profile.GetDisplayName(), QStringLiteral("Firebird 3 and later"));
    EXPECT_EQ(profile.MaxIdLength(), 31);
    EXPECT_TRUE(profile.Domains());
    EXPECT_TRUE(profile.Triggers());
    EXPECT_TRUE(profile.IndexNamesUnique());
    EXPECT_EQ(profile.EncloseNames(), QStringLiteral("\"\""));
    // The delimiter stands on a line of its own. The expected script texts in these tests contain
    // this sequence after each statement.
    EXPECT_EQ(profile.GetStatementTerm(), QStringLiteral("\r\n^\r\n"));
    EXPECT_FALSE(profile.IsNameAllowed(QStringLiteral("RDB$PAGES")));
    EXPECT_TRUE(profile.SupportsFunctionTemplate());
    // The words of the templates are SQL words: common column names are
    // not among them (the schema tests warn of unquoted keywords).
    EXPECT_GE(profile.GetKeywords()->IndexOf(QStringLiteral("SELECT")), 0);
    for (const char *name : {"ID", "NAME", "CODE", "TITLE", "NOTE", "A", "N", "RESULT"})
        EXPECT_LT(profile.GetKeywords()->IndexOf(QString::fromLatin1(name)), 0) << name;
}

// One pair for the mapping tests, with the SQL type first. Both loops list their pairs in this
// order although the first one looks up from right to left.
struct TTypeCase
{
    const char *Type;
    const char *FieldType;
};

TEST(FirebirdProfile, MapsTypesBothWaysAndForeignTypesThroughSynonyms)
{
    // In both lists the first element names its struct because the loop's list type is deduced
    // from it; the bare braces after it could not settle the type alone.
    const TDBEngineProfile &profile = Profile();
    // The first type of a field type is the one fields without a type get.
    for (const TTypeCase &c : {TTypeCase{"VARCHAR", "ftString"},
                               {"INTEGER", "ftInteger"},
                               {"DOUBLE PRECISION", "ftFloat"},
                               {"TIMESTAMP", "ftDateTime"},
                               {"BLOB SUB_TYPE TEXT", "ftMemo"},
                               {"BOOLEAN", "ftBoolean"},
                               {"BIGINT", "ftLargeint"},
                               {"NUMERIC", "ftBCD"}})
        EXPECT_EQ(profile.FieldTypeToSQLType(QString::fromLatin1(c.FieldType)),
                  QString::fromLatin1(c.Type));
    // The other direction is not a plain mirror: FLOAT becomes ftFloat, while ftFloat above gives
    // DOUBLE PRECISION. Names that belong to other engines, such as SERIAL or BYTEA, still find a
    // field type, and one without a counterpart, XML, ends as ftUnknown.
    for (const TTypeCase &c : {TTypeCase{"FLOAT", "ftFloat"},
                               {"TEXT", "ftMemo"},
                               {"NVARCHAR", "ftString"},
                               {"DATETIME", "ftDateTime"},
                               {"SERIAL", "ftInteger"},
                               {"BYTEA", "ftBlob"},
                               {"XML", "ftUnknown"}})
        EXPECT_EQ(profile.SQLTypeToFieldType(QString::fromLatin1(c.Type)),
                  QString::fromLatin1(c.FieldType))
            << c.Type;
}

// The line is an SQL comment, so a tool that does not know it passes over it, while the program's
// own reader takes the delimiter from it. Script relies on this for each body it runs.
TEST(FirebirdProfile, HeaderLineSwitchesReadersToTheCaretDelimiter)
{
    EXPECT_EQ(Profile().GetScriptHeader(),
              QStringLiteral("-- ## TargetDB: Firebird; Delimiter: \"^\";"));
}

// A small table with a key, a check, an index and a foreign key.
class FirebirdProfileText : public ::testing::Test
{
protected:
    // Builds ITEMS with one of each part the text tests look at, and GROUPS as the table it
    // references. Nothing here touches a database; the tests compare strings.
    FirebirdProfileText()
    {
        Schema.SetTargetDB(EngineName);
        AddKeyedTable(Schema, QStringLiteral("GROUPS"));
        TTableDefinition *items = AddKeyedTable(Schema, QStringLiteral("ITEMS"));
        AddField(items, QStringLiteral("GROUP_ID"), ftInteger);
        AddField(items, QStringLiteral("TITLE"), ftString, 40)->SetRequired(true);
        AddField(items, QStringLiteral("QTY"), ftInteger)
            ->SetDefaultExpression(QStringLiteral("1"));
        AddCheck(items, QStringLiteral("CHK_ITEMS_QTY"), QStringLiteral("QTY > 0"));
        // Several index fields are given as one string with semicolons; the script turns
        // "TITLE;QTY" into ("TITLE", "QTY").
        AddIndex(items, QStringLiteral("IX_ITEMS_TITLE"), QStringLiteral("TITLE;QTY"));
        TRelationship *link =
            AddForeignKey(Schema, QStringLiteral("FK_ITEMS_GROUPS"), QStringLiteral("ITEMS"),
                          QStringLiteral("GROUPS"), QStringLiteral("GROUP_ID"));
        // Gives the ON DELETE SET NULL in the expected script. The update action stays unset, and
        // the script then has no ON UPDATE clause.
        link->SetDeleteAction(raNullify);
        // Comes last so that it sees every field added above. It works out the SQL types from the
        // field types, for instance VARCHAR(40) for the string of size 40.
        Profile().UpdateSQLFieldTypes(&Schema);
    }

    TTableDefinition *Items() { return Schema.GetTableDefs()->Find(QStringLiteral("ITEMS")); }

    TDatabaseSchema Schema;
};

TEST_F(FirebirdProfileText, CreateScriptOfOneTable)
{
    // Fixes the layout as well as the content, down to blank lines. The key and the check stand
    // inside CREATE TABLE, while the index and the foreign key follow as statements of their own.
    // That lets the foreign key be added once both tables exist.
    EXPECT_EQ(Profile().GetCreateObjectSQL(Items()),
              QStringLiteral("CREATE TABLE \"ITEMS\" (\r\n"
                             "  \"ID\" INTEGER NOT NULL,\r\n"
                             "  \"GROUP_ID\" INTEGER,\r\n"
                             "  \"TITLE\" VARCHAR(40) NOT NULL,\r\n"
                             "  \"QTY\" INTEGER DEFAULT 1,\r\n"
                             "  CONSTRAINT \"PK_ITEMS\" PRIMARY KEY (\"ID\"),\r\n"
                             "  CONSTRAINT \"CHK_ITEMS_QTY\" CHECK (QTY > 0)\r\n"
                             ")\r\n^\r\n"
                             "\r\nCREATE INDEX \"IX_ITEMS_TITLE\" ON \"ITEMS\" (\"TITLE\", \"QTY\")"
                             "\r\n^\r\n"
                             "\r\nALTER TABLE \"ITEMS\" ADD CONSTRAINT \"FK_ITEMS_GROUPS\" FOREIGN "
                             "KEY (\"GROUP_ID\") REFERENCES \"GROUPS\" (\"ID\") ON DELETE SET NULL"
                             "\r\n^\r\n"));
}

TEST_F(FirebirdProfileText, UnquotedDropScriptDropsForeignKeysBeforeTables)
{
    // GROUPS is dropped before ITEMS although ITEMS references it, which the engine would refuse
    // while the foreign key stands; the ALTER TABLE in front makes any table order work. The
    // argument false turns quoting off, and the SET TERM lines switch the delimiter for the
    // engine's own tool and back.
    EXPECT_EQ(Profile().GetDropSchemaSQL(&Schema, false),
              QStringLiteral("SET TERM ^ ;\r\n"
                             "\r\n\r\nALTER TABLE ITEMS DROP CONSTRAINT FK_ITEMS_GROUPS\r\n^\r\n"
                             "\r\nDROP TABLE GROUPS\r\n^\r\n"
                             "\r\nDROP TABLE ITEMS\r\n^\r\n"
                             "SET TERM ; ^\r\n"));
}

// A domain that allows NULL leaves each column its own NOT NULL: a NOT NULL
// column of it is no change, and one made nullable drops its NOT NULL.
TEST_F(FirebirdProfileText, AColumnOfANullableDomainKeepsItsOwnNotNull)
{
    // The domain says in so many words that NULL is allowed, which differs from a domain that says
    // nothing about it.
    AddDomain(Schema, QStringLiteral("D_TITLE"), ftString, 40)
        ->GetProps()
        ->SetValue(QStringLiteral("Required"), QStringLiteral("False"));
    TFieldDefinition *title = Items()->GetFieldDefs()->Find(QStringLiteral("TITLE"));
    title->SetDomain(QStringLiteral("D_TITLE"));
    // The NOT NULL is now set on the column while its domain allows NULL. This is the pair that
    // must not be taken for a difference.
    title->SetRequired(true);
    TDatabaseSchema changed;
    // A full copy, so the first comparison is between equal schemas and must give an empty script.
    // After that the column's own flag is the single difference, and the script must hold the DROP
    // NOT NULL for it.
    changed.Assign(&Schema);
    EXPECT_EQ(Profile().GetUpdateSchemaSQL(&Schema, &changed, true), QString());
    changed.GetTableDefs()
        ->Find(QStringLiteral("ITEMS"))
        ->GetFieldDefs()
        ->Find(QStringLiteral("TITLE"))
        ->SetRequired(false);
    EXPECT_TRUE(Profile()
                    .GetUpdateSchemaSQL(&Schema, &changed, true)
                    .contains(u"ALTER TABLE \"ITEMS\" ALTER COLUMN \"TITLE\" DROP NOT NULL"));
}

TEST_F(FirebirdProfileText, StartingDefinitionsOfNewObjects)
{
    // The templates are asked for with quoting off, so the expected names stand bare. They carry
    // no delimiter at the end; a caller that runs them has to add it.
    TStoredProcDefinition *procedure = Schema.GetStoredProcs()->Add();
    procedure->SetName(QStringLiteral("P_TOTAL"));
    EXPECT_EQ(Profile().GetObjectTemplateSQL(procedure, false),
              QStringLiteral("CREATE PROCEDURE P_TOTAL (\r\n  INPUT_1 INTEGER)\r\nRETURNS (\r\n  "
                             "OUTPUT_1 INTEGER)\r\nAS\r\nBEGIN\r\n  OUTPUT_1 = INPUT_1;\r\n  "
                             "SUSPEND;\r\nEND"));
    // The same object is turned into a function: the list of outputs gives way to a single return
    // type, and the assignment with SUSPEND to a RETURN.
    procedure->SetIsFunction(true);
    EXPECT_EQ(Profile().GetObjectTemplateSQL(procedure, false),
              QStringLiteral("CREATE FUNCTION P_TOTAL (\r\n  INPUT_1 INTEGER)\r\nRETURNS "
                             "INTEGER\r\nAS\r\nBEGIN\r\n  RETURN INPUT_1;\r\nEND"));
    // The trigger is added to the ITEMS table, and the template takes the name after FOR from that
    // owner.
    TTriggerDefinition *trigger = Items()->GetTriggers()->Add();
    trigger->SetName(QStringLiteral("TRG_ITEMS"));
    EXPECT_EQ(Profile().GetObjectTemplateSQL(trigger, false),
              QStringLiteral("CREATE TRIGGER TRG_ITEMS FOR ITEMS\r\nACTIVE BEFORE INSERT POSITION "
                             "0\r\nAS\r\nBEGIN\r\nEND"));
}

// The starting definitions are statements the engine takes.
TEST_F(FirebirdDatabase, StartingDefinitionsRunOnTheEngine)
{
    TDatabaseSchema schema;
    schema.SetTargetDB(EngineName);
    // Tables and views live in the same collection; the argument true in the second Add is what
    // makes V1 a view.
    TTableDefinition *table = schema.GetTableDefs()->Add();
    table->SetName(QStringLiteral("T1"));
    TTableDefinition *view = schema.GetTableDefs()->Add(true);
    view->SetName(QStringLiteral("V1"));
    TTriggerDefinition *trigger = table->GetTriggers()->Add();
    trigger->SetName(QStringLiteral("TRG1"));
    TStoredProcDefinition *procedure = schema.GetStoredProcs()->Add();
    procedure->SetName(QStringLiteral("P1"));
    TStoredProcDefinition *function = schema.GetStoredProcs()->Add();
    function->SetName(QStringLiteral("F1"));
    function->SetIsFunction(true);
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("D1"));
    TSequence *sequence = schema.GetSequences()->Add();
    sequence->SetName(QStringLiteral("S1"));
    QString body;
    // The list type is written out because the pointers are of different classes and no common
    // type could be deduced. The table comes first, since the trigger template names T1 and the
    // engine must know it by then. Each template gets the statement term added.
    for (TSchemaCollectionItem *item : std::initializer_list<TSchemaCollectionItem *>{
             table, view, trigger, procedure, function, domain, sequence})
        body += Profile().GetObjectTemplateSQL(item) + Profile().GetStatementTerm();
    Run(body);
    // The table template gives a column COLUMN_1 and a primary key without a name, which the
    // engine names itself; that is the "*" in the expected line. The list is written in sorted
    // order, as Catalog returns it.
    EXPECT_EQ(Catalog(Database),
              QStringList({QStringLiteral("COLUMN T1.COLUMN_1 INTEGER NOT NULL"),
                           QStringLiteral("DOMAIN D1 VARCHAR(40)"), QStringLiteral("FUNCTION F1"),
                           QStringLiteral("PRIMARY KEY * T1 (COLUMN_1)"),
                           QStringLiteral("PROCEDURE P1 (INPUT_1) RETURNS (OUTPUT_1)"),
                           QStringLiteral("SEQUENCE S1 INCREMENT 1"),
                           QStringLiteral("TRIGGER TRG1 T1 TYPE 1"),
                           QStringLiteral("VIEW V1 (COLUMN_1)")}));
}

// Every identity column the field editor lets a user make, one table each:
// SMALLINT, INTEGER and BIGINT, with and without a start, Not Null and a
// default (which an identity column does without). The engine makes them all.
TEST_F(FirebirdDatabase, EveryIdentityColumnTheFieldEditorAllowsIsMade)
{
    TDatabaseSchema schema;
    schema.SetTargetDB(EngineName);
    // Counts the tables while the four loops run: 3 types times 2 times 2 times 2 gives 24, named
    // T1 to T24. The count is compared with the engine's at the end, so another value in a loop
    // needs no change there.
    int n = 0;
    for (const char *type : {"SMALLINT", "INTEGER", "BIGINT"})
        for (const bool start : {false, true})
            for (const bool required : {false, true})
                for (const bool withDefault : {false, true}) {
                    TTableDefinition *table = AddTable(schema, QStringLiteral("T%1").arg(++n));
                    TFieldDefinition *code = AddField(table, QStringLiteral("CODE"));
                    code->SetSQLFieldType(QString::fromLatin1(type));
                    code->SetIdentity(true);
                    // Without the property the identity starts where the engine starts it; with
                    // it, the script has to carry a start value of 10.
                    if (start)
                        code->SetPropValue(QStringLiteral("IdentityStart"), QStringLiteral("10"));
                    code->SetRequired(required);
                    // The default is set on the schema side even though an identity column cannot
                    // have one, so the create script has to leave it out for the engine to accept
                    // the table.
                    if (withDefault)
                        code->SetDefaultExpression(QStringLiteral("5"));
                }
    Run(Profile().GetCreateSchemaSQL(&schema));
    // Identity type is NULL for an ordinary column, so this counts the identity columns that were
    // really made. Each table has one, so the number must equal n.
    const TQueryRows tables = Database.Query(QStringLiteral(
        "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$IDENTITY_TYPE IS NOT NULL"));
    ASSERT_EQ(tables.Rows.size(), 1);
    EXPECT_EQ(tables.Rows[0][0].toInt(), n);
}

// With quoting off, a view whose text names it in quotes has that name on
// the engine, in its letter case: the update script that makes it again
// names it in quotes too, and runs in the engine's own tool.
TEST_F(FirebirdDatabase, AnUnquotedUpdateScriptNamesAViewAsItsTextDoes)
{
    const QString path = Dir.filePath(QStringLiteral("test.fdb"));
    // The script tool opens the same file by its path, so the connection made in SetUp lets go of
    // it first.
    Database.Close();
    TDatabaseSchema schema;
    schema.SetTargetDB(EngineName);
    // Set on the schema and passed again as false to the script calls below. The table name then
    // goes to the engine bare and is stored as ORDERS, whereas the view keeps the lower-case name
    // that its own text quotes.
    schema.SetEncloseIdentifiersInQuotes(false);
    AddTable(schema, QStringLiteral("orders"), {QStringLiteral("id")})
        ->GetFieldDefs()
        ->GetItem(0)
        ->SetSQLFieldType(QStringLiteral("INTEGER"));
    AddView(schema, QStringLiteral("order_totals"),
            QStringLiteral("CREATE VIEW \"order_totals\" AS\nSELECT o.id FROM orders o\n;"));
    TFirebirdToolRun ran =
        RunFirebirdScript(path, Script(Profile().GetCreateSchemaSQL(&schema, false)));
    // Stops here on failure, because the update below would have nothing to change and its errors
    // would mislead.
    ASSERT_EQ(ran.ExitCode, 0) << ran.Output.toStdString() << ran.Errors.toStdString();
    TDatabaseSchema changed;
    changed.Assign(&schema);
    // A second output column is enough of a change for the view to be dropped and made again.
    Table(changed, QStringLiteral("order_totals"))
        ->GetDefinition()
        ->SetText(QStringLiteral(
            "CREATE VIEW \"order_totals\" AS\nSELECT o.id, 1 AS n FROM orders o\n;"));
    const QString update = Profile().GetUpdateSchemaSQL(&schema, &changed, false);
    // Without the quotes the engine would look for ORDER_TOTALS, which does not exist, as the view
    // is stored as order_totals.
    EXPECT_TRUE(update.contains(QStringLiteral("DROP VIEW \"order_totals\"")))
        << update.toStdString();
    ran = RunFirebirdScript(path, Script(update));
    EXPECT_EQ(ran.ExitCode, 0) << ran.Output.toStdString();
    EXPECT_EQ(ran.Errors, QString());
}

// With quoting off, a domain narrowed under a key column sets its table's
// rows aside; the statements that count and drop the tables by their names
// in strings name them as the engine holds them (TAGS of tags), so the
// update runs, a statement at a time as Update Database runs it, and the
// rows come through.
TEST_F(FirebirdDatabase, AnUnquotedUpdateNamesTheTablesItSetsAsideAsTheEngineHoldsThem)
{
    TDatabaseSchema schema;
    schema.SetTargetDB(EngineName);
    schema.SetEncloseIdentifiersInQuotes(false);
    AddDomain(schema, QStringLiteral("d_label"), ftString, 10);
    TTableDefinition *tags = AddTable(schema, QStringLiteral("tags"));
    // The column takes its type from the domain, and the next line makes it the primary key.
    // Together these bring about the case under test: a narrower domain cannot be altered in place
    // here, so the rows have to be set aside.
    AddField(tags, QStringLiteral("label"))->SetDomain(QStringLiteral("d_label"));
    tags->GetFieldDefs()->GetItem(0)->SetIsPrimaryKey(true);
    Profile().UpdateSQLFieldTypes(&schema);
    Run(Profile().GetCreateSchemaSQL(&schema, false));
    // The value has three characters, so it fits the domain before and after its size goes from 10
    // to 5, and the row has to survive unchanged.
    Database.Execute(QStringLiteral("INSERT INTO tags (label) VALUES ('abc')"));
    TDatabaseSchema changed;
    changed.Assign(&schema);
    changed.GetDomains()->Find(QStringLiteral("d_label"))->SetSize(5);
    const QString update = Profile().GetUpdateSchemaSQL(&schema, &changed, false);
    // The name is inside a string here, and the engine does not turn strings into upper case. It
    // is compared with stored names, so it must read TAGS although the schema says tags.
    ASSERT_TRUE(update.contains(QStringLiteral("REPLACE('TAGS'"))) << update.toStdString();
    EXPECT_NO_THROW(Run(update));
    const TQueryRows rows = Database.Query(QStringLiteral("SELECT label FROM tags"));
    // Stops on a wrong count, since the next line reads the first row.
    ASSERT_EQ(rows.Rows.size(), 1);
    EXPECT_EQ(rows.Rows[0][0].toString(), QStringLiteral("abc"));
}

// --- the reference schema on the engine ---

class FirebirdProfileScripts : public FirebirdDatabase
{
protected:
    // The base makes the empty database, then the reference schema is built in memory. It reaches
    // the engine when a test runs its create script, so a test may change the schema first.
    void SetUp() override
    {
        FirebirdDatabase::SetUp();
        BuildEngineReferenceSchema(Schema, Profile());
    }

    TDatabaseSchema Schema;
};

TEST_F(FirebirdProfileScripts, CreateScriptMakesEveryObjectAndDropScriptRemovesThem)
{
    Run(Profile().GetCreateSchemaSQL(&Schema));
    // Compares the whole catalog and not single objects, so a leftover or an extra object fails as
    // well as a missing one. After the drop script the same reading must be empty.
    EXPECT_EQ(Catalog(Database), ReferenceCatalog());
    Run(Profile().GetDropSchemaSQL(&Schema));
    EXPECT_EQ(Catalog(Database), QStringList());
}

// Deleted rows leave garbage that the engine collects in the background
// and keeps their tables in use meanwhile, so this test drops nothing.
TEST_F(FirebirdProfileScripts, CreatedObjectsWork)
{
    Run(Profile().GetCreateSchemaSQL(&Schema));

    // The objects work: the trigger dates an order, the procedure counts,
    // the identity numbers, the cascade deletes, the check refuses.
    Run(QStringLiteral("INSERT INTO CUSTOMERS (ID, CODE, NAME) VALUES (1, 'A', 'Alpha')\r\n^\r\n"
                       "INSERT INTO ORDERS (ID, CUSTOMER_ID, QTY) VALUES (1, 1, 2)\r\n^\r\n"
                       "INSERT INTO LOG (MESSAGE) VALUES ('first')"));
    // One row gathers four results. The order was inserted without a date, so a date in it comes
    // from the trigger; the subqueries call the procedure for customer 1, read the identity given
    // to the LOG row and count the rows of the view.
    const TQueryRows orders = Database.Query(
        QStringLiteral("SELECT ORDER_DATE, (SELECT ORDER_COUNT FROM P_ORDER_COUNT(1)), "
                       "(SELECT MAX(ID) FROM LOG), (SELECT COUNT(*) FROM V_ORDERS) FROM ORDERS"));
    ASSERT_EQ(orders.Rows.size(), 1);
    EXPECT_FALSE(orders.Rows[0][0].isNull());
    // The values after the date: one order for the customer, identity 1 for the first LOG row and
    // one row in the view.
    EXPECT_EQ(orders.Rows[0].mid(1), QVariantList({qint64(1), qint64(1), qint64(1)}));
    // Deletes the customer alone; the order goes with it through the ON DELETE CASCADE of
    // FK_ORDERS_CUSTOMERS.
    Run(QStringLiteral("DELETE FROM CUSTOMERS"));
    EXPECT_TRUE(Database.Query(QStringLiteral("SELECT * FROM ORDERS")).Rows.isEmpty());
    // A price of -1 breaks CHECK (PRICE >= 0). ID and TITLE are given, so no other constraint of
    // the table stands in the way and the refusal is down to the check.
    EXPECT_ANY_THROW(Database.Execute(
        QStringLiteral("INSERT INTO PRODUCTS (ID, TITLE, PRICE) VALUES (1, 'x', -1)")));
}

TEST_F(FirebirdProfileScripts, UnquotedScriptsRunToo)
{
    // Quoting is switched off in the schema as well as in the calls. The next check then allows no
    // quote character anywhere in the script, the texts of the view, the procedure and the trigger
    // included.
    Schema.SetEncloseIdentifiersInQuotes(false);
    const QString create = Profile().GetCreateSchemaSQL(&Schema, false);
    EXPECT_FALSE(create.contains(u'"'));
    Run(create);
    // The names of the reference schema are in upper case already, so leaving off the quotes must
    // give the very same catalog.
    EXPECT_EQ(Catalog(Database), ReferenceCatalog());
    Run(Profile().GetDropSchemaSQL(&Schema, false));
    EXPECT_EQ(Catalog(Database), QStringList());
}

// A create or update script saved as the program saves it runs in the
// engine's own tool as it stands (it switches the tool's delimiter around
// its procedures and triggers), and the program's script reader takes the
// same text statement by statement, the delimiter switches left out.
TEST_F(FirebirdProfileScripts, SavedScriptsRunInTheEngineToolAsTheyStand)
{
    const QString path = Dir.filePath(QStringLiteral("test.fdb"));
    // The file is used in turns: the connection is closed before each run of the tool and opened
    // again to read the catalog. Keep this order when adding a step.
    Database.Close();
    const QString create = Script(Profile().GetCreateSchemaSQL(&Schema));
    TFirebirdToolRun ran = RunFirebirdScript(path, create);
    EXPECT_EQ(ran.ExitCode, 0) << ran.Output.toStdString();
    EXPECT_EQ(ran.Errors, QString());
    Database.Open(path);
    EXPECT_EQ(Catalog(Database), ReferenceCatalog());
    Database.Close();

    TDatabaseSchema changed;
    changed.Assign(&Schema);
    TTableDefinition *orders = changed.GetTableDefs()->Find(QStringLiteral("ORDERS"));
    TTriggerDefinition *trigger = orders->GetTriggers()->Find(QStringLiteral("TRG_ORDERS_NOTE"));
    // The replacement works in place, so it is done on a copy of the definition. The trigger's
    // type in the catalog changes from 1 to 17 with it.
    trigger->SetDefinition(
        QString(trigger->GetDefinition())
            .replace(QStringLiteral("BEFORE INSERT"), QStringLiteral("BEFORE INSERT OR UPDATE")));
    const QString update = Script(Profile().GetUpdateSchemaSQL(&Schema, &changed));
    ran = RunFirebirdScript(path, update);
    EXPECT_EQ(ran.ExitCode, 0) << ran.Output.toStdString();
    EXPECT_EQ(ran.Errors, QString());
    Database.Open(path);
    EXPECT_TRUE(
        Catalog(Database).contains(QStringLiteral("TRIGGER TRG_ORDERS_NOTE ORDERS TYPE 17")));

    // Checks the two readers against each other: the text must hold the SET TERM switches for the
    // engine's tool, yet none may be left in the statements the program's reader returns, as they
    // are commands of the tool and not SQL for the engine.
    for (const QString &script : {create, update}) {
        EXPECT_TRUE(script.contains(QStringLiteral("SET TERM ^ ;")));
        const QStringList statements = SplitSQLScript(
            script, Profile().CommentChars(), Profile().DefaultTerm(), Profile().SetTermPhrase());
        EXPECT_FALSE(statements.isEmpty());
        for (const QString &statement : statements)
            EXPECT_FALSE(statement.contains(QStringLiteral("SET TERM"))) << statement.toStdString();
    }
}

// The update script of one table alters its own foreign keys and triggers
// too (a schema's update script does that in rounds of its own).
TEST_F(FirebirdProfileScripts, UpdateScriptOfOneTable)
{
    Run(Profile().GetCreateSchemaSQL(&Schema));
    // Taken from the engine after the create script rather than from ReferenceCatalog, so the
    // expected list below describes the effect of the update alone.
    const QStringList before = Catalog(Database);
    TDatabaseSchema copy;
    copy.Assign(&Schema);
    // The three typical changes all fall on ORDERS: the column NOTE goes, the index IX_ORDERS_DATE
    // and the check CHK_ORDERS_QTY come. A change to another table would not be carried out by the
    // script of this one.
    ApplyTypicalChange(copy, TTypicalChange::DropField);
    ApplyTypicalChange(copy, TTypicalChange::AddIndex);
    ApplyTypicalChange(copy, TTypicalChange::AddCheck);
    // The relationship is held by the schema and not by the table, but its foreign key is part of
    // ORDERS, so the table's update script has to drop it and add it with the new action.
    copy.GetRelationships()
        ->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"))
        ->SetDeleteAction(raNullify);
    TTableDefinition *orders = copy.GetTableDefs()->Find(QStringLiteral("ORDERS"));
    TTriggerDefinition *trigger = orders->GetTriggers()->Find(QStringLiteral("TRG_ORDERS_NOTE"));
    trigger->SetDefinition(
        QString(trigger->GetDefinition())
            .replace(QStringLiteral("BEFORE INSERT"), QStringLiteral("BEFORE INSERT OR UPDATE")));

    // The old state comes first and the new one second.
    Run(Profile().GetUpdateObjectSQL(Schema.GetTableDefs()->Find(QStringLiteral("ORDERS")),
                                     orders));

    QStringList expected = before;
    for (const char *line :
         {"COLUMN ORDERS.NOTE VARCHAR(100)", "TRIGGER TRG_ORDERS_NOTE ORDERS TYPE 1",
          "FOREIGN KEY FK_ORDERS_CUSTOMERS ORDERS (CUSTOMER_ID) REFERENCES CUSTOMERS (ID) ON "
          "DELETE CASCADE ON UPDATE RESTRICT"})
        EXPECT_TRUE(expected.removeOne(QString::fromLatin1(line))) << line;
    expected << QStringLiteral("TRIGGER TRG_ORDERS_NOTE ORDERS TYPE 17")
             << QStringLiteral("FOREIGN KEY FK_ORDERS_CUSTOMERS ORDERS (CUSTOMER_ID) REFERENCES "
                               "CUSTOMERS (ID) ON DELETE SET NULL ON UPDATE RESTRICT")
             << QStringLiteral("INDEX IX_ORDERS_DATE ORDERS (ORDER_DATE)")
             << QStringLiteral("CHECK CHK_ORDERS_QTY ORDERS CHECK (QTY > 0)");
    // The added lines were appended at the end, while Catalog returns its lines sorted.
    expected.sort();
    EXPECT_EQ(Catalog(Database), expected);
}

// --- update scripts ---

// A database file of its own in a temporary folder, for the update runs.
class TFirebirdUpdateDatabase : public TEngineDatabase
{
public:
    // Uses EXPECT because the ASSERT macros return from the function on failure, which a
    // constructor does not allow.
    TFirebirdUpdateDatabase()
    {
        EXPECT_TRUE(Dir.isValid());
        Database.CreateDatabase(Dir.filePath(QStringLiteral("test.fdb")));
    }

    void Run(const QString &Body) override
    {
        SCOPED_TRACE(Body.toStdString());
        Database.ExecuteScript(Script(Body));
    }

    // Gives the rows of a table for comparison. Names are quoted, so they are taken in the letter
    // case given, and sorting by the first column makes the result independent of where the rows
    // lie, which matters for a table that was rebuilt.
    QList<QVariantList> Rows(const QString &Table, const QStringList &Columns) override
    {
        QStringList quoted;
        for (const QString &column : Columns)
            quoted << u'"' + column + u'"';
        return Database
            .Query(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY 1")
                       .arg(quoted.join(QStringLiteral(", ")), Table))
            .Rows;
    }

    // The qualifier is needed: inside the class the plain name means this method, and the call
    // would not reach the free function.
    QStringList Catalog() override { return ::Catalog(Database); }

    // Before the database for the same reason as in the fixture: the connection has to go before
    // its folder does.
    QTemporaryDir Dir;
    TIBDatabase Database;
};

// An unchecked cast that holds for databases made by TFirebirdUpdate::NewDatabase. It lets a check
// run SQL that the engine-neutral interface does not offer.
TIBDatabase &IB(TEngineDatabase &Database)
{
    return static_cast<TFirebirdUpdateDatabase &>(Database).Database;
}

// One change: what it does (Before applied to the old schema too), the
// catalog lines its update takes away and adds, a text the update script
// holds, and further checks on the updated database.
// The check that the sequence's next value is Value.
std::function<void(TIBDatabase &)> NextValueIs(const QString &Sequence, qint64 Value)
{
    // Captures by value, because the check runs long after this function has returned. Asking for
    // the next value moves the sequence on, so a second such check on the same sequence would have
    // to expect a later number. RDB$DATABASE is there because it has exactly one row.
    return [Sequence, Value](TIBDatabase &Database) {
        EXPECT_EQ(
            Database
                .Query(QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE").arg(Sequence))
                .Rows,
            QList<QVariantList>({{Value}}))
            << Sequence.toStdString();
    };
}

// Removed and Added are whole catalog lines, and lines in neither list must stay as they were, so
// an unwanted side effect fails the case. Before prepares the starting point and may be empty;
// Check may be left out.
TUpdateCase CatalogChange(const QString &Name, TSchemaChange Before, TSchemaChange Apply,
                          const QStringList &Removed, const QStringList &Added,
                          const QString &ScriptHas, std::function<void(TIBDatabase &)> Check = {})
{
    // The closures hold copies of the strings and of Check, since the cases outlive this call. The
    // first gets the text of the update script, the second the updated database with the catalog
    // from before.
    return {Name, std::move(Before), std::move(Apply),
            [ScriptHas](const QString &Update) {
                EXPECT_TRUE(Update.contains(ScriptHas)) << Update.toStdString();
            },
            [Removed, Added, Check](TEngineDatabase &Database, const QStringList &CatalogBefore) {
                QStringList expected = CatalogBefore;
                // A line that is not in the earlier catalog fails by name, which tells a wrong
                // expectation from an update that went wrong.
                for (const QString &line : Removed)
                    EXPECT_TRUE(expected.removeOne(line)) << line.toStdString();
                expected << Added;
                expected.sort();
                EXPECT_EQ(Database.Catalog(), expected);
                // Runs after the catalog has been compared, so a check is free to insert rows or
                // use up sequence values.
                if (Check)
                    Check(IB(Database));
            }};
}

// Turns one of the changes shared with the harness into a function on a schema, usable both as the
// change itself and as the preparation for another one.
std::function<void(TDatabaseSchema &)> Typical(TTypicalChange Change)
{
    return [Change](TDatabaseSchema &Schema) { ApplyTypicalChange(Schema, Change); };
}

// For a change that starts from the plain reference schema. The case is named after the change, so
// using one twice needs a new name for the second.
TUpdateCase Case(TTypicalChange Change, QStringList Removed, QStringList Added, QString ScriptHas)
{
    return CatalogChange(TypicalChangeName(Change), {}, Typical(Change), Removed, Added, ScriptHas);
}

// The placeholder is the referenced table, filled with PRODUCTS or with ITEMS depending on the
// case. No actions are set on this key, and the catalog shows RESTRICT for both.
const QString ProductsForeignKey =
    QStringLiteral("FOREIGN KEY FK_ORDERS_PRODUCTS ORDERS (PRODUCT_ID) REFERENCES %1 (ID) ON "
                   "DELETE RESTRICT ON UPDATE RESTRICT");

// The lines a table like PRODUCTS brings to the catalog, under any table name. The names of the
// check and the key stay the same after a rename, as they are objects with names of their own.
QStringList ProductsCatalog(const QString &Table)
{
    return {QStringLiteral("CHECK CHK_PRODUCTS_PRICE %1 CHECK (PRICE >= 0)").arg(Table),
            QStringLiteral("COLUMN %1.ID INTEGER NOT NULL").arg(Table),
            QStringLiteral("COLUMN %1.PRICE DOUBLE PRECISION").arg(Table),
            QStringLiteral("COLUMN %1.TITLE VARCHAR(50) NOT NULL").arg(Table),
            QStringLiteral("PRIMARY KEY PK_PRODUCTS %1 (ID)").arg(Table)};
}

// Builds the list without opening a database: the changes and checks are closures that run later,
// each with its own schema and database. The order of the cases therefore has no effect, but their
// names must differ, since they become test names.
std::vector<TUpdateCase> ChangeCases()
{
    using C = TTypicalChange;
    // Many of the script fragments end in the line break and the caret. This makes them match a
    // whole statement, so "VARCHAR(60)" followed by a further clause would not pass.
    std::vector<TUpdateCase> cases = {
        Case(C::AddField, {}, {QStringLiteral("COLUMN CUSTOMERS.EMAIL VARCHAR(60)")},
             QStringLiteral("ALTER TABLE \"CUSTOMERS\" ADD \"EMAIL\" VARCHAR(60)\r\n^")),
        Case(C::DropField, {QStringLiteral("COLUMN ORDERS.NOTE VARCHAR(100)")}, {},
             QStringLiteral("ALTER TABLE \"ORDERS\" DROP \"NOTE\"\r\n^")),
        Case(C::RenameField, {QStringLiteral("COLUMN CUSTOMERS.NOTE VARCHAR(100)")},
             {QStringLiteral("COLUMN CUSTOMERS.REMARK VARCHAR(100)")},
             QStringLiteral("ALTER TABLE \"CUSTOMERS\" ALTER COLUMN \"NOTE\" TO \"REMARK\"\r\n^")),
        Case(C::WidenType, {QStringLiteral("COLUMN CUSTOMERS.NAME VARCHAR(40) NOT NULL")},
             {QStringLiteral("COLUMN CUSTOMERS.NAME VARCHAR(80) NOT NULL")},
             QStringLiteral(
                 "ALTER TABLE \"CUSTOMERS\" ALTER COLUMN \"NAME\" TYPE VARCHAR(80)\r\n^")),
        Case(C::ChangeDefault, {QStringLiteral("COLUMN ORDERS.QTY INTEGER DEFAULT 1")},
             {QStringLiteral("COLUMN ORDERS.QTY INTEGER DEFAULT 5")},
             QStringLiteral("ALTER TABLE \"ORDERS\" ALTER COLUMN \"QTY\" SET DEFAULT 5\r\n^")),
        Case(C::AddIndex, {}, {QStringLiteral("INDEX IX_ORDERS_DATE ORDERS (ORDER_DATE)")},
             QStringLiteral("CREATE INDEX \"IX_ORDERS_DATE\" ON \"ORDERS\" (\"ORDER_DATE\")")),
        Case(C::DropIndex, {QStringLiteral("INDEX IX_CUSTOMERS_NAME CUSTOMERS (NAME)")}, {},
             QStringLiteral("DROP INDEX \"IX_CUSTOMERS_NAME\"\r\n^")),
        Case(C::AddForeignKey, {}, {ProductsForeignKey.arg(QStringLiteral("PRODUCTS"))},
             QStringLiteral("ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"FK_ORDERS_PRODUCTS\"")),
        Case(C::DropForeignKey,
             {QStringLiteral("FOREIGN KEY FK_ORDERS_CUSTOMERS ORDERS (CUSTOMER_ID) REFERENCES "
                             "CUSTOMERS (ID) ON DELETE CASCADE ON UPDATE RESTRICT")},
             {},
             QStringLiteral("ALTER TABLE \"ORDERS\" DROP CONSTRAINT \"FK_ORDERS_CUSTOMERS\"\r\n^")),
        Case(C::AddCheck, {}, {QStringLiteral("CHECK CHK_ORDERS_QTY ORDERS CHECK (QTY > 0)")},
             QStringLiteral(
                 "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"CHK_ORDERS_QTY\" CHECK (QTY > 0)")),
        // Firebird cannot rename a table: it is made anew under its new name.
        Case(C::RenameTable, ProductsCatalog(QStringLiteral("PRODUCTS")),
             ProductsCatalog(QStringLiteral("ITEMS")),
             QStringLiteral("INSERT INTO \"ITEMS\"(\r\n  \"ID\", \"TITLE\", \"PRICE\"\r\n) "
                            "SELECT\r\n  \"ID\", \"TITLE\", \"PRICE\"\r\nFROM \"PRODUCTS\"")),
    };

    // A renamed table that a foreign key references: the key is dropped
    // first and made again for the new name; the old table goes once its
    // rows are in the new one.
    TUpdateCase renameReferenced = Case(
        C::RenameTable,
        ProductsCatalog(QStringLiteral("PRODUCTS"))
            << ProductsForeignKey.arg(QStringLiteral("PRODUCTS")),
        ProductsCatalog(QStringLiteral("ITEMS")) << ProductsForeignKey.arg(QStringLiteral("ITEMS")),
        QStringLiteral("DROPPED = '\"' || REPLACE('PRODUCTS', '\"', '\"\"') || '\"';\r\n"
                       "  HOLDER = '\"' || REPLACE('ITEMS', '\"', '\"\"') || '\"';"));
    // Case gave it the name RenameTable, which is already taken by the plain rename above.
    renameReferenced.Name = QStringLiteral("RenameReferencedTable");
    // Adds the foreign key to the old schema as well, so it exists in the database before the
    // rename and is not part of the change.
    renameReferenced.Before = Typical(C::AddForeignKey);
    cases.push_back(renameReferenced);

    // A key that becomes an identity column: the table is rebuilt under its
    // own name through a temporary copy, the foreign key that references it
    // is dropped and made again, and the identity goes on after the rows.
    cases.push_back(CatalogChange(
        QStringLiteral("IdentityOnReferencedTable"), Typical(C::AddForeignKey),
        [](TDatabaseSchema &Schema) {
            Field(Schema, QStringLiteral("PRODUCTS"), QStringLiteral("ID"))->SetIdentity(true);
        },
        {QStringLiteral("COLUMN PRODUCTS.ID INTEGER NOT NULL")},
        {QStringLiteral("COLUMN PRODUCTS.ID INTEGER IDENTITY NOT NULL")},
        QStringLiteral("INSERT INTO \"temp_PRODUCTS\""),
        [](TIBDatabase &Database) {
            // No ID is given. The rows hold 1 and 2, so the identity must continue with 3; an
            // identity that started over at 1 would collide with the primary key.
            Database.Execute(QStringLiteral("INSERT INTO PRODUCTS (TITLE) VALUES ('Nib')"));
            EXPECT_EQ(Database.Query(QStringLiteral("SELECT MAX(ID) FROM PRODUCTS")).Rows,
                      QList<QVariantList>({{qint64(3)}}));
        }));

    // A table that is referenced goes: its foreign key goes first.
    cases.push_back(CatalogChange(
        QStringLiteral("DropReferencedTable"), Typical(C::AddForeignKey),
        [](TDatabaseSchema &Schema) {
            // The relationship is taken out before the table it points to, so the new schema holds
            // no link to a missing table.
            delete Schema.GetRelationships()->Find(QStringLiteral("FK_ORDERS_PRODUCTS"));
            delete Table(Schema, QStringLiteral("PRODUCTS"));
        },
        ProductsCatalog(QStringLiteral("PRODUCTS"))
            << ProductsForeignKey.arg(QStringLiteral("PRODUCTS")),
        {},
        QStringLiteral("ALTER TABLE \"ORDERS\" DROP CONSTRAINT \"FK_ORDERS_PRODUCTS\"\r\n^\r\n"),
        {}));

    // A new table with a foreign key to an existing one.
    cases.push_back(CatalogChange(
        QStringLiteral("AddTableWithForeignKey"), {},
        [](TDatabaseSchema &Schema) {
            TTableDefinition *payments = AddKeyedTable(Schema, QStringLiteral("PAYMENTS"));
            // ORDER_ID is NOT NULL, which shows up in its expected line and does not get in the
            // way of a cascade.
            AddField(payments, QStringLiteral("ORDER_ID"))->SetRequired(true);
            AddField(payments, QStringLiteral("AMOUNT"), ftFloat);
            TRelationship *link = AddForeignKey(
                Schema, QStringLiteral("FK_PAYMENTS_ORDERS"), QStringLiteral("PAYMENTS"),
                QStringLiteral("ORDERS"), QStringLiteral("ORDER_ID"));
            // Both actions are set here, so this case covers the ON UPDATE clause, which the cases
            // with the default action do not print.
            link->SetDeleteAction(raCascade);
            link->SetUpdateAction(raCascade);
        },
        {},
        {QStringLiteral("COLUMN PAYMENTS.AMOUNT DOUBLE PRECISION"),
         QStringLiteral("COLUMN PAYMENTS.ID INTEGER NOT NULL"),
         QStringLiteral("COLUMN PAYMENTS.ORDER_ID INTEGER NOT NULL"),
         QStringLiteral("FOREIGN KEY FK_PAYMENTS_ORDERS PAYMENTS (ORDER_ID) REFERENCES ORDERS (ID) "
                        "ON DELETE CASCADE ON UPDATE CASCADE"),
         QStringLiteral("PRIMARY KEY PK_PAYMENTS PAYMENTS (ID)")},
        QStringLiteral("ALTER TABLE \"PAYMENTS\" ADD CONSTRAINT \"FK_PAYMENTS_ORDERS\" FOREIGN "
                       "KEY (\"ORDER_ID\") REFERENCES \"ORDERS\" (\"ID\") ON DELETE CASCADE ON "
                       "UPDATE CASCADE\r\n^"),
        {}));

    cases.push_back(CatalogChange(
        QStringLiteral("DropNotNullAndDefault"), {},
        [](TDatabaseSchema &Schema) {
            // Two changes on two tables in one update. The script text is searched for the dropped
            // default; the lost NOT NULL is seen in the catalog.
            Field(Schema, QStringLiteral("CUSTOMERS"), QStringLiteral("NAME"))->SetRequired(false);
            Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("QTY"))
                ->SetDefaultExpression(QString());
        },
        {QStringLiteral("COLUMN CUSTOMERS.NAME VARCHAR(40) NOT NULL"),
         QStringLiteral("COLUMN ORDERS.QTY INTEGER DEFAULT 1")},
        {QStringLiteral("COLUMN CUSTOMERS.NAME VARCHAR(40)"),
         QStringLiteral("COLUMN ORDERS.QTY INTEGER")},
        QStringLiteral("ALTER TABLE \"ORDERS\" ALTER COLUMN \"QTY\" DROP DEFAULT\r\n^"), {}));

    cases.push_back(CatalogChange(
        QStringLiteral("SetNotNull"), {},
        [](TDatabaseSchema &Schema) {
            // The starting rows of ORDERS all have a date, so the new NOT NULL holds for them.
            Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("ORDER_DATE"))
                ->SetRequired(true);
        },
        {QStringLiteral("COLUMN ORDERS.ORDER_DATE DATE")},
        {QStringLiteral("COLUMN ORDERS.ORDER_DATE DATE NOT NULL")},
        QStringLiteral("ALTER TABLE \"ORDERS\" ALTER COLUMN \"ORDER_DATE\" SET NOT NULL\r\n^"),
        {}));

    // A key narrowed with the column that references it: both tables are
    // made anew, and the foreign key goes once before and comes back once
    // after.
    cases.push_back(CatalogChange(
        QStringLiteral("NarrowReferencedKey"), Typical(C::AddForeignKey),
        [](TDatabaseSchema &Schema) {
            // Both ends of the foreign key change together, because a key and the column that
            // references it need matching types. The IDs in the rows are 1 and 2 and fit a
            // SMALLINT.
            for (TFieldDefinition *field :
                 {Field(Schema, QStringLiteral("PRODUCTS"), QStringLiteral("ID")),
                  Field(Schema, QStringLiteral("ORDERS"), QStringLiteral("PRODUCT_ID"))}) {
                // The field type and the SQL type are stored separately, so both are set to keep
                // them in agreement.
                field->SetDataType(ftSmallint);
                field->SetSQLFieldType(QStringLiteral("SMALLINT"));
            }
        },
        {QStringLiteral("COLUMN PRODUCTS.ID INTEGER NOT NULL"),
         QStringLiteral("COLUMN ORDERS.PRODUCT_ID INTEGER")},
        {QStringLiteral("COLUMN PRODUCTS.ID SMALLINT NOT NULL"),
         QStringLiteral("COLUMN ORDERS.PRODUCT_ID SMALLINT")},
        QStringLiteral("INSERT INTO \"temp_PRODUCTS\""), {}));

    cases.push_back(CatalogChange(
        QStringLiteral("AddComputedField"), {},
        [](TDatabaseSchema &Schema) {
            // The field type stays unknown because the engine works it out from the expression,
            // and the script accordingly has COMPUTED BY without a type.
            AddField(Table(Schema, QStringLiteral("CUSTOMERS")), QStringLiteral("LABEL"), ftUnknown)
                ->SetComputeAs(QStringLiteral("CODE || ' ' || NAME"));
        },
        {}, {QStringLiteral("COLUMN CUSTOMERS.LABEL COMPUTED (CODE || ' ' || NAME)")},
        QStringLiteral(
            "ALTER TABLE \"CUSTOMERS\" ADD \"LABEL\" COMPUTED BY (CODE || ' ' || NAME)\r\n^"),
        {}));

    // The columns of a domain follow it.
    // The columns of a domain follow it; a changed check is dropped and
    // added again.
    cases.push_back(CatalogChange(
        QStringLiteral("ChangeDomain"),
        [](TDatabaseSchema &Schema) {
            // Gives the domain a check in the old schema, so that the update has one to drop
            // before it adds the new one; a domain holds a single check.
            Schema.GetDomains()
                ->Find(QStringLiteral("D_CITY"))
                ->GetProps()
                ->SetValue(QStringLiteral("Check"), QStringLiteral("VALUE <> ''"));
        },
        [](TDatabaseSchema &Schema) {
            TDomain *city = Schema.GetDomains()->Find(QStringLiteral("D_CITY"));
            city->SetSize(40);
            // The default is an SQL expression and not a plain value, so a text needs its own
            // quotes.
            city->GetProps()->SetValue(QStringLiteral("DefaultExpression"),
                                       QStringLiteral("'Oslo'"));
            city->GetProps()->SetValue(QStringLiteral("Check"), QStringLiteral("VALUE <> 'x'"));
            // Called after the last change to the domain, so the fields that use it are brought in
            // line before the schemas are compared. The rows have 'Oslo' and NULL as cities, and
            // both pass the new check, as a check refuses only what is false.
            Schema.ApplyDomains();
        },
        {QStringLiteral("DOMAIN D_CITY VARCHAR(30) CHECK (VALUE <> '')"),
         QStringLiteral("COLUMN CUSTOMERS.CITY D_CITY VARCHAR(30)")},
        {QStringLiteral("DOMAIN D_CITY VARCHAR(40) DEFAULT 'Oslo' CHECK (VALUE <> 'x')"),
         QStringLiteral("COLUMN CUSTOMERS.CITY D_CITY VARCHAR(40)")},
        QStringLiteral("ALTER DOMAIN \"D_CITY\" TYPE VARCHAR(40)\r\n^\r\n"
                       "ALTER DOMAIN \"D_CITY\" SET DEFAULT 'Oslo'\r\n^\r\n"
                       "ALTER DOMAIN \"D_CITY\" DROP CONSTRAINT\r\n^\r\n"
                       "ALTER DOMAIN \"D_CITY\" ADD CHECK (VALUE <> 'x')\r\n^"),
        {}));

    cases.push_back(CatalogChange(
        QStringLiteral("RenameDomain"), {},
        [](TDatabaseSchema &Schema) {
            // The domain alone is renamed, but the line of CUSTOMERS.CITY changes too, because
            // Catalog prints the domain's name in front of the type.
            Schema.GetDomains()->Find(QStringLiteral("D_CITY"))->SetName(QStringLiteral("D_TOWN"));
        },
        {QStringLiteral("DOMAIN D_CITY VARCHAR(30)"),
         QStringLiteral("COLUMN CUSTOMERS.CITY D_CITY VARCHAR(30)")},
        {QStringLiteral("DOMAIN D_TOWN VARCHAR(30)"),
         QStringLiteral("COLUMN CUSTOMERS.CITY D_TOWN VARCHAR(30)")},
        QStringLiteral("ALTER DOMAIN \"D_CITY\" TO \"D_TOWN\"\r\n^"), {}));

    cases.push_back(CatalogChange(
        QStringLiteral("AlterSequence"), {},
        [](TDatabaseSchema &Schema) {
            // The restart sets the current value to 100 and NEXT VALUE adds the step before it
            // returns, so the first number handed out is 100 + 5 = 105.
            TSequence *sequence = Schema.GetSequences()->Find(QStringLiteral("SEQ_ORDERS"));
            sequence->SetInitialValue(100);
            sequence->SetIncrement(5);
        },
        {QStringLiteral("SEQUENCE SEQ_ORDERS INCREMENT 1")},
        {QStringLiteral("SEQUENCE SEQ_ORDERS INCREMENT 5")},
        QStringLiteral("ALTER SEQUENCE \"SEQ_ORDERS\" RESTART WITH 100 INCREMENT BY 5\r\n^"),
        NextValueIs(QStringLiteral("SEQ_ORDERS"), 105)));

    // An increment cleared to none is the engine's step of 1, which Firebird
    // takes only as written.
    cases.push_back(CatalogChange(
        QStringLiteral("ClearSequenceIncrement"),
        [](TDatabaseSchema &Schema) {
            Schema.GetSequences()->Find(QStringLiteral("SEQ_ORDERS"))->SetIncrement(5);
        },
        [](TDatabaseSchema &Schema) {
            // 0 stands for no increment given. The script must then write the step of 1 out, since
            // leaving the clause off would keep the 5 in the database.
            Schema.GetSequences()->Find(QStringLiteral("SEQ_ORDERS"))->SetIncrement(0);
        },
        {QStringLiteral("SEQUENCE SEQ_ORDERS INCREMENT 5")},
        {QStringLiteral("SEQUENCE SEQ_ORDERS INCREMENT 1")},
        QStringLiteral("ALTER SEQUENCE \"SEQ_ORDERS\" INCREMENT BY 1\r\n^")));

    // A restart at a new initial value keeps the current value given.
    cases.push_back(CatalogChange(
        QStringLiteral("RestartSequenceWithCurrentValue"),
        [](TDatabaseSchema &Schema) {
            // The current value is in both schemas, so it is no difference by itself. It matters
            // because the restart in the change would otherwise lose it.
            Schema.GetSequences()
                ->Find(QStringLiteral("SEQ_ORDERS"))
                ->SetPropValue(QStringLiteral("CurrentValue"), QStringLiteral("50"));
        },
        [](TDatabaseSchema &Schema) {
            // RESTART WITH 100 moves the sequence to 100 and SET GENERATOR takes it back to 50, so
            // the next value is 50 + 1 = 51. The catalog lines do not hold values, hence the two
            // empty lists.
            Schema.GetSequences()->Find(QStringLiteral("SEQ_ORDERS"))->SetInitialValue(100);
        },
        {}, {},
        QStringLiteral("ALTER SEQUENCE \"SEQ_ORDERS\" RESTART WITH 100\r\n^\r\n"
                       "SET GENERATOR \"SEQ_ORDERS\" TO 50\r\n^"),
        NextValueIs(QStringLiteral("SEQ_ORDERS"), 51)));

    cases.push_back(CatalogChange(
        QStringLiteral("DescribeSequence"), {},
        [](TDatabaseSchema &Schema) {
            Schema.GetSequences()
                ->Find(QStringLiteral("SEQ_ORDERS"))
                ->SetDescription(QStringLiteral("Order numbers"));
        },
        {}, {}, QStringLiteral("COMMENT ON SEQUENCE \"SEQ_ORDERS\" IS 'Order numbers'\r\n^"),
        [](TIBDatabase &Database) {
            // Descriptions are not part of the catalog lines, so this reads the engine directly.
            // The description is a text blob, and the cast makes it a plain string that can be
            // compared.
            EXPECT_EQ(Database
                          .Query(QStringLiteral("SELECT CAST(RDB$DESCRIPTION AS VARCHAR(40)) "
                                                "FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME "
                                                "= 'SEQ_ORDERS'"))
                          .Rows,
                      QList<QVariantList>({{QStringLiteral("Order numbers")}}));
        }));

    // A sequence the database lacks is made by the update, with its values.
    cases.push_back(CatalogChange(
        QStringLiteral("AddSequence"), {},
        [](TDatabaseSchema &Schema) {
            // The first value is 12 and not 10, by the same rule as for a restart: START WITH sets
            // the current value to 10, and the step of 2 is added before the number is returned.
            TSequence *sequence = Schema.GetSequences()->Add();
            sequence->SetName(QStringLiteral("SEQ_LINES"));
            sequence->SetInitialValue(10);
            sequence->SetIncrement(2);
        },
        {}, {QStringLiteral("SEQUENCE SEQ_LINES INCREMENT 2")},
        QStringLiteral("CREATE SEQUENCE \"SEQ_LINES\" START WITH 10 INCREMENT BY 2\r\n^"),
        NextValueIs(QStringLiteral("SEQ_LINES"), 12)));

    // Firebird 3 cannot rename a sequence: it is made anew.
    cases.push_back(CatalogChange(
        QStringLiteral("RenameSequence"), {},
        [](TDatabaseSchema &Schema) {
            // The expected text fixes the order as well: the old sequence is dropped before the
            // new one is created.
            Schema.GetSequences()
                ->Find(QStringLiteral("SEQ_ORDERS"))
                ->SetName(QStringLiteral("SEQ_SALES"));
        },
        {QStringLiteral("SEQUENCE SEQ_ORDERS INCREMENT 1")},
        {QStringLiteral("SEQUENCE SEQ_SALES INCREMENT 1")},
        QStringLiteral("DROP SEQUENCE \"SEQ_ORDERS\"\r\n^\r\n\r\nCREATE SEQUENCE \"SEQ_SALES\""),
        {}));

    cases.push_back(CatalogChange(
        QStringLiteral("ChangeForeignKeyAction"), {},
        [](TDatabaseSchema &Schema) {
            // A foreign key cannot be altered in place, so the key goes and comes back under the
            // same name. The fragment ends right after SET NULL, which shows that no ON UPDATE
            // clause was written.
            Schema.GetRelationships()
                ->Find(QStringLiteral("FK_ORDERS_CUSTOMERS"))
                ->SetDeleteAction(raNullify);
        },
        {QStringLiteral("FOREIGN KEY FK_ORDERS_CUSTOMERS ORDERS (CUSTOMER_ID) REFERENCES "
                        "CUSTOMERS (ID) ON DELETE CASCADE ON UPDATE RESTRICT")},
        {QStringLiteral("FOREIGN KEY FK_ORDERS_CUSTOMERS ORDERS (CUSTOMER_ID) REFERENCES "
                        "CUSTOMERS (ID) ON DELETE SET NULL ON UPDATE RESTRICT")},
        QStringLiteral("ON DELETE SET NULL\r\n^"), {}));

    cases.push_back(CatalogChange(QStringLiteral("ChangeIndexFields"), {},
                                  [](TDatabaseSchema &Schema) {
                                      // The index keeps its name, so the old one must be dropped
                                      // before the new one is created. The fields are joined by a
                                      // semicolon in the schema and by a comma in the catalog
                                      // line.
                                      Table(Schema, QStringLiteral("CUSTOMERS"))
                                          ->GetIndexDefs()
                                          ->Find(QStringLiteral("IX_CUSTOMERS_NAME"))
                                          ->SetFields(QStringLiteral("NAME;CITY"));
                                  },
                                  {QStringLiteral("INDEX IX_CUSTOMERS_NAME CUSTOMERS (NAME)")},
                                  {QStringLiteral("INDEX IX_CUSTOMERS_NAME CUSTOMERS (NAME,CITY)")},
                                  QStringLiteral("DROP INDEX \"IX_CUSTOMERS_NAME\"\r\n^\r\n"), {}));

    // An index whose fields all sort descending, as the index dialog marks
    // them, is a descending index: Firebird sorts a whole index one way.
    cases.push_back(CatalogChange(
        QStringLiteral("IndexFieldsSortDescending"), {},
        [](TDatabaseSchema &Schema) {
            // NAME is the one field of this index, so listing it makes all of its fields
            // descending, and the direction moves from the field to the CREATE DESCENDING INDEX
            // statement.
            Table(Schema, QStringLiteral("CUSTOMERS"))
                ->GetIndexDefs()
                ->Find(QStringLiteral("IX_CUSTOMERS_NAME"))
                ->SetDescFields(QStringLiteral("NAME"));
        },
        {QStringLiteral("INDEX IX_CUSTOMERS_NAME CUSTOMERS (NAME)")},
        {QStringLiteral("INDEX IX_CUSTOMERS_NAME CUSTOMERS (NAME) DESCENDING")},
        QStringLiteral("CREATE DESCENDING INDEX \"IX_CUSTOMERS_NAME\" ON \"CUSTOMERS\" (\"NAME\")"),
        {}));

    cases.push_back(CatalogChange(
        QStringLiteral("ChangeCheck"), {},
        [](TDatabaseSchema &Schema) {
            // The first constraint of PRODUCTS is CHK_PRODUCTS_PRICE. Its prices in the rows are
            // 1.5 and 12.25, so they also satisfy the stricter condition.
            Table(Schema, QStringLiteral("PRODUCTS"))
                ->GetConstraints()
                ->GetItem(0)
                ->SetCheck(QStringLiteral("PRICE > 0"));
        },
        {QStringLiteral("CHECK CHK_PRODUCTS_PRICE PRODUCTS CHECK (PRICE >= 0)")},
        {QStringLiteral("CHECK CHK_PRODUCTS_PRICE PRODUCTS CHECK (PRICE > 0)")},
        QStringLiteral("ALTER TABLE \"PRODUCTS\" DROP CONSTRAINT \"CHK_PRODUCTS_PRICE\"\r\n^"),
        {}));

    // Views, procedures and triggers hold their whole text: a changed one
    // is dropped and made anew.
    cases.push_back(
        CatalogChange(QStringLiteral("ChangeView"), {},
                      [](TDatabaseSchema &Schema) {
                          // Adds C.CITY after C.NAME in the reference text, so the view goes from
                          // five columns to six and the change can be seen in its catalog line.
                          Table(Schema, QStringLiteral("V_ORDERS"))
                              ->GetDefinition()
                              ->SetText(FirebirdReferenceTexts().View.replace(
                                  QStringLiteral("C.NAME"), QStringLiteral("C.NAME, C.CITY")));
                      },
                      {QStringLiteral("VIEW V_ORDERS (ID,ORDER_DATE,QTY,CODE,NAME)")},
                      {QStringLiteral("VIEW V_ORDERS (ID,ORDER_DATE,QTY,CODE,NAME,CITY)")},
                      QStringLiteral("DROP VIEW \"V_ORDERS\"\r\n^"), {}));

    cases.push_back(
        CatalogChange(QStringLiteral("ChangeProcedure"), {},
                      [](TDatabaseSchema &Schema) {
                          // The first replacement renames the output parameter but also hits the
                          // procedure's own name, since P_ORDER_COUNT contains ORDER_COUNT. The
                          // second turns P_ORDERS_FOUND back, so the procedure keeps its name and
                          // just the result differs.
                          Schema.GetStoredProcs()
                              ->Find(QStringLiteral("P_ORDER_COUNT"))
                              ->GetDefinition()
                              ->SetText(FirebirdReferenceTexts()
                                            .Procedure
                                            .replace(QStringLiteral("ORDER_COUNT"),
                                                     QStringLiteral("ORDERS_FOUND"))
                                            .replace(QStringLiteral("P_ORDERS_FOUND"),
                                                     QStringLiteral("P_ORDER_COUNT")));
                      },
                      {QStringLiteral("PROCEDURE P_ORDER_COUNT (CUSTOMER) RETURNS (ORDER_COUNT)")},
                      {QStringLiteral("PROCEDURE P_ORDER_COUNT (CUSTOMER) RETURNS (ORDERS_FOUND)")},
                      QStringLiteral("DROP PROCEDURE \"P_ORDER_COUNT\"\r\n^"), {}));

    cases.push_back(CatalogChange(QStringLiteral("ChangeTrigger"), {},
                                  [](TDatabaseSchema &Schema) {
                                      // The trigger keeps its name and table; the added update
                                      // event is what moves its type from 1 to 17.
                                      Table(Schema, QStringLiteral("ORDERS"))
                                          ->GetTriggers()
                                          ->Find(QStringLiteral("TRG_ORDERS_NOTE"))
                                          ->SetDefinition(FirebirdReferenceTexts().Trigger.replace(
                                              QStringLiteral("BEFORE INSERT"),
                                              QStringLiteral("BEFORE INSERT OR UPDATE")));
                                  },
                                  {QStringLiteral("TRIGGER TRG_ORDERS_NOTE ORDERS TYPE 1")},
                                  {QStringLiteral("TRIGGER TRG_ORDERS_NOTE ORDERS TYPE 17")},
                                  QStringLiteral("DROP TRIGGER \"TRG_ORDERS_NOTE\"\r\n^"), {}));
    return cases;
}

// The rows the tests start from.
const char *const Rows = R"(
INSERT INTO CUSTOMERS (ID, CODE, NAME, CITY, NOTE) VALUES (1, 'C1', 'Alpha', 'Oslo', 'first')^
INSERT INTO CUSTOMERS (ID, CODE, NAME, CITY, NOTE) VALUES (2, 'C2', 'Beta', NULL, NULL)^
INSERT INTO PRODUCTS (ID, TITLE, PRICE) VALUES (1, 'Pen', 1.5)^
INSERT INTO PRODUCTS (ID, TITLE, PRICE) VALUES (2, 'Ink', 12.25)^
INSERT INTO ORDERS (ID, CUSTOMER_ID, PRODUCT_ID, ORDER_DATE, QTY, NOTE) VALUES (1, 1, 1, '2024-01-15', 3, 'rush')^
INSERT INTO ORDERS (ID, CUSTOMER_ID, PRODUCT_ID, ORDER_DATE, QTY, NOTE) VALUES (2, 2, 2, '2024-02-01', 1, NULL)^
INSERT INTO ORDERS (ID, CUSTOMER_ID, PRODUCT_ID, ORDER_DATE, NOTE) VALUES (3, 1, 2, '2024-03-01', 'late')^
)";

// What the shared harness needs to know about Firebird: the profile, the starting schema and rows,
// how to get a database and which extra checks to make.
class TFirebirdUpdate : public TUpdateEngine
{
public:
    const TDBEngineProfile &Profile() const override { return ::Profile(); }
    void BuildReference(TDatabaseSchema &Schema) const override
    {
        BuildEngineReferenceSchema(Schema, Profile());
    }
    // The argument goes unused: each call makes a new database in a temporary folder of its own,
    // so two of them cannot disturb each other.
    std::unique_ptr<TEngineDatabase> NewDatabase(const QString &) override
    {
        return std::make_unique<TFirebirdUpdateDatabase>();
    }
    // The statements end in a caret, as Run expects. Customers and products come before the orders
    // that reference them. The third order gives no QTY, so its value comes from the column's
    // default at that point.
    void InsertRows(TEngineDatabase &Database) override { Database.Run(QString::fromUtf8(Rows)); }
    QStringList RowTables(TDatabaseSchema &) const override
    {
        // The three tables that Rows fills. A table added to the rows has to be named here as
        // well.
        return {QStringLiteral("CUSTOMERS"), QStringLiteral("PRODUCTS"), QStringLiteral("ORDERS")};
    }
    // Nothing is left to do: the update from the new schema to itself is
    // empty, and the new schema's drop script empties the database.
    TUpdateChecks Checks() const override
    {
        return TUpdateCheck::NothingLeft | TUpdateCheck::DropEmpties;
    }
};

// Empty, as the state of a run lives in the engine object of the test body; the class gives the
// cases a suite to belong to.
class FirebirdProfileUpdate : public ::testing::TestWithParam<TUpdateCase>
{
};

TEST_P(FirebirdProfileUpdate, ChangesTheCatalogAndKeepsTheRows)
{
    // A new engine for each case, so nothing carries over from one change to the next.
    TFirebirdUpdate engine;
    RunUpdateCase(engine, GetParam());
}

// Makes one test per element of ChangeCases, named by UpdateCaseName, so a new case needs no test
// body of its own and can be run alone by its name.
INSTANTIATE_TEST_SUITE_P(FirebirdChanges, FirebirdProfileUpdate, ::testing::ValuesIn(ChangeCases()),
                         UpdateCaseName);

} // namespace
