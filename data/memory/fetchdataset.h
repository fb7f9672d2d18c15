// TDovFetchDataSet: the program's own in-memory copy of a result that comes
// from a forward-only source (the cursor of a database connection), made a
// block of records at a time, so that the first records can be shown long
// before the last ones are read. The source is freed as soon as its last
// record is copied, when the copy is freed, or when it is let go early.
#pragma once

#include "data/memory/export.h"

#include "data/memory/dovdataset.h"

#include <memory>

class ORVANE_DATA_MEMORY_EXPORT TDovFetchDataSet : public TDovDataSet
{
    Q_OBJECT
public:
    // Takes over an open source standing on its first record; the copy is
    // open with the source's fields and no records yet.
    explicit TDovFetchDataSet(std::unique_ptr<TDataSet> Source);
    ~TDovFetchDataSet() override;

    // Whether the source has records left to copy.
    bool CanFetchMore() const { return FSource != nullptr; }
    // Copies up to Count further records of the source; the number copied.
    // An error of the source lets it go (the records copied stay) and is
    // raised again.
    int FetchRows(int Count);
    // Copies every record left.
    void FetchAll();
    // Lets the source go, keeping the records copied so far.
    void CloseSource();
    // Whether the source was let go before its end (by CloseSource or an
    // error): the copy then lacks records of the result.
    bool Incomplete() const { return FIncomplete; }
    // The message of the error that ended the copy early, if any.
    const QString &Error() const { return FError; }
    // Whether records are being copied now (links hear of them at the end).
    bool Fetching() const { return FFetching; }

signals:
    // Records were copied (or the source went): the record count may differ.
    void RowsFetched();

private:
    std::unique_ptr<TDataSet> FSource;
    bool FIncomplete = false;
    QString FError;
    bool FFetching = false;
};
