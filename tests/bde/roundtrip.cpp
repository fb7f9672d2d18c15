#include "roundtrip.h"

#include "adapters/bde/odbcconnection.h"

#include <gtest/gtest.h>

void CheckRoundTrip(TODBCConnection &Connection, const QList<TValueCase> &Cases)
{
    QStringList Columns, Declarations, Literals, Nulls;
    for (qsizetype Index = 0; Index < Cases.size(); ++Index) {
        Columns.append(QStringLiteral("c%1").arg(Index));
        Declarations.append(Columns.last() + u' ' + Cases[Index].Type);
        Literals.append(Cases[Index].Literal);
        Nulls.append(QStringLiteral("NULL"));
    }
    Connection.ExecuteScript(
        QStringLiteral("CREATE TABLE round_trip (id INTEGER NOT NULL PRIMARY KEY, %1);\n"
                       "INSERT INTO round_trip VALUES (1, %2);\n"
                       "INSERT INTO round_trip VALUES (2, %3);\n")
            .arg(Declarations.join(QStringLiteral(", ")), Literals.join(QStringLiteral(", ")),
                 Nulls.join(QStringLiteral(", "))));

    const TQueryRows Result = Connection.Query(
        QStringLiteral("SELECT %1 FROM round_trip ORDER BY id").arg(Columns.join(u',')));
    EXPECT_EQ(Result.Columns, Columns);
    ASSERT_EQ(Result.Rows.size(), 2);
    for (qsizetype Index = 0; Index < Cases.size(); ++Index) {
        SCOPED_TRACE(Cases[Index].Type.toStdString());
        const QVariant &Value = Result.Rows[0].value(Index);
        EXPECT_STREQ(Value.typeName(), Cases[Index].Expected.typeName());
        EXPECT_EQ(Value, Cases[Index].Expected) << Value.toString().left(80).toStdString();
        EXPECT_FALSE(Result.Rows[1].value(Index).isValid());
    }
}

QString LongText(int Length)
{
    const QString Pattern = QStringLiteral("Abc äöü ΩΨ 漢字 \U0001F600 ");
    QString Text;
    while (Text.size() < Length)
        Text += Pattern;
    return Text;
}
