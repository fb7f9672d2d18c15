/*
 * Keeps one budget pointer per thread: scopes set and restore it, and the reserve functions pass
 * their requests on to it or do nothing when it is null.
 */
#include "rtl/text/memorybudget.h"

namespace {

thread_local TMemoryBudget *CurrentBudget = nullptr;

} // namespace

TMemoryBudget *CurrentMemoryBudget()
{
    return CurrentBudget;
}

void ReserveText(qint64 Length, qint64 Added)
{
    if (CurrentBudget)
        CurrentBudget->ReserveText(Length, Added < 0 ? Length : Added);
}

void ReserveElements(qint64 Count)
{
    if (CurrentBudget)
        CurrentBudget->ReserveElements(Count);
}

// Scopes must end in the reverse order of their start, since each puts back the pointer it found.
TMemoryBudgetScope::TMemoryBudgetScope(TMemoryBudget *Budget) : FPrevious(CurrentBudget)
{
    CurrentBudget = Budget;
}

TMemoryBudgetScope::~TMemoryBudgetScope()
{
    CurrentBudget = FPrevious;
}
