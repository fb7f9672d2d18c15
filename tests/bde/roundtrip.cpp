#include "roundtrip.h"

#include "adapters/bde/odbcconnection.h"

#include <gtest/gtest.h>

void CheckRoundTrip(TODBCConnection &Connection, const QList<TValueCase> &Cases)
{
    QStringList columns, declarations, literals, nulls;
    for (qsizetype index = 0; index < Cases.size(); ++index) {
        columns.append(QStringLiteral("c%1").arg(index));
        declarations.append(columns.last() + u' ' + Cases[index].Type);
        literals.append(Cases[index].Literal);
        nulls.append(QStringLiteral("NULL"));
    }
    Connection.ExecuteScript(
        QStringLiteral("CREATE TABLE round_trip (id INTEGER NOT NULL PRIMARY KEY, %1);\n"
                       "INSERT INTO round_trip VALUES (1, %2);\n"
                       "INSERT INTO round_trip VALUES (2, %3);\n")
            .arg(declarations.join(QStringLiteral(", ")), literals.join(QStringLiteral(", ")),
                 nulls.join(QStringLiteral(", "))));

    const TQueryRows result = Connection.Query(
        QStringLiteral("SELECT %1 FROM round_trip ORDER BY id").arg(columns.join(u',')));
    EXPECT_EQ(result.Columns, columns);
    ASSERT_EQ(result.Rows.size(), 2);
    for (qsizetype index = 0; index < Cases.size(); ++index) {
        SCOPED_TRACE(Cases[index].Type.toStdString());
        const QVariant &value = result.Rows[0].value(index);
        EXPECT_STREQ(value.typeName(), Cases[index].Expected.typeName());
        EXPECT_EQ(value, Cases[index].Expected) << value.toString().left(80).toStdString();
        EXPECT_FALSE(result.Rows[1].value(index).isValid());
    }
}

QString LongText(int Length)
{
    const QString pattern = QStringLiteral("Abc äöü ΩΨ 漢字 \U0001F600 ");
    QString text;
    while (text.size() < Length)
        text += pattern;
    return text;
}
