/*
 * Collects log lines and, in step with them, one tag per line holding operation number and kind.
 * BeginOperation and EndOperation must come in pairs: they move the depth, and the clock's counter
 * is read just where the depth leaves zero and returns to it. Messages pass through AddMessage,
 * which builds the tag and wraps the text, and then AddLines, which splits it.
 */
#include "ui/log/log.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"

#include <QElapsedTimer>

TDovLogClock TDovLogClock::System()
{
    TDovLogClock clock;
    clock.Counter = [] {
        // Static, so logs using this clock share one timer, started at the first reading; only
        // differences between readings count.
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.nsecsElapsed();
    };
    clock.Frequency = 1000000000;
    clock.Now = [] { return ::Now(); };
    return clock;
}

TDovLog::TDovLog(TDovLogClock Clock)
    : FClock(std::move(Clock)), FLines(std::make_unique<TStringList>())
{}

TDovLog::~TDovLog() = default;

void TDovLog::Clear()
{
    FLines->Clear();
    FTags.clear();
}

void TDovLog::AddLines(const QString &Text, int Tag)
{
    // Splitting an empty text would still give one empty line, so it is dropped here.
    if (Text.isEmpty())
        return;
    const QStringList lines = Text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        FLines->Add(line);
        FTags.append(Tag);
    }
}

void TDovLog::AddMessage(const QString &Msg, int Kind, bool KeepLineBreaks)
{
    // Operation 3 with lkError gives 3 * 4 + 2 = 14; a kind out of range leaves 12, which reads as
    // plain.
    int tag = FOpNumber * 4;
    if (Kind >= lkInformation && Kind <= lkResult)
        tag += Kind;
    const QString text =
        KeepLineBreaks ? Msg : QString(Msg).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    AddLines(WrapText(text, 80), tag);
}

void TDovLog::BeginOperation(const QString &Msg, int TimeMode, bool Separate)
{
    if (Separate) {
        // A separator line needs its own tag too, or Tags(Index) would no longer match Lines().
        FLines->Add(QString());
        FTags.append(0);
    }
    // Raised before the message is added, so that the opening line already carries the new number.
    ++FOpNumber;
    if (TimeMode == tmTimeOfDay)
        AddMessage(FormatDateTime(Msg + QStringLiteral("hh:nn"), FClock.Now()), lkPlain, false);
    else
        AddMessage(Msg, lkPlain, false);
    if (FDepth == 0)
        FStartCounter = FClock.Counter();
    ++FDepth;
}

void TDovLog::EndOperation(const QString &Msg, int TimeMode, bool Notify)
{
    // With tmNone the message is logged at any depth; the other two modes log only when the
    // outermost operation ends.
    if (TimeMode == tmNone)
        AddMessage(Msg, lkResult, false);
    --FDepth;
    if (FDepth == 0) {
        FStopCounter = FClock.Counter();
        // Ticks divided by ticks per second: 2500000000 at a frequency of 1000000000 gives 2.5
        // seconds.
        const double seconds = double(FStopCounter - FStartCounter) / double(FClock.Frequency);
        FDurationText = Format(QStringLiteral("%2.3f sec."), {seconds});
        const double now = FClock.Now();
        FFinishedText = DateToStr(now) + QStringLiteral(" - ") +
                        FormatDateTime(QStringLiteral("hh:nn.ss"), now);
        if (TimeMode == tmDuration)
            AddMessage(Msg + Format(QStringLiteral(" %2.3f sec."), {seconds}), lkResult, false);
        else if (TimeMode == tmTimeOfDay)
            AddMessage(FormatDateTime(Msg + QStringLiteral(" hh:nn.ss"), now), lkResult, false);
    }
    if (Notify && OnChange)
        OnChange(this);
}
