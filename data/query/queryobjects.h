// Process-wide registry of the live nodes of visual queries. Every query node
// that a link of a mini-HTML sentence can name carries a number from here;
// a link names the number, never an address, and a number whose node is gone
// finds nothing.
#pragma once

#include "data/query/export.h"

class QObject;

// A new number for Object, never given out before in this process.
ORVANE_DATA_QUERY_EXPORT int RegisterQueryObject(QObject *Object);
// Forgets a number; the node is going away.
ORVANE_DATA_QUERY_EXPORT void UnregisterQueryObject(int Id);
// The live node of a number, or none.
ORVANE_DATA_QUERY_EXPORT QObject *FindQueryObject(int Id);

// The live node of a number when it is of class T, else none.
template <class T> T *FindQueryObjectAs(int Id)
{
    return qobject_cast<T *>(FindQueryObject(Id));
}
