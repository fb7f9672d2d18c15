#include "adapters/bde/databaseurl.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"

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
    const QString user = Params->Values(QStringLiteral("User Name"));
    const QString password = Params->Values(QStringLiteral("Password"));
    QString result;
    if (type.isEmpty()) {
        // The connection's own login replaces the one the string names.
        if (user.isEmpty() && password.isEmpty())
            result = value;
        else {
            auto attributes = ODBCAttributes(value);
            attributes.removeIf([&user, &password](const std::pair<QString, QString> &Attribute) {
                return (!user.isEmpty() && SameText(Attribute.first, QStringLiteral("UID"))) ||
                       (!password.isEmpty() && SameText(Attribute.first, QStringLiteral("PWD")));
            });
            result = ODBCConnectionStringOf(attributes);
        }
    } else if (SameText(type, QStringLiteral("BDE")) || SameText(param, QStringLiteral("ODBC DSN")))
        result = QStringLiteral("DSN=") + AttributeValue(value);
    else
        result = QStringLiteral("DRIVER=") + AttributeValue(type) + QStringLiteral(";Database=") +
                 AttributeValue(value);
    if (!user.isEmpty())
        result += QStringLiteral(";UID=") + AttributeValue(user);
    if (!password.isEmpty())
        result += QStringLiteral(";PWD=") + AttributeValue(password);
    return result;
}

QString ODBCConnectionStringOf(const QList<std::pair<QString, QString>> &Attributes)
{
    QStringList parts;
    for (const auto &[name, value] : Attributes)
        parts.append(name + u'=' + AttributeValue(value));
    return parts.join(u';');
}

QList<std::pair<QString, QString>> ODBCAttributes(const QString &ConnectionString)
{
    QList<std::pair<QString, QString>> attributes;
    qsizetype at = 0;
    while (at < ConnectionString.size()) {
        const qsizetype equals = ConnectionString.indexOf(u'=', at);
        if (equals < 0)
            break;
        const QString name = ConnectionString.mid(at, equals - at).trimmed();
        QString value;
        at = equals + 1;
        if (at < ConnectionString.size() && ConnectionString[at] == u'{') {
            // A braced value ends at a "}" that is not doubled.
            for (++at; at < ConnectionString.size(); ++at) {
                if (ConnectionString[at] == u'}') {
                    if (ConnectionString.mid(at, 2) != QStringLiteral("}}"))
                        break;
                    ++at;
                }
                value += ConnectionString[at];
            }
            at = ConnectionString.indexOf(u';', at);
        } else {
            const qsizetype end = ConnectionString.indexOf(u';', at);
            value = ConnectionString.mid(at, end < 0 ? -1 : end - at);
            at = end;
        }
        attributes.append({name, value});
        if (at < 0)
            break;
        ++at;
    }
    return attributes;
}

QString ODBCAttribute(const QString &ConnectionString, const QString &Name)
{
    for (const auto &[name, value] : ODBCAttributes(ConnectionString))
        if (SameText(name, Name))
            return value;
    return {};
}
