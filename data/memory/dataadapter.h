// TDovDataAdapter: the abstract source that fills a data container's tables,
// writes their changes back and supplies lazily fetched rows.
#pragma once

#include "data/memory/export.h"

#include "rtl/objects/component.h"

class TDovDataContainer;
class TDovDataTable;
class TDovDataRow;

class ORVANE_DATA_MEMORY_EXPORT TDovDataAdapter : public TComponent
{
    Q_OBJECT
public:
    explicit TDovDataAdapter(TComponent *AOwner = nullptr) : TComponent(AOwner) {}

    // Fills every table of the container.
    virtual void Fill(TDovDataContainer *Container) = 0;
    // Writes the container's changes.
    virtual void Update(TDovDataContainer *Container) = 0;
    // Empties the tables and fills them again, inside the container's update.
    virtual void Refresh(TDovDataContainer *Container);
    // Nesting of the adapter's own work.
    virtual void BeginWork() { ++FWorkCount; }
    virtual void EndWork() { --FWorkCount; }
    int WorkCount() const { return FWorkCount; }
    // Fills one table.
    virtual void FillTable(TDovDataTable *Table) = 0;
    // Supplies the values of a lazily fetched row.
    virtual void FetchRow(TDovDataRow *Row) = 0;

private:
    int FWorkCount = 0;
};
