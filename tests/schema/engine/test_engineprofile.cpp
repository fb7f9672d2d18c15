// Engine profiles: the profile file format, settings, statements and their
// base file, quoting, the type map, name rules and the process-wide registry.
#include "rtl/text/exceptions.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/objects/domain.h"
#include "schema/model/objects/fielddefinition.h"
#include "schema/model/objects/indexdefinition.h"
#include "schema/model/objects/relationship.h"
#include "schema/model/objects/tabledefinition.h"
#include "schema/model/objects/triggerdefinition.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

namespace {

// Exercises engine profiles from small profile texts that the tests write into a temporary folder.
// One group loads a single TDBEngineProfile from such a text and checks what its getters make of
// the sections: settings, statements, quoting, type map and name rules. The other group, on the
// derived fixture, loads the whole folder into the process-wide registry and checks lookup by
// name, reading on demand, error reports and reloading. The registry outlives a test, so the
// derived fixture unregisters what it loaded. Changes to files are made visible by moving their
// modification time into the future.
class EngineProfileTest : public ::testing::Test
{
protected:
    // Replaces a file of the same name, and returns the full path. The text is on disk on return,
    // as the QFile closes when it goes out of scope.
    QString Write(const QString &Name, const QString &Text)
    {
        const QString path = FDir.filePath(Name);
        QFile file(path);
        // An EXPECT, because ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Text.toUtf8());
        return path;
    }

    // Sets the file's modification time Seconds from now.
    static void Touch(const QString &Path, int Seconds)
    {
        // Qt sets a file time only on an open file. A time in the future is needed because a
        // rewrite within the clock's resolution could leave the time as it was.
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(Seconds),
                                     QFileDevice::FileModificationTime));
    }

    // A profile loaded from a file holding Text (not registered: no name).
    std::unique_ptr<TDBEngineProfile> Load(const QString &Text)
    {
        // The file is p.dbp each time, so a second Load in one test overwrites the text of the
        // first.
        auto profile = std::make_unique<TDBEngineProfile>();
        profile->LoadFromFile(Write(QStringLiteral("p.dbp"), Text));
        return profile;
    }

    // EngineLines may hold several settings parted by line breaks, or none for an empty [Engine]
    // section.
    std::unique_ptr<TDBEngineProfile> WithEngine(const QString &EngineLines)
    {
        return Load(QStringLiteral("[Engine]\n") + EngineLines + u'\n');
    }

    // GoogleTest builds a new fixture for each test, so each starts with an empty folder, which is
    // removed at its end.
    QTemporaryDir FDir;
};

// Unregisters, at the end of a test, what it loaded into the registry.
class EngineProfileRegistryTest : public EngineProfileTest
{
protected:
    // Runs before FOwner and the folder of the base class are destroyed, so the registry lets go
    // of the profiles while their owner still exists.
    ~EngineProfileRegistryTest() override { FreeEngineProfiles(&FOwner); }
    // May be called again within a test: the profiles loaded before for FOwner are then replaced,
    // not doubled.
    void LoadFolder() { LoadEngineProfiles(&FOwner, FDir.path()); }
    // Ties the loaded profiles to this test, so that freeing them leaves those of other owners
    // registered.
    TComponent FOwner;
};

} // namespace

// These are the values of a profile that has read no file. With no EncloseNames set, a name with a
// blank in it comes back as it is.
TEST_F(EngineProfileTest, InitialValues)
{
    TDBEngineProfile profile;
    EXPECT_EQ(profile.MaxIdLength(), 1024);
    EXPECT_EQ(profile.QuoteChar(), u'\'');
    EXPECT_EQ(profile.DefaultTerm(), ";");
    EXPECT_EQ(profile.OutputTerm(), ";");
    EXPECT_EQ(profile.CommentChars(), "--;//;/*,*/");
    EXPECT_EQ(profile.CommentFormat(), "-- %s");
    EXPECT_TRUE(profile.GetEngineName().isEmpty());
    EXPECT_EQ(profile.GetStatementCount(), 0);
    EXPECT_FALSE(profile.SupportsReverseEngineering());
    EXPECT_EQ(profile.QuoteIdentifier(QStringLiteral("A B")), "A B");
}

TEST_F(EngineProfileTest, SectionsAreReadByTheFileRules)
{
    // CR, LF and CR LF end lines; names ignore case; the "]" may be missing;
    // only the first section of a name counts; content lines are trimmed and
    // empty lines kept; lines before the first section and unknown sections
    // are ignored.
    const QString text = QStringLiteral("EngineName=Ignored\r\n"
                                        "  [engine]  \r"
                                        "  EngineName=Alpha  \n"
                                        "\n"
                                        "DisplayName=Alpha DB\r\n"
                                        "[Other]\n"
                                        "X=1\n"
                                        "[STATEMENTS\n"
                                        "table.create=CREATE TABLE <Name>\n"
                                        "[FieldTypes]\n"
                                        "INTEGER=ftInteger\n"
                                        "[Engine]\n"
                                        "EngineName=Second\n"
                                        "[Synonyms]\nINT=INTEGER\n"
                                        "[Properties]\nTable.Tablespace=String\n"
                                        "[InfoSchemaSQL]\nTables=SELECT 1\n"
                                        "[InfoSchemaValueMap]\nA=B\n"
                                        "[InfoSchemaFieldMap]\nC=D\n");
    auto profile = Load(text);
    // The later [Engine] section with EngineName=Second adds nothing, and the empty line between
    // the two settings stays as an item of its own.
    EXPECT_EQ(profile->GetEngineProps()->ToStringList(),
              QStringList({"EngineName=Alpha", "", "DisplayName=Alpha DB"}));
    EXPECT_EQ(profile->GetEngineName(), "Alpha");
    EXPECT_EQ(profile->GetDisplayName(), "Alpha DB");
    // The header was "[STATEMENTS", without its bracket and in capitals.
    EXPECT_EQ(profile->GetStatements()->ToStringList(),
              QStringList({"table.create=CREATE TABLE <Name>"}));
    EXPECT_EQ(profile->GetFieldTypeMap()->ToStringList(), QStringList({"INTEGER=ftInteger"}));
    EXPECT_EQ(profile->GetSynonyms()->ToStringList(), QStringList({"INT=INTEGER"}));
    EXPECT_EQ(profile->GetPropDefs()->ToStringList(), QStringList({"Table.Tablespace=String"}));
    EXPECT_EQ(profile->GetInfoSchemaSQL()->ToStringList(), QStringList({"Tables=SELECT 1"}));
    EXPECT_EQ(profile->GetInfoSchemaValueMap()->ToStringList(), QStringList({"A=B"}));
    EXPECT_EQ(profile->GetInfoSchemaFieldMap()->ToStringList(), QStringList({"C=D"}));
    EXPECT_TRUE(profile->SupportsReverseEngineering());

    TStringList target;
    // Put in to show that the target is emptied even when the section does not exist.
    target.Add(QStringLiteral("stale"));
    ReadProfileSection(QStringLiteral("Missing"), text.split(u'\n'), &target);
    EXPECT_EQ(target.Count(), 0);
}

TEST_F(EngineProfileTest, EngineSettings)
{
    // Switches are on for the word "yes" in any letter case. NamedPrimaryKeys=y is therefore off,
    // while SupportsScripts=yEs is on.
    auto profile = WithEngine(QStringLiteral(
        "EngineName=E\nDomains=YES\nTriggers=yes\nIndexNamesUnique=Yes\nNamedPrimaryKeys=y\n"
        "NamesCaseSensitive=no\nSupportsScripts=yEs\nViewObjects=field, index\n"
        "DateFormat=yyyy-mm-dd\nDateConvert=CAST(%s AS DATE)\nDisabledMessages=W1,W2\n"
        "TopLevelObjects=Table, View,\"Stored Proc\"\nCustomObjects=Package\n"
        "LiteralPrefixes=N,X\nMaxIdLength=31\nPrimaryKeyNotNull=No\nRenamesKeyColumns=No"));
    EXPECT_TRUE(profile->Domains());
    EXPECT_TRUE(profile->Triggers());
    EXPECT_TRUE(profile->IndexNamesUnique());
    EXPECT_FALSE(profile->NamedPrimaryKeys());
    EXPECT_FALSE(profile->NamesCaseSensitive());
    EXPECT_TRUE(profile->SupportsScripts());
    EXPECT_FALSE(profile->PrimaryKeyNotNull());
    EXPECT_FALSE(profile->RenamesKeyColumns());
    // This one setting comes back in capitals; DateFormat and the others below keep their letters.
    EXPECT_EQ(profile->ViewObjects(), "FIELD, INDEX");
    EXPECT_EQ(profile->DateFormat(), "yyyy-mm-dd");
    EXPECT_EQ(profile->DateConvert(), "CAST(%s AS DATE)");
    EXPECT_EQ(profile->DisabledMessages(), "W1,W2");
    // The quotes keep "Stored Proc" together, as a blank would otherwise part it into two items.
    EXPECT_EQ(profile->TopLevelObjects(), QStringList({"Table", "View", "Stored Proc"}));
    EXPECT_EQ(profile->CustomObjects(), QStringList({"Package"}));
    EXPECT_EQ(profile->EngineList(QStringLiteral("literalprefixes")), QStringList({"N", "X"}));
    EXPECT_EQ(profile->MaxIdLength(), 31);
    // No DisplayName is given, so the engine name stands in for it.
    EXPECT_EQ(profile->GetDisplayName(), "E");
    EXPECT_TRUE(profile->IsTopLevelObject(QStringLiteral("stored proc")));
    EXPECT_FALSE(profile->IsTopLevelObject(QStringLiteral("Domain")));
}

TEST_F(EngineProfileTest, IdentifierCaseFoldsUnquotedNames)
{
    struct TCase
    {
        const char *Lines;
        TIdentifierCase Case;
        const char *Folded;
    };
    // The setting's value is read in any letter case, and a profile without the setting leaves
    // names as they are, just as "none" does.
    const TCase cases[] = {{"IdentifierCase=upper", TIdentifierCase::Upper, "ORDER_LINES"},
                           {"IdentifierCase=Lower", TIdentifierCase::Lower, "order_lines"},
                           {"IdentifierCase=none", TIdentifierCase::None, "Order_Lines"},
                           {"", TIdentifierCase::None, "Order_Lines"}};
    for (const TCase &c : cases) {
        auto profile = WithEngine(QString::fromUtf8(c.Lines));
        EXPECT_EQ(profile->IdentifierCase(), c.Case) << c.Lines;
        EXPECT_EQ(profile->FoldIdentifier(QStringLiteral("Order_Lines")),
                  QString::fromUtf8(c.Folded))
            << c.Lines;
    }
}

TEST_F(EngineProfileTest, CommaListsFollowTheCommaTextRule)
{
    auto profile = WithEngine(
        QStringLiteral("NamePatterns=a b,\"c, \"\"d\"\"\",,e,\nCustomObjects=  x  ,  y"));
    // Blanks part items as commas do, so "a b" gives two. The quoted item keeps its comma, and its
    // doubled quotes become single ones. Nothing between two commas is an empty item, and so is
    // the end after the last comma, which makes six in all.
    EXPECT_EQ(profile->NamePatterns(), QStringList({"a", "b", "c, \"d\"", "", "e", ""}));
    // Blanks around a comma add no empty items.
    EXPECT_EQ(profile->CustomObjects(), QStringList({"x", "y"}));
}

TEST_F(EngineProfileTest, EmptySettingsTakeTheirDefaults)
{
    struct TCase
    {
        const char *Lines;
        const char *DefaultTerm, *OutputTerm, *CommentChars, *CommentFormat;
        QChar QuoteChar;
        int MaxIdLength;
    };
    // An empty OutputTerm falls back to DefaultTerm, not straight to ";": with DefaultTerm set to
    // ^ both give ^. Values are trimmed, as " GO " shows, QuoteChar takes just the first character
    // of its value, and a MaxIdLength that is no number gives 1024.
    const TCase cases[] = {
        {"DefaultTerm=\nOutputTerm=\nCommentChars=\nCommentFormat=\nQuoteChar=", ";", ";",
         "--;//;/*,*/", "-- %s", u'\'', 1024},
        {"DefaultTerm= ^ \nOutputTerm=", "^", "^", "--;//;/*,*/", "-- %s", u'\'', 1024},
        {"OutputTerm= GO \nCommentChars= # \nCommentFormat=/* %s */\nQuoteChar=\"x", ";", "GO", "#",
         "/* %s */", u'"', 1024},
        {"MaxIdLength=abc", ";", ";", "--;//;/*,*/", "-- %s", u'\'', 1024},
        {"MaxIdLength=63", ";", ";", "--;//;/*,*/", "-- %s", u'\'', 63},
    };
    for (const TCase &c : cases) {
        // Adds the settings of the current row to any failure message, since the checks below are
        // the same for all rows.
        SCOPED_TRACE(c.Lines);
        auto profile = WithEngine(QString::fromUtf8(c.Lines));
        EXPECT_EQ(profile->DefaultTerm(), c.DefaultTerm);
        EXPECT_EQ(profile->OutputTerm(), c.OutputTerm);
        EXPECT_EQ(profile->CommentChars(), c.CommentChars);
        EXPECT_EQ(profile->CommentFormat(), c.CommentFormat);
        EXPECT_EQ(profile->QuoteChar(), c.QuoteChar);
        EXPECT_EQ(profile->MaxIdLength(), c.MaxIdLength);
    }
}

TEST_F(EngineProfileTest, EmptyQuoteCharKeepsTheCurrentOne)
{
    TDBEngineProfile profile;
    profile.GetEngineProps()->Add(QStringLiteral("QuoteChar=\""));
    EXPECT_EQ(profile.QuoteChar(), u'"');
    // Emptying the setting does not bring back the apostrophe of a new profile: the character read
    // last stays in force.
    profile.GetEngineProps()->SetValue(QStringLiteral("QuoteChar"), QString());
    EXPECT_EQ(profile.QuoteChar(), u'"');
    // Each quote inside the text is doubled and one is put at either end, so say "hi" becomes "say
    // ""hi""".
    EXPECT_EQ(profile.QuoteString(QStringLiteral("say \"hi\"")), "\"say \"\"hi\"\"\"");
}

TEST_F(EngineProfileTest, QuoteIdentifier)
{
    struct TCase
    {
        const char *EngineLines;
        bool Enclose;
        const char *Name, *Expected;
    };
    // The first character of EncloseNames opens a name and the second closes it; a single
    // character does both, and a third is ignored. IdSpaces=no turns blanks into underscores even
    // when nothing encloses the name. In the last row "a ]b" first becomes "a_]b", then its
    // closing bracket is doubled, giving "[a_]]b]". With Enclose false nothing is doubled, as
    // there is no closing character to confuse it with.
    const TCase cases[] = {
        {"EncloseNames=\"", true, "Order", "\"Order\""},
        {"EncloseNames=[]x", true, "Order", "[Order]"},
        {"EncloseNames=[]", false, "Order", "Order"},
        {"EncloseNames=", true, "Order", "Order"},
        {"EncloseNames=[]\nIdSpaces=NO", true, "Order Items", "[Order_Items]"},
        {"EncloseNames=[]\nIdSpaces=yes", true, "Order Items", "[Order Items]"},
        {"IdSpaces=no", true, "Order Items", "Order_Items"},
        // The closing character inside a name is doubled.
        {"EncloseNames=\"", true, "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"EncloseNames=[]", true, "a]b[c", "[a]]b[c]"},
        {"EncloseNames=[]", false, "a]b", "a]b"},
        {"EncloseNames=[]\nIdSpaces=NO", true, "a ]b", "[a_]]b]"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.EngineLines);
        auto profile = WithEngine(QString::fromUtf8(c.EngineLines));
        EXPECT_EQ(profile->QuoteIdentifier(QString::fromUtf8(c.Name), c.Enclose), c.Expected);
    }
    // A long name is quoted whole.
    const QString longName = QString(300, u'n') + u']';
    EXPECT_EQ(WithEngine(QStringLiteral("EncloseNames=[]"))->QuoteIdentifier(longName, true),
              u'[' + QString(300, u'n') + QStringLiteral("]]]"));
}

TEST_F(EngineProfileTest, QuoteFieldList)
{
    struct TCase
    {
        const char *EngineLines;
        bool Enclose;
        const char *List, *Expected;
    };
    // The list comes in with semicolons and goes out with commas. Blanks are trimmed at the ends
    // of the whole list but not around an item, so "A B; C" gives "[A B],[ C]". IdSpaces=no has no
    // effect here, unlike in QuoteIdentifier.
    const TCase cases[] = {
        {"", true, "  A;B  ", "A,B"},
        {"EncloseNames=[]", true, "A;B", "[A],[B]"},
        {"EncloseNames=[]", false, " A;B ", "A,B"},
        {"EncloseNames=[]", true, "   ", ""},
        {"EncloseNames=[]\nIdSpaces=no", true, "A B; C", "[A B],[ C]"},
        {"EncloseNames=\"", true, "X\"Y;Z", "\"X\"\"Y\",\"Z\""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.List);
        auto profile = WithEngine(QString::fromUtf8(c.EngineLines));
        EXPECT_EQ(profile->QuoteFieldList(QString::fromUtf8(c.List), c.Enclose), c.Expected);
    }
}

TEST_F(EngineProfileTest, StatementsWithoutBase)
{
    // Holds the awkward cases together: a name given twice, a name that starts with ";", a line
    // without "=", and templates with nested groups, escapes and unbalanced brackets.
    auto profile = Load(
        QStringLiteral("[Statements]\n"
                       "table.create=CREATE TABLE <Name> (<*field|,>)\n"
                       ";comment=COMMENT ON <Name>\n"
                       "no name line\n"
                       "table.create=SECOND\n"
                       "index.drop=DROP INDEX <indexname>[ CASCADE]{ A1B|<X>|C_D}\\<Esc\\>] TAIL\n"
                       "view.drop=[ PURGE|RESTRICT] NEVER\n"));
    // Six lines were given, and the one without "=" is dropped. The repeated table.create and the
    // ";comment" line are counted.
    ASSERT_EQ(profile->GetStatementCount(), 5);
    EXPECT_EQ(profile->GetStatement(1).Name, ";comment");
    const TEngineStatement *create = profile->FindStatement(QStringLiteral("TABLE.CREATE"));
    // Asserted, as the pointer is followed on the next line; a name that is not there gives null.
    ASSERT_NE(create, nullptr);
    // Of two statements with one name the first is found, but the words of the second still count
    // as keywords: SECOND is in the list below.
    EXPECT_EQ(create->Template, "CREATE TABLE <Name> (<*field|,>)");
    EXPECT_EQ(profile->FindStatement(QStringLiteral("table.drop")), nullptr);
    // Words of literal texts, groups and alternatives; never variable names
    // nor what follows a stray "]" at the top level ("|" ends a group, so
    // "[ PURGE|RESTRICT]" is a group, a text and a stray "]"); digits end
    // words.
    EXPECT_EQ(profile->GetKeywords()->ToStringList(),
              QStringList({"A", "B", "C_D", "CASCADE", "COMMENT", "CREATE", "DROP", "Esc", "INDEX",
                           "ON", "PURGE", "RESTRICT", "SECOND", "TABLE"}));
}

TEST_F(EngineProfileTest, StatementsLaidOverTheBase)
{
    // Write returns the path, which is not needed: the profile finds its base by the plain file
    // name, in its own folder.
    Write(QStringLiteral("base.dbp"),
          QStringLiteral("[Statements]\ntable.create=BASE CREATE\ntable.drop=DROP TABLE <Name>\n"
                         "FUNCTION.TEMPLATE=CREATE FUNCTION\nview.create=BASE VIEW\n"));
    // The four lines cover what a profile can do to its base: replace a statement, remove one by
    // leaving it empty, hold a commented line, and add a new one.
    auto profile = Load(QStringLiteral("[Engine]\nUses= base.dbp \n[Statements]\n"
                                       "table.create=OWN CREATE\ntable.drop=\n"
                                       ";view.create=COMMENTED\n\nsequence.create=NEXT\n"));
    // The base list is kept as read, with four entries, even though table.drop is removed from the
    // combined statements.
    EXPECT_EQ(profile->GetBaseStatements()->Count(), 4);
    QStringList names;
    for (int i = 0; i < profile->GetStatementCount(); ++i)
        names.append(profile->GetStatement(i).Name + u'=' + profile->GetStatement(i).Template);
    // The base sets the order. table.create keeps its place with the new text, table.drop is gone,
    // view.create is untouched by the line that starts with ";", and sequence.create, unknown to
    // the base, comes last.
    EXPECT_EQ(names, QStringList({"table.create=OWN CREATE", "FUNCTION.TEMPLATE=CREATE FUNCTION",
                                  "view.create=BASE VIEW", "sequence.create=NEXT"}));
    EXPECT_FALSE(profile->GetKeywords()->IndexOf(QStringLiteral("COMMENTED")) >= 0);
    // Only the profile's own statements count for the function template.
    EXPECT_FALSE(profile->SupportsFunctionTemplate());
    // Overwrites p.dbp, which the first profile has already read.
    auto own = Load(QStringLiteral("[Statements]\nfunction.template=CREATE FUNCTION <Name>\n"));
    EXPECT_TRUE(own->SupportsFunctionTemplate());
}

TEST_F(EngineProfileTest, MissingBaseIsNoError)
{
    // The base named here does not exist. Loading goes on with an empty base, and the profile's
    // own statement is still counted.
    auto profile = Load(QStringLiteral("[Engine]\nUses=missing.dbp\n[Statements]\na=A<!>\n"));
    EXPECT_EQ(profile->GetBaseStatements()->Count(), 0);
    EXPECT_EQ(profile->GetStatementCount(), 1);
}

TEST_F(EngineProfileTest, ListChangesRebuildStatementsAndSettings)
{
    auto profile = Load(QStringLiteral("[Statements]\na=ALPHA\n"));
    EXPECT_EQ(profile->GetKeywords()->ToStringList(), QStringList({"ALPHA"}));
    // The list is changed through its getter, with no call to tell the profile. The statement
    // count and keywords have to follow on their own, and so does the quoting after the settings
    // change below.
    profile->GetStatements()->Add(QStringLiteral("b=BETA"));
    EXPECT_EQ(profile->GetStatementCount(), 2);
    EXPECT_EQ(profile->GetKeywords()->ToStringList(), QStringList({"ALPHA", "BETA"}));
    profile->GetEngineProps()->Add(QStringLiteral("EncloseNames=`"));
    EXPECT_EQ(profile->QuoteIdentifier(QStringLiteral("x")), "`x`");
}

TEST_F(EngineProfileTest, LoadingAMissingFileRaisesTheOpenError)
{
    TDBEngineProfile profile;
    EXPECT_THROW(profile.LoadFromFile(FDir.filePath(QStringLiteral("none.dbp"))), EFOpenError);
    profile.CheckReload(); // no file name: nothing happens
}

TEST_F(EngineProfileTest, PropertyDefinitions)
{
    auto profile = Load(QStringLiteral("[Properties]\nTable.Tablespace=String\n"
                                       "table.Engine=Enum(InnoDB,MyISAM)\nField.Collate=String\n"
                                       "Tables.Wrong=String\nTable.NoValue\n"));
    TStringList names;
    profile->GetPropertyNames(QStringLiteral("TABLE"), &names);
    // The part before the dot must be the whole object name in any letter case, so "Tables.Wrong"
    // does not belong to Table. "Table.NoValue" has no "=" and is left out; the others keep the
    // file's order.
    EXPECT_EQ(names.ToStringList(), QStringList({"Tablespace", "Engine"}));
    // Both names are matched in any letter case, and the definition comes back as it was written.
    EXPECT_EQ(profile->GetPropertyDef(QStringLiteral("TABLE"), QStringLiteral("engine")),
              "Enum(InnoDB,MyISAM)");
    EXPECT_TRUE(
        profile->GetPropertyDef(QStringLiteral("View"), QStringLiteral("Engine")).isEmpty());
}

TEST_F(EngineProfileTest, TypeMap)
{
    auto profile = Load(QStringLiteral("[FieldTypes]\nINTEGER=ftInteger\nVARCHAR=ftString\n"
                                       "CHAR=ftString\nBLOB=ftUnknown\n XML =  \nno type line\n"
                                       "[Synonyms]\nINT=INTEGER\nTEXT=CLOB\n"));
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("integer")), "ftInteger");
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("INT")), "ftInteger");
    // The synonym leads to CLOB, which the map does not have, so the answer is the same as for a
    // type nobody has named.
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("TEXT")), "ftUnknown");
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("NUMBER")), "ftUnknown");
    // VARCHAR and CHAR both map to ftString; the first in the file is the one chosen, so the order
    // of the section matters.
    EXPECT_EQ(profile->FieldTypeToSQLType(QStringLiteral("FTSTRING")), "VARCHAR");
    EXPECT_TRUE(profile->FieldTypeToSQLType(QStringLiteral("ftDate")).isEmpty());
    EXPECT_TRUE(profile->IsSQLTypeSupported(QStringLiteral("Char")));
    // Being listed is not enough: a type mapped to ftUnknown is not supported.
    EXPECT_FALSE(profile->IsSQLTypeSupported(QStringLiteral("BLOB")));
    // Synonyms are not followed here, although SQLTypeToFieldType resolves INT.
    EXPECT_FALSE(profile->IsSQLTypeSupported(QStringLiteral("INT")));
    EXPECT_FALSE(profile->IsSQLTypeSupported(QStringLiteral(" XML ")));

    TStringList list;
    list.Add(QStringLiteral("stale"));
    profile->GetSQLFieldTypes(&list, false);
    // The unfiltered list has an entry for each line, trimmed, and an empty one for the line
    // without "=". With the filter on, the three types that have a known data type remain. Both
    // calls empty the list first, so "stale" is gone.
    EXPECT_EQ(list.ToStringList(), QStringList({"INTEGER", "VARCHAR", "CHAR", "BLOB", "XML", ""}));
    profile->GetSQLFieldTypes(&list, true);
    EXPECT_EQ(list.ToStringList(), QStringList({"INTEGER", "VARCHAR", "CHAR"}));
}

// The answers follow the map and the synonyms as they are changed, in any case
// of the type's letters.
TEST_F(EngineProfileTest, TypeMapAnswersFollowChangedLists)
{
    auto profile = Load(QStringLiteral("[FieldTypes]\nINTEGER=ftInteger\nÄTYPE=ftString\n"
                                       "[Synonyms]\nINT=INTEGER\n"));
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("Int")), "ftInteger");
    // Letter case is ignored beyond ASCII as well: ä finds the entry written with Ä.
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("ätype")), "ftString");
    // The type was asked for just before, so an answer remembered from then would now be out of
    // date. The synonym INT has to follow the same change.
    profile->GetFieldTypeMap()->SetValue(QStringLiteral("INTEGER"), QStringLiteral("ftSmallint"));
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("integer")), "ftSmallint");
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("INT")), "ftSmallint");
    // Points INT at another entry, so the answer goes from ftSmallint to ftString.
    profile->GetSynonyms()->SetValue(QStringLiteral("INT"), QStringLiteral("ÄTYPE"));
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("int")), "ftString");
    profile->GetFieldTypeMap()->Clear();
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("INTEGER")), "ftUnknown");
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("ÄTYPE")), "ftUnknown");
}

TEST_F(EngineProfileTest, SchemaFieldTypes)
{
    auto profile = Load(QStringLiteral("[FieldTypes]\nINTEGER=ftInteger\nVARCHAR=ftString\n"
                                       "XMLTYPE=ftUnknown\n[Synonyms]\nINT4=INTEGER\n"));
    TDatabaseSchema schema;
    TTableDefinition *table = schema.GetTableDefs()->Add();
    table->SetName(QStringLiteral("T"));
    // Sets the data type and the SQL type separately, so that a field can be given two that do not
    // belong together.
    auto addField = [&](const char *Name, TFieldDataType Type, const char *SQLType) {
        TFieldDefinition *field = table->GetFieldDefs()->Add();
        field->SetName(QString::fromUtf8(Name));
        field->SetDataType(Type);
        field->SetSQLFieldType(QString::fromUtf8(SQLType));
        return field;
    };
    // The five fields are the cases to be told apart: no SQL type but a mapped data type, neither
    // of the two, a synonym, a type listed as ftUnknown, and an SQL type that the profile does not
    // have with a data type it cannot map.
    TFieldDefinition *untyped = addField("A", ftInteger, "");
    TFieldDefinition *unmapped = addField("B", ftDate, "");
    TFieldDefinition *synonym = addField("C", ftInteger, "INT4");
    TFieldDefinition *byDataType = addField("D", ftString, "XMLTYPE");
    TFieldDefinition *kept = addField("E", ftDate, "NUMBER");
    TDomain *domain = schema.GetDomains()->Add();
    domain->SetName(QStringLiteral("DNAME"));
    domain->SetDataType(ftString);

    EXPECT_TRUE(profile->HasUnsupportedTypes(&schema));
    // Fills in missing SQL types from the data type. A becomes INTEGER and the domain VARCHAR,
    // while B stays empty because nothing maps to ftDate.
    profile->UpdateSQLFieldTypes(&schema);
    EXPECT_EQ(untyped->GetSQLFieldType(), "INTEGER");
    EXPECT_TRUE(unmapped->GetSQLFieldType().isEmpty());
    EXPECT_EQ(domain->GetSQLFieldType(), "VARCHAR");

    // A synonym is replaced by its type, so INT4 becomes INTEGER. Failing that the data type
    // decides, so XMLTYPE on a string field becomes VARCHAR. NUMBER on a date field has neither
    // and is kept, which is why unsupported types are still reported afterwards.
    profile->ConvertUnsupportedTypes(&schema);
    EXPECT_EQ(synonym->GetSQLFieldType(), "INTEGER");
    EXPECT_EQ(byDataType->GetSQLFieldType(), "VARCHAR");
    EXPECT_EQ(kept->GetSQLFieldType(), "NUMBER");
    EXPECT_TRUE(profile->HasUnsupportedTypes(&schema));
    kept->SetSQLFieldType(QStringLiteral("INTEGER"));
    // Field B still has no SQL type at all, and that does not count as unsupported.
    EXPECT_FALSE(profile->HasUnsupportedTypes(&schema));
    // Domains are looked at as well as fields.
    domain->SetSQLFieldType(QStringLiteral("XMLTYPE"));
    EXPECT_TRUE(profile->HasUnsupportedTypes(&schema));
}

TEST_F(EngineProfileTest, NameRules)
{
    // In a pattern "*" stands for any run of characters, "?" for exactly one, and brackets for one
    // out of a set, or one outside it after "!". A name that matches is refused.
    auto profile = WithEngine(QStringLiteral(
        "NamePatterns=RDB$*,tmp_?,[0-9]*,X[!a-c]Y\nMaxIdLength=5\nIdentifiers=Domain,Generator\n"
        "ViewObjects=field;Relation"));
    struct TCase
    {
        const char *Name;
        bool Allowed;
    };
    // TMP_1 matches "tmp_?" but TMP_12 has one character too many. XdY matches because d is
    // outside a-c, and XbY does not. The empty name matches no pattern, so it is allowed.
    const TCase names[] = {{"RDB$FIELDS", false}, {"rdb$x", false},  {"TMP_1", false},
                           {"TMP_12", true},      {"9LIVES", false}, {"NINE", true},
                           {"XdY", false},        {"XbY", true},     {"", true}};
    for (const TCase &c : names)
        EXPECT_EQ(profile->IsNameAllowed(QString::fromUtf8(c.Name)), c.Allowed) << c.Name;
    EXPECT_TRUE(WithEngine(QString())->IsNameAllowed(QStringLiteral("RDB$X")));

    // Five characters are exactly the limit and pass; the sixth raises the error below.
    EXPECT_EQ(profile->CheckIdentifierLength(QStringLiteral("ABCDE")), "ABCDE");
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try {
        profile->CheckIdentifierLength(QStringLiteral("ABCDEF"));
        FAIL() << "no error raised";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Identifier is too long: \"ABCDEF\"");
    }

    // "domain" and "GENERATOR" are in the profile's Identifiers setting, in other letter case. The
    // remaining names are not, so they have to be recognized without it.
    for (const char *name : {"Name", "tablename", "KeyFields", "RelationshipName", "domain",
                             "GENERATOR", "AddForeignKeyField"})
        EXPECT_TRUE(profile->IsIdentifierVariable(QString::fromUtf8(name))) << name;
    for (const char *name : {"", "Size", "Description"})
        EXPECT_FALSE(profile->IsIdentifierVariable(QString::fromUtf8(name))) << name;

    // Collections are told apart by their meta-object, so no instance is needed. The setting names
    // single items, such as "field" for the field collection, and accepts a semicolon between
    // them.
    EXPECT_TRUE(profile->IsViewItemSupported(&TFieldDefinitions::staticMetaObject));
    EXPECT_TRUE(profile->IsViewItemSupported(&TRelations::staticMetaObject));
    EXPECT_FALSE(profile->IsViewItemSupported(&TIndexDefinitions::staticMetaObject));
    EXPECT_FALSE(profile->IsViewItemSupported(&TTriggerDefinitions::staticMetaObject));
    EXPECT_FALSE(profile->IsViewItemSupported(&TTableConstraints::staticMetaObject));
    EXPECT_FALSE(profile->IsViewItemSupported(&TDomains::staticMetaObject));
    // The word for table constraints is "check".
    auto all = WithEngine(QStringLiteral("ViewObjects=index,trigger,check"));
    EXPECT_TRUE(all->IsViewItemSupported(&TIndexDefinitions::staticMetaObject));
    EXPECT_TRUE(all->IsViewItemSupported(&TTriggerDefinitions::staticMetaObject));
    EXPECT_TRUE(all->IsViewItemSupported(&TTableConstraints::staticMetaObject));
}

// The engine name a folder's listing reads from the start of a file is the
// one the whole profile gives, whatever the file's encoding and line breaks.
TEST_F(EngineProfileTest, TheListedEngineNameIsTheLoadedProfiles)
{
    // Bytes are given raw, since the encoding is part of the case. A lone E4 is not valid UTF-8
    // and is read as a Windows character, so it gives the same name as the UTF-8 pair C3 A4. The
    // UTF-16 case has a two-byte mark followed by 24 characters of two bytes each: 9 for the
    // header line and 15 for the name line, line breaks included.
    const struct
    {
        const char *Case;
        QByteArray Bytes;
        QString Name;
    } cases[] = {
        {"plain", "[Engine]\nEngineName=Alpha\n[Statements]\nx=caf\xC3\xA9\n", "Alpha"},
        {"CR LF and CR", "; a\r\n[Engine]\r\nEngineName=Beta\r[Types]\rx=y", "Beta"},
        {"at the end", "[Other]\nEngineName=No\n[Engine]\nDisplayName=D\nEngineName=Gamma",
         "Gamma"},
        {"blanks and case", " \t[engine\n\x01 EngineName=Delta \n [Next] \n", "Delta"},
        {"UTF-8 mark", "\xEF\xBB\xBF[Engine]\nEngineName=Epsilon\n", "Epsilon"},
        {"UTF-8 name", "[Engine]\nEngineName=B\xC3\xA4se\n[S]\nx=\xC3\xA9\n", QString::fromUtf8("B\xC3\xA4se")},
        {"Windows name", "[Engine]\nEngineName=B\xE4se\n[S]\n", QString::fromUtf8("B\xC3\xA4se")},
        {"Windows text elsewhere", "; \x80 \xE4\n[Engine]\nEngineName=Zeta\n[S]\nx=\xE9\n",
         "Zeta"},
        {"UTF-16", QByteArray("\xFF\xFE", 2) +
                       QByteArray(reinterpret_cast<const char *>(u"[Engine]\nEngineName=Eta\n"),
                                  24 * 2),
         "Eta"},
        {"first section", "[Engine]\nEngineName=Theta\n[Engine]\nEngineName=Iota\n", "Theta"},
        {"none", "[Statements]\nEngineName=Kappa\n", ""},
    };
    for (const auto &c : cases) {
        const QString path = FDir.filePath(QStringLiteral("p.dbp"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Bytes);
        // Closed before reading, so that the buffered bytes have reached the file.
        file.close();
        TDBEngineProfile loaded;
        loaded.LoadFromFile(path);
        // The quick reader and the full load are each held against the expected name, not just
        // against each other, so an error common to both shows as well.
        EXPECT_EQ(ReadProfileEngineName(path), c.Name) << c.Case;
        EXPECT_EQ(loaded.GetEngineName(), c.Name) << c.Case;
    }
}

TEST_F(EngineProfileRegistryTest, ProfilesAreFoundByEngineName)
{
    // Two files claim one engine name, one has no name, one has another extension, and one entry
    // is a folder. Just the first of the two may answer for the name, and none of the rest may
    // raise an error.
    Write(QStringLiteral("a.dbp"),
          QStringLiteral("[Engine]\nEngineName=ProfTestDup\nDisplayName=First\n"));
    Write(QStringLiteral("b.dbp"),
          QStringLiteral("[Engine]\nEngineName=ProfTestDup\nDisplayName=Second\n"));
    Write(QStringLiteral("c.dbp"), QStringLiteral("[Engine]\nDisplayName=Nameless\n"));
    Write(QStringLiteral("d.txt"), QStringLiteral("[Engine]\nEngineName=ProfTestTxt\n"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("e.dbp")));
    LoadFolder();
    EXPECT_TRUE(LastLoadErrors().isEmpty());

    const TEngineProfilePtr found = FindEngineProfile(QStringLiteral("proftestdup"));
    ASSERT_TRUE(found);
    // Files are taken in the order of their names, so a.dbp wins over b.dbp.
    EXPECT_EQ(found->GetDisplayName(), "First");
    EXPECT_EQ(found->ProfileFileName(), FDir.path() + QStringLiteral("/a.dbp"));
    EXPECT_FALSE(FindEngineProfile(QStringLiteral("ProfTestTxt")));
    EXPECT_FALSE(FindEngineProfile(QStringLiteral("Nameless")));
    EXPECT_FALSE(FindEngineProfile(QString()));

    TStringList names;
    // Entries are searched for rather than the whole list compared, since the registry belongs to
    // the process and may hold other profiles.
    GetEngineProfileNames(&names, true);
    const int first = names.IndexOf(QStringLiteral("First"));
    ASSERT_GE(first, 0);
    // The object kept beside the display name is the registered profile itself.
    EXPECT_EQ(names.Objects(first), found.get());
    EXPECT_EQ(names.IndexOf(QStringLiteral("Nameless")), -1);
    GetEngineProfileNames(&names, false);
    EXPECT_GE(names.IndexOf(QStringLiteral("ProfTestDup")), 0);

    // Loading again for the same owner replaces the profiles; a holder keeps
    // the old one.
    Write(QStringLiteral("a.dbp"), QStringLiteral("[Engine]\nEngineName=ProfTestOther\n"));
    LoadFolder();
    // a.dbp now has another engine name, so b.dbp, hidden until here, answers for the old one.
    EXPECT_EQ(FindEngineProfile(QStringLiteral("ProfTestDup"))->GetDisplayName(), "Second");
    // The shared pointer keeps the replaced profile alive with its old content.
    EXPECT_EQ(found->GetDisplayName(), "First");
    FreeEngineProfiles(&FOwner);
    EXPECT_FALSE(FindEngineProfile(QStringLiteral("ProfTestDup")));
}

// Loading a folder reads a profile only when a script or a list first asks
// for it: what its file holds then is what the profile holds.
TEST_F(EngineProfileRegistryTest, AProfileIsReadWhenFirstAskedFor)
{
    Write(QStringLiteral("a.dbp"), QStringLiteral("[Engine]\nEngineName=ProfTestLazyA\n"));
    const QString later = QStringLiteral("[Engine]\nEngineName=ProfTestLazyB\nDisplayName=%1\n"
                                         "[Statements]\ntable.create=%2\n");
    Write(QStringLiteral("b.dbp"), later.arg(QStringLiteral("Before"), QStringLiteral("A")));
    LoadFolder();
    // Asking for the first name must not read b.dbp, which is rewritten next.
    const TEngineProfilePtr first = FindEngineProfile(QStringLiteral("ProfTestLazyA"));
    ASSERT_TRUE(first);
    Write(QStringLiteral("b.dbp"), later.arg(QStringLiteral("After"), QStringLiteral("B")));
    const TEngineProfilePtr second = FindEngineProfile(QStringLiteral("ProfTestLazyB"));
    ASSERT_TRUE(second);
    // "Before" was in the file when the folder was loaded, so "After" shows that the file was not
    // read until this lookup.
    EXPECT_EQ(second->GetDisplayName(), "After");
    EXPECT_EQ(second->FindStatement(QStringLiteral("table.create"))->Template, "B");
    // Read once: the same profile is handed out again.
    EXPECT_EQ(FindEngineProfile(QStringLiteral("ProfTestLazyA")), first);
    EXPECT_EQ(FindEngineProfile(QStringLiteral("ProfTestLazyB")), second);

    // The list of profiles reads those not asked for yet, in folder order.
    Write(QStringLiteral("c.dbp"), QStringLiteral("[Engine]\nEngineName=ProfTestLazyC\n"));
    // A new load forgets what was read, so all three files are unread again when c.dbp is
    // rewritten.
    LoadFolder();
    Write(QStringLiteral("c.dbp"),
          QStringLiteral("[Engine]\nEngineName=ProfTestLazyC\nDisplayName=Listed\n"));
    TStringList names;
    GetEngineProfileNames(&names, true);
    // This profile has no display name and is listed under its engine name.
    const int a = names.IndexOf(QStringLiteral("ProfTestLazyA"));
    const int b = names.IndexOf(QStringLiteral("After"));
    const int c = names.IndexOf(QStringLiteral("Listed"));
    ASSERT_GE(a, 0);
    // Adjacent positions show that the listing follows the folder, a, b, c, whatever was asked for
    // first.
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
}

TEST_F(EngineProfileRegistryTest, GetEngineProfileRaisesForAnUnknownName)
{
    try {
        // Unlike FindEngineProfile, which returns an empty pointer, this raises for a name nobody
        // has registered.
        GetEngineProfile(QStringLiteral("NoSuchEngine"));
        FAIL() << "no error raised";
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), "Database engine profile not found: NoSuchEngine");
    }
}

TEST_F(EngineProfileRegistryTest, FilesThatFailToLoadAreReportedAndSkipped)
{
    Write(QStringLiteral("good.dbp"), QStringLiteral("[Engine]\nEngineName=ProfTestGood\n"));
    const QString dangling = FDir.filePath(QStringLiteral("bad.dbp"));
    // A link to a file that does not exist is seen in the folder listing but cannot be opened.
    ASSERT_TRUE(QFile::link(FDir.filePath(QStringLiteral("gone")), dangling));
    LoadFolder();
    EXPECT_TRUE(FindEngineProfile(QStringLiteral("ProfTestGood")));
    const QStringList errors = LastLoadErrors();
    ASSERT_EQ(errors.size(), 1);
    // An error begins with the path of the file it belongs to, so the user can tell which one was
    // skipped.
    EXPECT_TRUE(errors.first().startsWith(dangling + QStringLiteral(": ")))
        << errors.first().toStdString();
}

// Profiles are regular files of a bounded size, and a base profile is a file
// beside its profile: devices, pipes and paths out of the folder are refused
// with an error instead of blocking or reading without end.
TEST_F(EngineProfileRegistryTest, OnlyRegularFilesInTheFolderAreRead)
{
    Write(QStringLiteral("good.dbp"), QStringLiteral("[Engine]\nEngineName=ProfTestGood\n"));
    const QString fifo = FDir.filePath(QStringLiteral("pipe.dbp"));
    // Opening a pipe for reading waits for a writer, and none comes, so a profile reader that
    // merely opened it would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = FDir.filePath(QStringLiteral("zero.dbp"));
    // This link ends at a device that never runs out of data, so the kind of file must be judged
    // by the link's target.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    QFile large(FDir.filePath(QStringLiteral("large.dbp")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the limit. Resizing sets the length without writing 16 MB of content.
    ASSERT_TRUE(large.resize(MaxProfileFileSize + 1));
    large.close();
    // The hash gives each bad path a file name of its own. All four share one engine name, so a
    // single lookup shows that none of them was registered.
    for (const char *uses : {"../../dev/zero", "/dev/zero", "sub\\x.dbp", ".."})
        Write(QStringLiteral("uses%1.dbp").arg(qHash(QByteArray(uses))),
              QStringLiteral("[Engine]\nEngineName=ProfTestUses\nUses=%1\n").arg(uses));
    // Here the base is a plain name in the folder, so the path rule lets it through and the check
    // for a regular file has to refuse it. The profile that uses it fails along with it.
    Write(QStringLiteral("usespipe.dbp"),
          QStringLiteral("[Engine]\nEngineName=ProfTestPipe\nUses=pipe.dbp\n"));
    LoadFolder();
    EXPECT_TRUE(FindEngineProfile(QStringLiteral("ProfTestGood")));
    EXPECT_FALSE(FindEngineProfile(QStringLiteral("ProfTestUses")));
    EXPECT_FALSE(FindEngineProfile(QStringLiteral("ProfTestPipe")));
    // Joined into one text because the order of the errors does not matter here. The size limit
    // shows up in it as 16777216, which is 16 * 1024 * 1024.
    const QString errors = LastLoadErrors().join(u'\n');
    for (const QString &expected :
         {fifo + QStringLiteral(": Engine profile ") + fifo +
              QStringLiteral(" is not a regular file"),
          device + QStringLiteral(": Engine profile ") + device +
              QStringLiteral(" is not a regular file"),
          QStringLiteral(" is larger than 16777216 bytes"),
          QStringLiteral(
              ": Base profile \"../../dev/zero\" is not a file name in the profile folder"),
          QStringLiteral(": Base profile \"/dev/zero\" is not a file name in the profile folder"),
          QStringLiteral(": Base profile \"sub\\x.dbp\" is not a file name in the profile folder"),
          QStringLiteral(": Base profile \"..\" is not a file name in the profile folder"),
          QStringLiteral("usespipe.dbp: Engine profile ") + fifo +
              QStringLiteral(" is not a regular file")})
        EXPECT_TRUE(errors.contains(expected)) << expected.toStdString() << "\n"
                                               << errors.toStdString();
}

TEST_F(EngineProfileRegistryTest, AMapEntryNamingNoDataTypeIsReportedAndLeavesTheTypeUnknown)
{
    const QString path = Write(QStringLiteral("bogus.dbp"),
                               QStringLiteral("[Engine]\nEngineName=ProfTestBogus\n[FieldTypes]\n"
                                              "INTEGER=ftInteger\nBIGINT=ftBigInteger\n"
                                              "[Synonyms]\nINT8=BIGINT\n"));
    LoadFolder();
    const TEngineProfilePtr profile = FindEngineProfile(QStringLiteral("ProfTestBogus"));
    // A wrong entry in the type map is reported, but it does not keep the profile from being used,
    // unlike a file that cannot be read.
    ASSERT_TRUE(profile);
    EXPECT_EQ(LastLoadErrors(),
              QStringList{path + QStringLiteral(": [FieldTypes] BIGINT=ftBigInteger: "
                                                "\"ftBigInteger\" is not a data type; fields "
                                                "of that type stay ftUnknown")});
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("BIGINT")), "ftUnknown");
    // The synonym INT8 leads to BIGINT and so shares its unknown type; the correct entry for
    // INTEGER is not affected.
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("INT8")), "ftUnknown");
    EXPECT_FALSE(profile->IsSQLTypeSupported(QStringLiteral("BIGINT")));
    EXPECT_EQ(profile->SQLTypeToFieldType(QStringLiteral("INTEGER")), "ftInteger");

    // A field of that type takes the answer without an error.
    TDatabaseSchema schema;
    TFieldDefinition *field = schema.GetTableDefs()->Add()->GetFieldDefs()->Add();
    // Starts from another type, so that ftUnknown at the end can only come from the assignment.
    field->SetDataType(ftInteger);
    field->SetPropValue(QStringLiteral("DataType"),
                        profile->SQLTypeToFieldType(QStringLiteral("BIGINT")));
    EXPECT_EQ(field->GetDataType(), ftUnknown);
}

TEST_F(EngineProfileRegistryTest, ChangedFilesAreReloaded)
{
    const QString base =
        Write(QStringLiteral("base.inc"), QStringLiteral("[Statements]\ntable.drop=DROP <Name>\n"));
    const QString file =
        Write(QStringLiteral("r.dbp"),
              QStringLiteral("[Engine]\nEngineName=ProfTestReload\nUses=base.inc\n"));
    LoadFolder();
    // Held until the end of the test, so that the memory cannot be used again for the next profile
    // and the comparisons of pointers mean something.
    const TEngineProfilePtr first = GetEngineProfile(QStringLiteral("ProfTestReload"));
    // An unchanged file gives back the same object.
    EXPECT_EQ(GetEngineProfile(QStringLiteral("ProfTestReload")), first);

    Write(QStringLiteral("r.dbp"), QStringLiteral("[Engine]\nEngineName=ProfTestReload\n"
                                                  "DisplayName=Changed\nUses=base.inc\n"));
    // Without this the rewrite could carry the same time as the first version and go unnoticed.
    Touch(file, 60);
    const TEngineProfilePtr second = GetEngineProfile(QStringLiteral("ProfTestReload"));
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetDisplayName(), "Changed");
    EXPECT_EQ(first->GetDisplayName(), "ProfTestReload"); // the holder's copy is untouched
    EXPECT_EQ(FindEngineProfile(QStringLiteral("ProfTestReload")), second);

    Write(QStringLiteral("base.inc"),
          QStringLiteral("[Statements]\ntable.drop=DROP TABLE <Name>\n"));
    // r.dbp itself is not touched this time: a change in the base file alone must bring a new
    // profile.
    Touch(base, 120);
    const TEngineProfilePtr third = GetEngineProfile(QStringLiteral("ProfTestReload"));
    EXPECT_NE(third, second);
    EXPECT_EQ(third->FindStatement(QStringLiteral("table.drop"))->Template, "DROP TABLE <Name>");
    // After the reload the new times are the known ones, so the next call does not load again.
    EXPECT_EQ(GetEngineProfile(QStringLiteral("ProfTestReload")), third);
}

TEST_F(EngineProfileTest, CheckReloadReloadsInPlace)
{
    const QString file = Write(QStringLiteral("x.dbp"), QStringLiteral("[Statements]\na=A\n"));
    TDBEngineProfile profile;
    profile.LoadFromFile(file);
    // Nothing has changed yet, so this must leave the profile as it is.
    profile.CheckReload();
    EXPECT_EQ(profile.GetStatementCount(), 1);
    Write(QStringLiteral("x.dbp"), QStringLiteral("[Statements]\na=A\nb=B\n"));
    Touch(file, 60);
    EXPECT_TRUE(profile.NeedsReload());
    // The object refreshes itself here, whereas the registry hands out a new one and leaves the
    // old to its holders.
    profile.CheckReload();
    EXPECT_EQ(profile.GetStatementCount(), 2);
    EXPECT_FALSE(profile.NeedsReload());
}

TEST_F(EngineProfileTest, ProfilesRegisterThemselvesByName)
{
    {
        TDBEngineProfile profile;
        profile.SetEngineName(QStringLiteral("ProfTestSelf"));
        // A profile on the stack is registered by getting a name, and the lookup finds that very
        // object in any letter case.
        EXPECT_EQ(FindEngineProfile(QStringLiteral("PROFTESTSELF")).get(), &profile);
        // Clearing the settings takes the name away, and the registration has to go with it.
        profile.GetEngineProps()->Clear();
        EXPECT_FALSE(FindEngineProfile(QStringLiteral("ProfTestSelf")));
        profile.SetEngineName(QStringLiteral("ProfTestSelf"));
        EXPECT_TRUE(FindEngineProfile(QStringLiteral("ProfTestSelf")));
    }
    // Leaving the block destroyed the profile, so the registry must not keep a pointer to it.
    EXPECT_FALSE(FindEngineProfile(QStringLiteral("ProfTestSelf")));
}

TEST_F(EngineProfileRegistryTest, AWorkerKeepsItsProfileAcrossReloads)
{
    const QString file =
        Write(QStringLiteral("w.dbp"),
              QStringLiteral("[Engine]\nEngineName=ProfTestWorker\nEncloseNames=\"\n"
                             "[Statements]\na=A <Name>\n"));
    LoadFolder();
    std::atomic<bool> stop = false;
    std::atomic<int> wrong = 0;
    // GetEngineProfile raises for a missing name, and an exception leaving a thread ends the
    // program. So the name has to be found at every moment, even while LoadFolder replaces the
    // profiles.
    std::thread worker([&] {
        while (!stop) {
            const TEngineProfilePtr profile = GetEngineProfile(QStringLiteral("ProfTestWorker"));
            // Uses the profile after the lookup, when the main thread may already have replaced
            // it; the local pointer keeps it alive and complete.
            if (profile->QuoteIdentifier(QStringLiteral("x")) != "\"x\"" ||
                !profile->FindStatement(QStringLiteral("a")))
                ++wrong;
        }
    });
    // The time moves on by ten seconds a round, from 10 to 200 ahead, so that each round is seen
    // as a change. The lookup then replaces one profile, and LoadFolder the whole set.
    for (int i = 1; i <= 20; ++i) {
        Touch(file, i * 10);
        GetEngineProfile(QStringLiteral("ProfTestWorker"));
        LoadFolder();
    }
    stop = true;
    // Joined before the counter is read, and before the locals that the lambda refers to go away.
    worker.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(EngineProfileRegistryTest, TheFolderDefaultsToDbdefsBesideTheProgram)
{
    // QCoreApplication keeps references to argc and argv, so both are locals that outlive it. An
    // application object has to exist for applicationDirPath to work.
    int argc = 1;
    char program[] = "test_schema";
    char *argv[] = {program, nullptr};
    QCoreApplication app(argc, argv);
    // An empty folder name selects the default, so the result does not depend on what was set
    // before.
    SetEngineProfileFolder(QString());
    EXPECT_EQ(EngineProfileFolder(), QCoreApplication::applicationDirPath() + "/dbdefs");
    Write(QStringLiteral("f.dbp"), QStringLiteral("[Engine]\nEngineName=ProfTestFolder\n"));
    SetEngineProfileFolder(FDir.path());
    EXPECT_EQ(EngineProfileFolder(), FDir.path());
    LoadEngineProfiles(&FOwner);
    // The folder is a setting of the whole process, so it is put back for the tests that follow.
    // The profile below must still be found, as it belongs to the load already made.
    SetEngineProfileFolder(QString());
    EXPECT_TRUE(FindEngineProfile(QStringLiteral("ProfTestFolder")));
}
