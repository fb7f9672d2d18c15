// The default schema's qualifier is left out of names and of relations named
// by text, and nowhere else.
#include "schema/ddl/ddlschemaqualifier.h"

#include <gtest/gtest.h>

namespace {

struct TQualifiedCase
{
    // Both strings are decoded as UTF-8 and must match in full, spacing and quotes included. The
    // schema is no part of a case: the test body always passes public.
    const char *Text;
    const char *Expected;
};

class DefaultSchemaQualifier : public testing::TestWithParam<TQualifiedCase>
{
};

TEST_P(DefaultSchemaQualifier, IsLeftOutOfNamesOnly)
{
    EXPECT_EQ(
        DropDefaultSchemaQualifier(QString::fromUtf8(GetParam().Text), QStringLiteral("public")),
        QString::fromUtf8(GetParam().Expected));
}

// A quoted string alone does not decide the outcome: 'public.customer_id_seq' followed by
// ::regclass becomes 'customer_id_seq', while 'public.x' in the CHECK stays. Unquoted PUBLIC and
// Public match too, but the public in sales.public.t follows a dot and is kept. Skipping must also
// end in the right place: after the $$ body and the line comment, the last public.t becomes t.
const TQualifiedCase Cases[] = {
    {"CREATE TABLE public.customer (id integer)", "CREATE TABLE customer (id integer)"},
    {"ALTER TABLE ONLY \"public\".\"Order\" ADD", "ALTER TABLE ONLY \"Order\" ADD"},
    {"DEFAULT nextval('public.customer_id_seq'::regclass)",
     "DEFAULT nextval('customer_id_seq'::regclass)"},
    {"rating public.mpaa_rating DEFAULT 'G'::public.mpaa_rating",
     "rating mpaa_rating DEFAULT 'G'::mpaa_rating"},
    {"SELECT PUBLIC.f(1) FROM Public.t", "SELECT f(1) FROM t"},
    // Text, other schemas, longer names and bodies stay as they are.
    {"CHECK (a <> 'public.x')", "CHECK (a <> 'public.x')"},
    {"SELECT sales.public.t, republic.t, public_x.t", "SELECT sales.public.t, republic.t, "
                                                      "public_x.t"},
    {"COMMENT ON TABLE t IS 'see public.t'", "COMMENT ON TABLE t IS 'see public.t'"},
    {"AS $$ SELECT public.t.a $$; -- public.t\nSELECT public.t",
     "AS $$ SELECT public.t.a $$; -- public.t\nSELECT t"},
    {"AS $body$ SELECT 'x' FROM public.t $body$", "AS $body$ SELECT 'x' FROM public.t $body$"},
    {"SELECT \"public.t\" FROM t", "SELECT \"public.t\" FROM t"},
    {"/* public.t */ public.t", "/* public.t */ t"},
};

// Tests are numbered by position in Cases, so an entry put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Texts, DefaultSchemaQualifier, testing::ValuesIn(Cases));

} // namespace
