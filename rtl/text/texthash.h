// Hash and equality of texts without regard to the case of ASCII letters (the
// comparison of CompareText), for maps keyed by names. Both accept QString
// and QStringView, so a lookup by a view allocates nothing.
#pragma once

#include "rtl/export.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

struct ORVANE_RTL_EXPORT TTextHash
{
    using is_transparent = void;
    size_t operator()(QStringView Text) const noexcept
    {
        size_t hash = 1469598103934665603ull;
        for (QChar c : Text) {
            char16_t unit = c.unicode();
            if (unit >= u'a' && unit <= u'z')
                unit = char16_t(unit - (u'a' - u'A'));
            hash = (hash ^ unit) * 1099511628211ull;
        }
        return hash;
    }
};

struct ORVANE_RTL_EXPORT TTextEqual
{
    using is_transparent = void;
    bool operator()(QStringView A, QStringView B) const noexcept
    {
        if (A.size() != B.size())
            return false;
        for (qsizetype i = 0; i < A.size(); ++i) {
            char16_t a = A[i].unicode();
            char16_t b = B[i].unicode();
            if (a == b)
                continue;
            if (a >= u'a' && a <= u'z')
                a = char16_t(a - (u'a' - u'A'));
            if (b >= u'a' && b <= u'z')
                b = char16_t(b - (u'a' - u'A'));
            if (a != b)
                return false;
        }
        return true;
    }
};

// A map from names, compared as CompareText compares them, to values.
template <class T> using TTextMap = std::unordered_map<QString, T, TTextHash, TTextEqual>;
// A set of names, compared as CompareText compares them.
using TTextSet = std::unordered_set<QString, TTextHash, TTextEqual>;
