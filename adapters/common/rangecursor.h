// Key-range cursors: a table of a connection that shows the records whose
// key fields have given values.
#pragma once

#include "adapters/common/export.h"

#include "rtl/data/dataset.h"

#include <QList>
#include <memory>

class TDovTableDataSet;
struct TDovRangeArgs;

inline const QString SDovInvalidRangeParams =
    QStringLiteral("Invalid parameters supplied to range cursor");

class ORVANE_ADAPTERS_COMMON_EXPORT TDBRangeCursor
{
public:
    virtual ~TDBRangeCursor();
    TDBRangeCursor(const TDBRangeCursor &) = delete;
    TDBRangeCursor &operator=(const TDBRangeCursor &) = delete;

    // The table, owned by the cursor.
    TDovTableDataSet *Table() const { return FTable.get(); }
    // The key fields as the table describes them.
    const QList<TFieldDef> &KeyFields() const { return FKeyFields; }

    // Makes the table hold the records of Source's table.
    virtual void UpdateFrom(TDBRangeCursor *Source);
    virtual void SetUpdating(bool) {}

protected:
    // Over the table of Args (none: "Invalid parameters supplied to range
    // cursor"), with the key fields found in its columns.
    TDBRangeCursor(std::unique_ptr<TDovTableDataSet> Table, const TDovRangeArgs &Args);

    // Filters the table by the key condition and the extra condition.
    void FilterByKey(const TDovRangeArgs &Args);

private:
    std::unique_ptr<TDovTableDataSet> FTable;
    QList<TFieldDef> FKeyFields;
};
