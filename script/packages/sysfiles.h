// The file functions of the system package and the directory search object
// of FindFirst.
#pragma once

#include "script/packages/export.h"

#include "rtl/objects/persistent.h"

#include <QFileInfoList>

class TDovCustomIntrospector;

// One directory search: the entry found last, and the entries still to come.
class ORVANE_SCRIPT_PACKAGES_EXPORT TSearchRecObj : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName)
    Q_PROPERTY(int Size READ GetSize)
    Q_PROPERTY(double Time READ GetTime)
    Q_PROPERTY(int Attr READ GetAttr)
public:
    explicit TSearchRecObj(const QFileInfoList &Entries);

    // Moves to the next entry; false when there is none.
    bool Next();
    QString GetName() const;
    int GetSize() const;
    double GetTime() const;
    int GetAttr() const;

private:
    QFileInfoList FEntries;
    int FIndex = -1;
};

// The attribute bits of a file: read-only, hidden (a name starting with a
// dot), directory, archive (any other file).
ORVANE_SCRIPT_PACKAGES_EXPORT int FileAttributes(const QString &FileName);

void RegisterFileFunctions(TDovCustomIntrospector *Functions);
