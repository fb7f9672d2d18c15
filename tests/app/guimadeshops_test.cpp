// The shops a user designed in the program's windows, one for each engine
// (data/gui-made, kept as the windows saved them): each opened in the main
// window, made on a new empty database by Tools > Create/Update Database one
// update script at a time, and compared with it after each script in the
// compare window, with the open schema at that script's checkpoint and at
// last at its current version: no row and an SQL Difference that holds only
// its header.
#include "shopcompare.h"

#include "../tools/enginedatabases.h"

#include "schema/model/core/databaseupdate.h"

namespace {

struct TShopFile
{
    const char *File;
    const char *Engine;
};

class TGuiMadeShop : public TShopCompare, public testing::WithParamInterface<TShopFile>
{
protected:
    QString Engine() const { return QString::fromUtf8(GetParam().Engine); }
};

} // namespace

TEST_P(TGuiMadeShop, ComparesEmptyWithItsDatabaseAfterEachUpdate)
{
    TEngineDatabases databases(Engine());
    FWindow->OpenFile(
        TestPaths::TestData(QStringLiteral("gui-made/") + QString::fromUtf8(GetParam().File)));
    ASSERT_EQ(Schema()->GetTargetDB(), Engine());
    TDatabaseUpdates *updates = Schema()->GetUpdates();
    ASSERT_GE(updates->Count(), 2);
    databases.Make(QStringLiteral("shop"));
    QString script;
    for (int i = 0; i < updates->Count(); ++i) {
        const QString version = updates->GetItem(i)->GetVersionLabel();
        SCOPED_TRACE(version.toStdString());
        const QString log = UpdateDatabase(QStringLiteral("shop"), false, true);
        EXPECT_TRUE(log.contains(QStringLiteral("0 errors"))) << log.toStdString();
        EXPECT_EQ(CompareWithDatabase(QStringLiteral("shop"), script,
                                      QStringLiteral("guimade-%1-%2").arg(Engine(), version),
                                      version)
                      .join(QLatin1Char('\n')),
                  QString());
        EXPECT_EQ(script, QString());
    }
    EXPECT_EQ(CompareWithDatabase(QStringLiteral("shop"), script,
                                  QStringLiteral("guimade-%1").arg(Engine()))
                  .join(QLatin1Char('\n')),
              QString());
    EXPECT_EQ(script, QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, TGuiMadeShop,
                         testing::Values(TShopFile{"shop_pg.dsd", "PostgreSQL"},
                                         TShopFile{"shop_sqlite.dsd", "SQLite"},
                                         TShopFile{"shop_fb.dsd", "Firebird"}),
                         [](const testing::TestParamInfo<TShopFile> &Info) {
                             return std::string(Info.param.Engine);
                         });
