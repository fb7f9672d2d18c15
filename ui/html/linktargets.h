// Objects that mini-HTML links name. A link names its object by an id handed
// out here, as command ":" id ("expand:12"), never by the object's address: a
// link to an object that has gone, or that was never registered, finds
// nothing.
#pragma once

#include "ui/html/export.h"

#include <QHash>
#include <QPointer>
#include <QString>

class ORVANE_UI_HTML_EXPORT TLinkTargets
{
public:
    // The id of Object, registered on first use; ids are never reused.
    qint64 IdOf(QObject *Object);
    // The live object of an id, or null.
    QObject *Find(qint64 Id) const;
    void Remove(qint64 Id);
    void Clear();

    // The href of a command on an object: command ":" id.
    QString Href(const QString &Command, QObject *Object);
    // The object an href names, with its command; null for an href of
    // another form or naming no live object.
    QObject *Resolve(const QString &Href, QString *Command = nullptr) const;

private:
    qint64 FLastId = 0;
    QHash<qint64, QPointer<QObject>> FObjects;
    QHash<QObject *, qint64> FIds;
};
