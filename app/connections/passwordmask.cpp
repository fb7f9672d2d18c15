/*
 * Hides password values by parameter name for the parameter grid form and by pattern for a whole
 * connection string, so the two name tests must list the same names.
 */
#include "app/connections/passwordmask.h"

#include <QRegularExpression>

bool IsPasswordName(const QString &Name)
{
    const QString name = Name.trimmed();
    return name.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0;
}

QString ShownParamValue(const QString &Name, const QString &Value)
{
    return IsPasswordName(Name) && !Value.isEmpty() ? SPasswordMask : Value;
}

QString MaskConnectionString(const QString &ConnectionString)
{
    // An ODBC value may be braced, and then holds ";" itself.
    static const QRegularExpression password(
        QStringLiteral("(^|;)(\\s*(?:PWD|Password)\\s*=)\\s*(\\{[^}]*\\}?|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    // For example, "DSN=a;PWD={x;y};UID=b" becomes "DSN=a;PWD=********;UID=b".
    QString text = ConnectionString;
    return text.replace(password, QStringLiteral("\\1\\2") + SPasswordMask);
}
