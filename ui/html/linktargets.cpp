/*
 * Gives objects numeric ids through two maps kept side by side, object to id and id to guarded
 * pointer. Href registers an object and writes its id into the link text; Resolve splits such a
 * text and looks the id up through Find, which yields null once the object is gone.
 */
#include "ui/html/linktargets.h"

qint64 TLinkTargets::IdOf(QObject *Object)
{
    // Ids start at 1, so 0 stays free to mean no object.
    if (!Object)
        return 0;
    const auto found = FIds.constFind(Object);
    // An address may be reused by a new object after the old one went.
    if (found != FIds.constEnd() && FObjects.value(*found) == Object)
        return *found;
    const qint64 id = ++FLastId;
    FIds.insert(Object, id);
    FObjects.insert(id, Object);
    return id;
}

QObject *TLinkTargets::Find(qint64 Id) const
{
    return FObjects.value(Id).data();
}

void TLinkTargets::Remove(qint64 Id)
{
    FObjects.remove(Id);
    FIds.removeIf([Id](const QHash<QObject *, qint64>::iterator &It) { return It.value() == Id; });
}

void TLinkTargets::Clear()
{
    FObjects.clear();
    FIds.clear();
}

QString TLinkTargets::Href(const QString &Command, QObject *Object)
{
    return Command + QLatin1Char(':') + QString::number(IdOf(Object));
}

QObject *TLinkTargets::Resolve(const QString &Href, QString *Command) const
{
    // The last colon splits, so a command may hold colons itself: "a:b:12" gives "a:b" and 12.
    const qsizetype colon = Href.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return nullptr;
    bool ok = false;
    const qint64 id = QStringView(Href).mid(colon + 1).toLongLong(&ok);
    if (!ok)
        return nullptr;
    QObject *object = Find(id);
    if (object && Command)
        *Command = Href.left(colon);
    return object;
}
