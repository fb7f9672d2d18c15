// The operation log: short text lines of what a long operation did, grouped
// by operation number and marked plain, information, error or result; the
// outermost operation is timed. The clock is injectable, so that tests and
// replays see fixed times.
#pragma once

#include "ui/log/export.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TStringList;

// Where the log takes its times from: a high-resolution counter with its
// frequency (ticks per second), and the time of day.
struct ORVANE_UI_LOG_EXPORT TDovLogClock
{
    std::function<qint64()> Counter;
    qint64 Frequency = 1;
    std::function<double()> Now; // a TDateTime
    // The steady clock in nanoseconds and the local time of day.
    static TDovLogClock System();
};

class ORVANE_UI_LOG_EXPORT TDovLog
{
public:
    enum TDovLogKind { lkPlain = 0, lkInformation = 1, lkError = 2, lkResult = 3 };
    enum TDovTimeMode { tmNone = 0, tmDuration = 1, tmTimeOfDay = 2 };

    explicit TDovLog(TDovLogClock Clock = TDovLogClock::System());
    ~TDovLog();

    void Clear();
    void BeginOperation(const QString &Msg, int TimeMode, bool Separate);
    void EndOperation(const QString &Msg, int TimeMode, bool Notify);
    void AddMessage(const QString &Msg, int Kind, bool KeepLineBreaks);

    // The logged lines; each line's tag is OpNumber * 4 + kind.
    TStringList *Lines() const { return FLines.get(); }
    int Tags(int Index) const { return FTags.at(Index); }
    int OpNumber() const { return FOpNumber; }
    int Depth() const { return FDepth; }
    qint64 Frequency() const { return FClock.Frequency; }
    qint64 StartCounter() const { return FStartCounter; }
    qint64 StopCounter() const { return FStopCounter; }
    const QString &DurationText() const { return FDurationText; }
    const QString &FinishedText() const { return FFinishedText; }

    std::function<void(TDovLog *Sender)> OnChange;

private:
    void AddLines(const QString &Text, int Tag);

    TDovLogClock FClock;
    std::unique_ptr<TStringList> FLines;
    QList<int> FTags;
    qint64 FStartCounter = 0;
    qint64 FStopCounter = 0;
    int FDepth = 0;
    int FOpNumber = 0;
    QString FDurationText;
    QString FFinishedText;
};
