#include "adapters/bde/databaseurl.h"

#include "rtl/stringlist.h"
#include "rtl/sysutils.h"

namespace {

const QString Separator = QStringLiteral(":\\\\");

// An attribute value of an ODBC connection string, braced when needed.
QString AttributeValue(const QString &Value)
{
    if (!Value.contains(u';') && !Value.contains(u'}') && !Value.contains(u'{') &&
        Value.trimmed() == Value)
        return Value;
    return u'{' + QString(Value).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
}

} // namespace

QString BuildDatabaseURL(const QString &Type, const QString &ParamName, const QString &Value)
{
    if (Type.isEmpty())
        return Value;
    return Type + Separator + ParamName + u'\\' + Value;
}

void SplitDatabaseURL(const QString &URL, QString &Type, QString &ParamName, QString &Value)
{
    const qsizetype separator = URL.indexOf(Separator);
    if (separator < 0) {
        Type.clear();
        ParamName.clear();
        Value = URL;
        return;
    }
    Type = URL.left(separator);
    const QString rest = URL.mid(separator + Separator.size());
    const qsizetype slash = rest.indexOf(u'\\');
    ParamName = slash < 0 ? QString() : rest.left(slash);
    Value = slash < 0 ? rest : rest.mid(slash + 1);
}

QString ODBCConnectionString(const QString &URL, const TStrings *Params)
{
    QString type, param, value;
    SplitDatabaseURL(URL, type, param, value);
    QString result;
    if (type.isEmpty())
        result = value;
    else if (SameText(type, QStringLiteral("BDE")) || SameText(param, QStringLiteral("ODBC DSN")))
        result = QStringLiteral("DSN=") + AttributeValue(value);
    else
        result = QStringLiteral("DRIVER=") + AttributeValue(type) + QStringLiteral(";Database=") +
                 AttributeValue(value);
    const QString user = Params->Values(QStringLiteral("User Name"));
    const QString password = Params->Values(QStringLiteral("Password"));
    if (!user.isEmpty())
        result += QStringLiteral(";UID=") + AttributeValue(user);
    if (!password.isEmpty())
        result += QStringLiteral(";PWD=") + AttributeValue(password);
    return result;
}
