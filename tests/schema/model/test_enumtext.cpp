#include "schema/model/core/enumtext.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// The items joined by commas, or "none" when there are none to list.
template <typename TItem, typename TText>
QString Listed(const std::optional<QList<TItem>> &Items, TText Text)
{
    if (!Items)
        return QStringLiteral("none");
    QStringList parts;
    for (const TItem &item : *Items)
        parts.append(Text(item));
    return parts.join(u',');
}

// The additions as "value<neighbour" (goes before) or "value>neighbour"
// (goes after), or "none" when the new text is no old one with values added.
QString Additions(const char *Old, const char *New)
{
    return Listed(EnumAdditions(QString::fromUtf8(Old), QString::fromUtf8(New)),
                  [](const TEnumAddition &Addition) {
                      return Addition.Value + (Addition.Before ? u'<' : u'>') + Addition.Neighbour;
                  });
}

// The renames as "old>new", or "none" when the new text is no old one with
// values renamed.
QString Renames(const char *Old, const char *New)
{
    return Listed(EnumRenames(QString::fromUtf8(Old), QString::fromUtf8(New)),
                  [](const TEnumRename &Rename) { return Rename.Old + u'>' + Rename.New; });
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

TEST(EnumText, RenamesKeepEveryOtherValueInItsPlace)
{
    const char *old = "CREATE TYPE s AS ENUM ('open', 'wait', 'closed')";
    EXPECT_EQ(Renames(old, old), QString());
    EXPECT_EQ(Renames(old, "CREATE TYPE s AS ENUM ('new', 'wait', 'done')"),
              QStringLiteral("open>new,closed>done"));
    // A value moved, gone or added, or a new name that another value had,
    // is no rename.
    EXPECT_EQ(Renames(old, "CREATE TYPE s AS ENUM ('closed', 'wait', 'open')"),
              QStringLiteral("none"));
    EXPECT_EQ(Renames(old, "CREATE TYPE s AS ENUM ('open', 'closed')"), QStringLiteral("none"));
    EXPECT_EQ(Renames(old, "CREATE TYPE s AS ENUM ('open', 'wait', 'closed', 'x')"),
              QStringLiteral("none"));
    EXPECT_EQ(Renames(old, "CREATE TYPE s AS ENUM ('open', 'closed', 'gone')"),
              QStringLiteral("none"));
    EXPECT_EQ(Renames(old, "CREATE TYPE s AS (a integer)"), QStringLiteral("none"));
}

TEST(EnumText, RemadeWhenAValueGoesOrMoves)
{
    const QString old = QStringLiteral("CREATE TYPE s AS ENUM ('open', 'wait', 'closed')");
    for (const char *now : {"('open', 'closed')", "('closed', 'wait', 'open')",
                            "('new', 'open', 'closed')", "('open', 'wait', 'done', 'x')"})
        EXPECT_TRUE(
            EnumRemade(old, QStringLiteral("CREATE TYPE s AS ENUM ") + QString::fromUtf8(now)))
            << now;
    for (const char *now : {"('open', 'wait', 'closed')", "('open', 'wait', 'closed', 'x')",
                            "('open', 'hold', 'closed')"})
        EXPECT_FALSE(
            EnumRemade(old, QStringLiteral("CREATE TYPE s AS ENUM ") + QString::fromUtf8(now)))
            << now;
    EXPECT_FALSE(EnumRemade(old, QStringLiteral("CREATE TYPE s AS (a integer)")));
}

} // namespace
