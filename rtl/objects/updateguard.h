// TUpdateGuard: an update block for the life of a scope. It calls the
// object's BeginUpdate when made and its EndUpdate when the scope is left,
// also by an exception; it serves anything with BeginUpdate and EndUpdate
// (collections, string lists, schemas, schema objects) and does nothing when
// given none. An error of EndUpdate is passed on as TScopeExit tells.
//
//     const TUpdateGuard update(Collection);
#pragma once

#include "rtl/objects/scopeexit.h"

template <class T> class TUpdateGuard
{
public:
    explicit TUpdateGuard(T *Object) : FEnd(TEndUpdate{Begin(Object)}) {}
    explicit TUpdateGuard(T &Object) : TUpdateGuard(&Object) {}

private:
    struct TEndUpdate
    {
        T *Object;
        void operator()() const
        {
            if (Object)
                Object->EndUpdate();
        }
    };

    // Runs before the exit action exists: a BeginUpdate that fails ends nothing.
    static T *Begin(T *Object)
    {
        if (Object)
            Object->BeginUpdate();
        return Object;
    }

    TScopeExit<TEndUpdate> FEnd;
};
