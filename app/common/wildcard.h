// The search and replace match of the schema manager: plain, whole-value or
// with one "*" standing for any run of characters.
#pragma once

#include "app/common/export.h"

#include <QString>

struct TWildcardOptions
{
    bool CaseSensitive = false;
    bool WholeValue = false;
    bool UseWildcard = false;
    bool Replace = false;
};

// True when Pattern matches Text; with Replace the matched part of Text is
// replaced. An empty Text takes a non-empty Replacement and counts as a match.
ORVANE_APP_COMMON_EXPORT bool MatchWildcardText(QString &Text, const QString &Pattern,
                                                const QString &Replacement,
                                                const TWildcardOptions &Options);
