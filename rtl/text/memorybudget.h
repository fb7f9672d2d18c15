// The memory a running script may still take. The functions that build a
// text or an array ask the budget of the running script first, so that a
// value too large for it is refused before any of it is made; outside a
// script there is no budget and they ask nothing.
#pragma once

#include "rtl/export.h"

#include <QString>

class ORVANE_RTL_EXPORT TMemoryBudget
{
public:
    virtual ~TMemoryBudget() = default;
    // Raises when a new text of Length characters, of which Added are new
    // (the rest being a text given up for it), does not fit.
    virtual void ReserveText(qint64 Length, qint64 Added) = 0;
    // Raises when a new array of Count elements does not fit.
    virtual void ReserveElements(qint64 Count) = 0;
};

// The budget of the script running on this thread; null when none runs.
ORVANE_RTL_EXPORT TMemoryBudget *CurrentMemoryBudget();

// Asks the running script's budget for a new text of Length characters,
// Added of them new (all of them by default); nothing when no script runs.
ORVANE_RTL_EXPORT void ReserveText(qint64 Length, qint64 Added = -1);
// Asks the running script's budget for an array of Count elements.
ORVANE_RTL_EXPORT void ReserveElements(qint64 Count);

// Appends Part to Text once the budget has room for it.
inline void AppendReserved(QString &Text, QStringView Part)
{
    ReserveText(Text.size() + Part.size(), Part.size());
    Text += Part;
}

// Makes a budget the one of this thread while it lives, and the one before
// it again after.
class ORVANE_RTL_EXPORT TMemoryBudgetScope
{
public:
    explicit TMemoryBudgetScope(TMemoryBudget *Budget);
    ~TMemoryBudgetScope();
    TMemoryBudgetScope(const TMemoryBudgetScope &) = delete;
    TMemoryBudgetScope &operator=(const TMemoryBudgetScope &) = delete;

private:
    TMemoryBudget *FPrevious;
};
