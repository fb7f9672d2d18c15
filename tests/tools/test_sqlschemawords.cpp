/*
 * Checks that the words of an engine profile and the object names of a schema reach the right word
 * lists. Both tests load first into a highlighter that keeps its own lists and check that the
 * shared default lists did not change. They then pass null for the highlighter, which sends the
 * same words to the shared lists. Those lists outlive a test, so both tests empty them again at
 * the end.
 */
#include "tests/support/testpaths.h"
#include "tools/sqleditor/sqlschemawords.h"

#include "tools/sqleditor/sqlhighlighter.h"

#include "rtl/objects/stringlist.h"
#include "schema/engine/engineprofile.h"
#include "tests/support/printers.h"
#include "tests/support/shopschema.h"

#include "highlightertests.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlSchemaWords, LoadsTheProfilesTypesThenKeywords)
{
    TDBEngineProfile profile;
    profile.LoadFromFile((TestPaths::Dbdefs() + QStringLiteral("/postgresql.dbp")));
    // Without this word in the profile the later check on "sequence" would fail for a reason other
    // than the loading, so the test stops here.
    ASSERT_GE(profile.GetKeywords()->IndexOf(QStringLiteral("SEQUENCE")), 0);
    OwnListsHighlighter highlighter;
    EXPECT_EQ(highlighter.IdentKind(u"BYTEA"), TSQLTokenKind::Unknown);
    SetHighlighterEngineProfile(&highlighter, profile);
    EXPECT_EQ(highlighter.IdentKind(u"bytea"), TSQLTokenKind::DataType);
    EXPECT_EQ(highlighter.IdentKind(u"JSONB"), TSQLTokenKind::DataType);
    EXPECT_EQ(highlighter.IdentKind(u"sequence"), TSQLTokenKind::Key);
    // Built-in words keep their kinds.
    EXPECT_EQ(highlighter.IdentKind(u"SELECT"), TSQLTokenKind::Key);
    EXPECT_EQ(highlighter.IdentKind(u"NCLOB"), TSQLTokenKind::DataType);
    EXPECT_EQ(DefaultWordList()->Kind(u"BYTEA"), TSQLTokenKind::Unknown);

    // Without a highlighter the shared lists take them.
    SetHighlighterEngineProfile(nullptr, profile);
    EXPECT_EQ(DefaultWordList()->Kind(u"BYTEA"), TSQLTokenKind::DataType);
    EXPECT_EQ(DefaultWordList()->Kind(u"SEQUENCE"), TSQLTokenKind::Key);
    SetDefaultDataTypes(nullptr);
    SetDefaultKeywords(nullptr);
    // Setting null drops the loaded words; 100 is the count of the built-in ones, so nothing is
    // left over for the next test.
    EXPECT_EQ(DefaultWordList()->Count(), 100);
}

TEST(SqlSchemaWords, LoadsTheSchemasObjectNames)
{
    TDatabaseSchema schema;
    BuildShop(schema);
    OwnListsHighlighter highlighter;
    SetHighlighterSchemaNames(&highlighter, schema);
    for (const char16_t *name : {u"customers", u"NOTES", u"V_ORDERS", u"SP_TOTAL", u"DMONEY",
                                 u"GEN_ID", u"FK_ORDERS_CUSTOMERS"})
        EXPECT_EQ(highlighter.IdentKind(name), TSQLTokenKind::Identifier)
            << QString::fromUtf16(name).toStdString();
    // A word that names none of the loaded objects stays Unknown.
    EXPECT_EQ(highlighter.IdentKind(u"STATUS"), TSQLTokenKind::Unknown);
    EXPECT_EQ(DefaultIdentifierList()->Count(), 0);

    SetHighlighterSchemaNames(nullptr, schema);
    EXPECT_TRUE(DefaultIdentifierList()->Contains(u"ORDERS"));
    SetDefaultIdentifiers(nullptr);
}

} // namespace
