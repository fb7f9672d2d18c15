// The message of an exception that a test's action raises, for comparing
// with the message expected.
#pragma once

#include "rtl/text/exceptions.h"

#include <QString>
#include <gtest/gtest.h>

// The message of the exception of type E that Action raises; empty when it
// raises none.
template <class E = Exception, class F> QString ErrorOf(F &&Action)
{
    try {
        Action();
    } catch (const E &e) {
        return e.Message();
    }
    return QString();
}

// The message of the exception of type E that Action must raise; a test
// failure when it raises none.
template <class E = Exception, class F> QString RaisedMessage(F &&Action)
{
    try {
        Action();
    } catch (const E &e) {
        return e.Message();
    }
    ADD_FAILURE() << "no exception raised";
    return QString();
}
