// A fresh database file in a temporary folder for each test, and helpers
// that read single values.
#pragma once

#include "adapters/ib/ibdatabase.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <ostream>

// Long values are shown by their length and ends.
inline void PrintTo(const QVariant &Value, std::ostream *Stream)
{
    const QString text = Value.toString();
    *Stream << Value.typeName() << ' ';
    if (text.size() <= 80)
        *Stream << text.toStdString();
    else
        *Stream << text.size() << " characters: " << text.left(30).toStdString() << "..."
                << text.right(30).toStdString();
}

class IBTestDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Database.CreateDatabase(Path());
    }

    QString Path(const QString &FileName = QStringLiteral("test.fdb")) const
    {
        return Dir.filePath(FileName);
    }

    // The first value of the first row of a query.
    QVariant Value(const QString &SQL)
    {
        const TQueryRows result = Database.Query(SQL);
        if (result.Rows.isEmpty() || result.Rows.first().isEmpty()) {
            ADD_FAILURE() << "no value from " << SQL.toStdString();
            return {};
        }
        return result.Rows.first().first();
    }

    // Transactions the connection has open, the query's own included.
    qint64 OpenTransactions()
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS "
                                    "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .toLongLong();
    }

    // The folder is declared first, so that it goes after the database.
    QTemporaryDir Dir;
    TIBDatabase Database;
};
