/*
 * Converts between the type, parameter and value form, the ODBC attribute string and the parsed
 * attribute list. ODBCConnectionString joins them: it splits the text, turns an alias into DSN=
 * and a driver into DRIVER= with Database=, or takes an ODBC string as it is, and then adds the
 * login. ODBCAttributes parses and ODBCConnectionStringOf writes, with the Braced flag carried
 * between them. Lookups by name go through ODBCLastValue, where the last match wins.
 */
#include "adapters/bde/databaseurl.h"

#include "adapters/bde/odbcsources.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"

namespace {

// The text is a colon and two backslashes; the source doubles each backslash.
const QString Separator = QStringLiteral(":\\\\");

// A value in braces, its "}" doubled.
QString Braced(const QString &Value)
{
    return u'{' + QString(Value).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
}

// An attribute value of an ODBC connection string, braced when needed.
QString AttributeValue(const QString &Value)
{
    // A ";" would end the value early and a brace would be read as quoting. The value x;PWD=y
    // becomes {x;PWD=y}, one value instead of two attributes.
    if (!Value.contains(u';') && !Value.contains(u'}') && !Value.contains(u'{') &&
        Value.trimmed() == Value)
        return Value;
    return Braced(Value);
}

bool NamedAs(const TODBCAttribute &Attribute, const QStringList &Names)
{
    return Names.contains(Attribute.Name, Qt::CaseInsensitive);
}

// The names the driver of Attributes reads the user and the password by:
// those of a server driver, else UID and PWD.
TODBCServerKeys LoginKeys(const QList<TODBCAttribute> &Attributes)
{
    const QString driver = ODBCLastValue(Attributes, {QStringLiteral("DRIVER")});
    // A string that names only a data source has no driver to ask, so it gets the UID and PWD
    // names below. User and password fall back separately.
    TODBCServerKeys keys = driver.isEmpty() ? TODBCServerKeys() : ODBCServerKeys(driver);
    if (keys.User.isEmpty())
        keys.User = QStringList{QStringLiteral("UID")};
    if (keys.Password.isEmpty())
        keys.Password = QStringList{QStringLiteral("PWD")};
    return keys;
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
    // The first separator counts. BDE:\\ALIAS\Sales splits into BDE, ALIAS and Sales.
    const qsizetype separator = URL.indexOf(Separator);
    if (separator < 0) {
        Type.clear();
        ParamName.clear();
        Value = URL;
        return;
    }
    Type = URL.left(separator);
    const QString rest = URL.mid(separator + Separator.size());
    // Only the first backslash ends the parameter, so a path keeps its own: DATABASE
    // NAME\C:\data\a.mdb gives the value C:\data\a.mdb. Without a backslash the whole rest is the
    // value.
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
    // Without a login in Params an ODBC string passes through unparsed, so a malformed one raises
    // nothing here.
    if (type.isEmpty()) {
        // The connection's own login replaces the one the string names.
        if (user.isEmpty() && password.isEmpty())
            result = value;
        else {
            auto attributes = ODBCAttributes(value);
            const TODBCServerKeys login = LoginKeys(attributes);
            // User and password are replaced independently. With no server driver, UID=a;PWD=p and
            // the user b give PWD=p;UID=b: the string's password stays because Params has none.
            attributes.removeIf([&](const TODBCAttribute &Attribute) {
                return (!user.isEmpty() && NamedAs(Attribute, login.User)) ||
                       (!password.isEmpty() && NamedAs(Attribute, login.Password));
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

QString ODBCConnectionStringOf(const QList<TODBCAttribute> &Attributes)
{
    QStringList parts;
    for (const TODBCAttribute &attribute : Attributes)
        parts.append(
            attribute.Name + u'=' +
            (attribute.Braced ? Braced(attribute.Value) : AttributeValue(attribute.Value)));
    return parts.join(u';');
}

QList<TODBCAttribute> ODBCAttributes(const QString &ConnectionString)
{
    const QString &text = ConnectionString;
    const qsizetype size = text.size();
    QList<TODBCAttribute> attributes;
    qsizetype at = 0;
    // Each turn reads one attribute and steps past its ";". A={x;y}}z};;B=1 gives A with the
    // braced value x;y}z, skips the empty attribute, and gives B with 1.
    while (at < size) {
        // This end holds only for unbraced values. A braced value may contain ";", so that branch
        // moves on by itself and ignores it.
        qsizetype end = text.indexOf(u';', at);
        if (end < 0)
            end = size;
        const qsizetype equals = text.indexOf(u'=', at);
        // An "=" beyond the next ";" belongs to a later attribute.
        if (equals < 0 || equals > end) {
            // An empty attribute is passed over by every reader.
            const QString part = text.mid(at, end - at);
            if (!part.trimmed().isEmpty())
                throw EDatabaseError(SODBCNoValue.arg(part));
            at = end + 1;
            continue;
        }
        TODBCAttribute attribute;
        attribute.Name = text.mid(at, equals - at);
        if (attribute.Name.trimmed().isEmpty())
            throw EDatabaseError(SODBCNoName);
        if (attribute.Name.trimmed() != attribute.Name)
            throw EDatabaseError(SODBCNameBlanks.arg(attribute.Name));
        at = equals + 1;
        if (at < size && text[at] == u'{') {
            // A braced value ends at a "}" that is not doubled.
            attribute.Braced = true;
            // Of a doubled "}" the first is stepped over and the second appended; the loop stops
            // with the position on the single closing brace.
            for (++at;; ++at) {
                if (at >= size)
                    throw EDatabaseError(SODBCBraceNotClosed.arg(attribute.Name));
                if (text[at] == u'}') {
                    if (at + 1 >= size || text[at + 1] != u'}')
                        break;
                    ++at;
                }
                attribute.Value += text[at];
            }
            ++at;
            if (at < size && text[at] != u';')
                throw EDatabaseError(SODBCBraceNotClosed.arg(attribute.Name));
        } else {
            attribute.Value = text.mid(at, end - at);
            if (attribute.Value.contains(u'{') || attribute.Value.contains(u'}'))
                throw EDatabaseError(SODBCBraceInValue.arg(attribute.Name));
            at = end;
        }
        attributes.append(attribute);
        ++at;
    }
    return attributes;
}

QString ODBCLastValue(const QList<TODBCAttribute> &Attributes, const QStringList &Names)
{
    for (auto attribute = Attributes.crbegin(); attribute != Attributes.crend(); ++attribute)
        if (NamedAs(*attribute, Names))
            return attribute->Value;
    return {};
}

QString ODBCAttribute(const QString &ConnectionString, const QString &Name)
{
    return ODBCLastValue(ODBCAttributes(ConnectionString), {Name});
}

QString ODBCLoginUser(const QString &ConnectionString)
{
    // A string that cannot be parsed counts as naming no user; other kinds of exception still
    // reach the caller.
    try {
        const QList<TODBCAttribute> attributes = ODBCAttributes(ConnectionString);
        return ODBCLastValue(attributes, LoginKeys(attributes).User);
    } catch (const EDatabaseError &) {
        return {};
    }
}
