// TList: a list of object references for scripts (entries become nil when
// their object is destroyed).
#pragma once

#include "script/packages/export.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ORVANE_SCRIPT_PACKAGES_EXPORT TList : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    int Count() const { return int(FItems.size()); }
    // A larger count adds nil entries, a smaller one drops the last entries.
    void SetCount(int Value);
    // Raise "List index out of bounds (%d)" outside 0 .. Count - 1.
    QObject *Items(int Index) const;
    void Put(int Index, QObject *Item);
    int Add(QObject *Item);
    void Insert(int Index, QObject *Item);
    void Delete(int Index);

private:
    void CheckIndex(int Index, int Limit) const;

    QList<QPointer<QObject>> FItems;
};
