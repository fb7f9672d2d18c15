// A cast that keeps its answer for the last class asked about: code that
// walks a schema asks about objects of the same few classes again and again,
// and QMetaObject::inherits walks the class chain each time.
#pragma once

#include <QMetaObject>
#include <QObject>

template <class T> class TCachedCast
{
public:
    T *operator()(QObject *Object)
    {
        if (!Object)
            return nullptr;
        const QMetaObject *meta = Object->metaObject();
        if (meta != FClass) {
            FClass = meta;
            FIsA = meta->inherits(&T::staticMetaObject);
        }
        return FIsA ? static_cast<T *>(Object) : nullptr;
    }

private:
    const QMetaObject *FClass = nullptr;
    bool FIsA = false;
};
