/*
 * Runs the log through nested operations, wrapping, clearing and change notices, and compares its
 * lines together with their tags. A tag combines the current operation number and the message kind
 * as number * 4 + kind, so information in operation 2 gets 9. Begin and end calls must pair up,
 * since the depth they build decides whether an end with a duration writes a line. Time comes from
 * a clock that the tests control, which makes the texts exact.
 */
#include "ui/log/log.h"

#include "rtl/objects/stringlist.h"
#include "rtl/text/sysutils.h"

#include <gtest/gtest.h>

namespace {

// A clock that the test moves by hand: 1000 ticks a second.
struct TFakeClock
{
    qint64 Ticks = 0;
    TDateTime Time = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    TDovLogClock Clock()
    {
        // Both lambdas capture this, so the clock has to stay in place and outlive the log that
        // reads it.
        return {[this] { return Ticks; }, 1000, [this] { return Time; }};
    }
};

QString Dump(const TDovLog &Log)
{
    QString text;
    for (int i = 0; i < Log.Lines()->Count(); ++i)
        text += QString::number(Log.Tags(i)) + u':' + Log.Lines()->Strings(i) + u'\n';
    return text;
}

TEST(DovLog, NestedOperationsAreTimedOutermostOnly)
{
    TFakeClock clock;
    TDovLog log(clock.Clock());
    log.BeginOperation("Outer", TDovLog::tmNone, false);
    clock.Ticks = 500;
    log.BeginOperation("Inner", TDovLog::tmNone, false);
    log.AddMessage("detail", TDovLog::lkInformation, false);
    clock.Ticks = 900;
    // At depth 2 a duration is not reported: no line is added and the duration text stays empty.
    log.EndOperation("Inner done", TDovLog::tmDuration, false);
    EXPECT_EQ(log.DurationText(), "");
    clock.Ticks = 2345;
    log.EndOperation("Finished in", TDovLog::tmDuration, false);
    // The last line is tagged 11, which is 2 * 4 + 3: the operation number stays at 2 after the
    // inner operation ends. 2345 ticks at 1000 a second give 2.345 sec.
    EXPECT_EQ(Dump(log), "4:Outer\n8:Inner\n9:detail\n11:Finished in 2.345 sec.\n");
    EXPECT_EQ(log.DurationText(), "2.345 sec.");
    EXPECT_EQ(log.StartCounter(), 0);
    EXPECT_EQ(log.StopCounter(), 2345);
    EXPECT_EQ(log.FinishedText(), DateToStr(clock.Time) + " - 14:07.09");
    EXPECT_EQ(log.Depth(), 0);
}

TEST(DovLog, EndWithoutTimeLogsItsResultAtEveryDepth)
{
    TFakeClock clock;
    TDovLog log(clock.Clock());
    log.BeginOperation("A", TDovLog::tmNone, true);
    log.BeginOperation("B", TDovLog::tmNone, false);
    log.EndOperation("inner result", TDovLog::tmNone, false);
    log.EndOperation("outer result", TDovLog::tmNone, false);
    // The true passed to the first begin puts an empty line in front, tagged 0 because no
    // operation has been numbered yet. Without a time mode the inner end is logged too.
    EXPECT_EQ(Dump(log), "0:\n4:A\n8:B\n11:inner result\n11:outer result\n");
}

TEST(DovLog, TimeOfDayPatterns)
{
    TFakeClock clock;
    TDovLog log(clock.Clock());
    // With a time of day the text is a format pattern, so literal words need single quotes. The
    // start shows minutes, the end also seconds.
    log.BeginOperation("'Started at' ", TDovLog::tmTimeOfDay, false);
    log.EndOperation("'Ended at'", TDovLog::tmTimeOfDay, false);
    EXPECT_EQ(Dump(log), "4:Started at 14:07\n7:Ended at 14:07.09\n");
}

TEST(DovLog, WrappingAndLineBreaks)
{
    TDovLog log;
    const QString solid(200, u'x');
    // Wrapping breaks only at blanks, so a text without one stays a single line beyond 80
    // characters.
    log.AddMessage(solid, TDovLog::lkPlain, false);
    ASSERT_EQ(log.Lines()->Count(), 1);
    EXPECT_EQ(log.Lines()->Strings(0), solid);

    log.Clear();
    QString words;
    for (int i = 0; i < 40; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    log.AddMessage(words.trimmed(), TDovLog::lkError, false);
    EXPECT_GT(log.Lines()->Count(), 1);
    QString joined;
    for (int i = 0; i < log.Lines()->Count(); ++i) {
        // A line ends after the blank it breaks at.
        EXPECT_LE(TrimRight(log.Lines()->Strings(i)).size(), 80);
        EXPECT_EQ(log.Tags(i), 2);
        joined += log.Lines()->Strings(i) + u' ';
    }
    EXPECT_EQ(joined.simplified(), words.simplified());

    log.Clear();
    log.AddMessage("one\r\ntwo\r\nthree", TDovLog::lkPlain, true);
    EXPECT_EQ(log.Lines()->Text(), "one\r\ntwo\r\nthree\r\n");
    log.Clear();
    log.AddMessage("one\r\ntwo\r\nthree", TDovLog::lkPlain, false);
    // With false each line break becomes a blank, and the text is wrapped as one paragraph.
    EXPECT_EQ(log.Lines()->Text(), "one two three\r\n");
    log.Clear();
    log.AddMessage("", TDovLog::lkPlain, false);
    EXPECT_EQ(log.Lines()->Count(), 0);
    // An unknown kind such as 7 counts as plain, tag 0.
    log.AddMessage("quoted 'a - b' text", 7, false);
    EXPECT_EQ(log.Tags(0), 0);
}

TEST(DovLog, ClearKeepsTheOperationNumber)
{
    TDovLog log;
    log.BeginOperation("first", TDovLog::tmNone, false);
    log.EndOperation("", TDovLog::tmDuration, false);
    log.Clear();
    log.BeginOperation("second", TDovLog::tmNone, false);
    EXPECT_EQ(log.OpNumber(), 2);
    // The number goes on to 2 after the clear, hence tag 2 * 4 = 8.
    EXPECT_EQ(log.Tags(0), 8);
}

TEST(DovLog, NotifyAtEveryDepth)
{
    TDovLog log;
    int notified = 0;
    log.OnChange = [&](TDovLog *Sender) {
        EXPECT_EQ(Sender, &log);
        ++notified;
    };
    log.BeginOperation("a", TDovLog::tmNone, false);
    log.BeginOperation("b", TDovLog::tmNone, false);
    // The last argument of an end asks for the notice, and it is honoured at the inner depth too.
    // The outer end passes false, so the count stays at 1.
    log.EndOperation("", TDovLog::tmDuration, true);
    log.EndOperation("", TDovLog::tmDuration, false);
    EXPECT_EQ(notified, 1);
}

} // namespace
