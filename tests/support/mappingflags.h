// The flags the system gives the mapping of an Address ("hg" for one advised
// for huge pages), from /proc/self/smaps. Header-only, for any test program;
// the Address is taken as a number, since the memory behind it is not read.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

inline QByteArray MappingFlags(quintptr Address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    bool inside = false;
    for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
        // A mapping's line starts with its address range, its details with a key.
        const QByteArray range = line.split(' ').value(0);
        if (!range.endsWith(':')) {
            const QList<QByteArray> ends = range.split('-');
            inside = ends.value(0).toULongLong(nullptr, 16) <= Address &&
                     Address < ends.value(1).toULongLong(nullptr, 16);
        } else if (inside && line.startsWith("VmFlags:")) {
            return line.mid(8).trimmed();
        }
    }
    return {};
}
