#include "schema/model/core/enumtext.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// The additions as "value<neighbour" (goes before) or "value>neighbour"
// (goes after), or "none" when the new text is no old one with values added.
QString Additions(const char *Old, const char *New)
{
    const auto added = EnumAdditions(QString::fromUtf8(Old), QString::fromUtf8(New));
    if (!added)
        return QStringLiteral("none");
    QStringList parts;
    for (const TEnumAddition &addition : *added)
        parts.append(addition.Value + (addition.Before ? u'<' : u'>') + addition.Neighbour);
    return parts.join(u',');
}

TEST(EnumText, ValuesAreReadWithTheirQuotes)
{
    EXPECT_EQ(EnumTypeValues(QStringLiteral("CREATE TYPE s AS ENUM ('a', 'it''s',  'c,d')")),
              (QStringList{QStringLiteral("a"), QStringLiteral("it's"), QStringLiteral("c,d")}));
    EXPECT_EQ(EnumTypeValues(QStringLiteral("create type s as enum ()")), QStringList());
    EXPECT_FALSE(EnumTypeValues(QStringLiteral("CREATE TYPE s AS (a integer)")));
    EXPECT_FALSE(EnumTypeValues(QStringLiteral("CREATE TYPE s AS ENUM ('a', 'b'")));
}

TEST(EnumText, AdditionsGoBeforeTheNextOldValueOrAfterTheLast)
{
    const char *old = "CREATE TYPE s AS ENUM ('open', 'closed')";
    EXPECT_EQ(Additions(old, old), QString());
    EXPECT_EQ(Additions(old, "CREATE TYPE s AS ENUM ('new', 'open', 'wait', 'hold', 'closed', "
                             "'gone', 'lost')"),
              QStringLiteral("new<open,wait<closed,hold<closed,gone>closed,lost>gone"));
    // A value gone, renamed or moved is no addition.
    EXPECT_EQ(Additions(old, "CREATE TYPE s AS ENUM ('open')"), QStringLiteral("none"));
    EXPECT_EQ(Additions(old, "CREATE TYPE s AS ENUM ('open', 'shut')"), QStringLiteral("none"));
    EXPECT_EQ(Additions(old, "CREATE TYPE s AS ENUM ('closed', 'open')"), QStringLiteral("none"));
    EXPECT_EQ(Additions(old, "CREATE TYPE s AS (a integer)"), QStringLiteral("none"));
}

} // namespace
