// The SQL console history: executed statements per connection with the time
// of their last use and their result text, kept in the text file
// "history.sql" in the user's data folder. A statement reads back exactly as
// it was run: its blank lines and its own line ends stay.
#pragma once

#include "app/options/export.h"

#include <QList>
#include <QString>

#include <memory>

struct ORVANE_APP_OPTIONS_EXPORT TSQLHistoryItem
{
    int ConnectionID = 0;
    QString Date;
    QString SQL;
    QString Result;

    // The trimmed text as a number, 0 when it is none.
    void SetConnectionIDText(QStringView Text);
};

class ORVANE_APP_OPTIONS_EXPORT TDovSQLHistory
{
public:
    static inline const QString BeginMarker = QStringLiteral("##DOVBEGINHI");
    static inline const QString ResultMarker = QStringLiteral("##DOVRESULTHI");
    static inline const QString EndMarker = QStringLiteral("##DOVENDHI");
    // Stands before a line of a statement or result that begins like one of
    // the markers (this one included), so that it reads as text.
    static inline const QString LineMarker = QStringLiteral("##DOVLINEHI");

    explicit TDovSQLHistory(const QString &FileName) : FFileName(FileName) {}

    const QString &FileName() const { return FFileName; }
    int Count() const { return int(FItems.size()); }
    TSQLHistoryItem *Items(int Index) const { return FItems.at(Index).get(); }

    // Reads the file, keeping its newest records up to the limit (the
    // option, at least 10); a missing file is created empty. An unreadable
    // file leaves the history empty and raises.
    void LoadFromFile();
    // Replaces the file by one written from the list, oldest first; the old
    // file stays whole when writing fails.
    void SaveToFile() const;
    // The newest record of the connection with exactly that text, or null.
    TSQLHistoryItem *FindItem(int ConnectionID, const QString &SQL) const;
    // Dates an existing record anew, or appends a record to the list and the
    // file and drops the oldest beyond the limit (the option, at least 10).
    TSQLHistoryItem *AddItem(int ConnectionID, const QString &SQL);

private:
    void Write(const QString &Text, bool Append) const;

    QString FFileName;
    QList<std::shared_ptr<TSQLHistoryItem>> FItems;
};

// The program's history in the user's data folder, read at first use and
// written back when the program ends.
ORVANE_APP_OPTIONS_EXPORT TDovSQLHistory *SQLHistory();
