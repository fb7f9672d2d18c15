// Appending to a text that is being written piece by piece, such as a
// script, and taking back what was appended: when the text has room left and
// is not shared, the characters are copied or cut in place; otherwise QString
// does it, growing or detaching the text as needed. A large text grows into
// memory advised for huge pages, as each small page it would otherwise touch
// first costs a page fault. The results are always those of QString::append
// and QString::truncate.
#pragma once

#include "rtl/export.h"

#include <QString>
#include <QStringView>

#include <cstring>

// From this size on (in characters) a text grows into huge pages.
inline constexpr qsizetype LargeTextSize = qsizetype(1) << 20;

// Gives Out, which is not shared, room for at least Extra more characters:
// twice its capacity or more, advised for huge pages.
ORVANE_RTL_EXPORT void GrowLargeText(QString &Out, qsizetype Extra);

// AppendText where Out has no room left for Text or is shared: a large text
// grows here unless the characters are its own, which the new block would
// leave behind; otherwise QString appends.
ORVANE_RTL_EXPORT void AppendTextGrowing(QString &Out, QStringView Text);

// Always inlined, as are the two below: whether the compiler would inline
// them otherwise depends on what else the unit holds.
Q_ALWAYS_INLINE void AppendText(QString &Out, QStringView Text)
{
    QString::DataPointer &d = Out.data_ptr();
    const qsizetype n = Text.size();
    if (n <= 0)
        return;
    // The block keeps room for the closing null after its capacity.
    if (d.needsDetach() || d.freeSpaceAtEnd() < n) {
        AppendTextGrowing(Out, Text);
        return;
    }
    char16_t *end = d.data() + d.size;
    const char16_t *from = Text.utf16();
    // Most pieces of a script are a few characters: copied here, without a
    // call.
    if (n <= 8)
        for (qsizetype i = 0; i < n; ++i)
            end[i] = from[i];
    else
        std::memcpy(end, from, size_t(n) * sizeof(char16_t));
    d.size += n;
    end[n] = u'\0';
}

Q_ALWAYS_INLINE void AppendText(QString &Out, const QString &Text)
{
    // A null text takes the other's data without copying it.
    if (Out.isNull())
        Out = Text;
    else
        AppendText(Out, QStringView(Text));
}

Q_ALWAYS_INLINE void AppendText(QString &Out, QChar Char)
{
    AppendText(Out, QStringView(&Char, 1));
}

// Open, Text and Close appended to Out in one step (a name in its quotes).
inline void AppendEnclosedText(QString &Out, QChar Open, QStringView Text, QChar Close)
{
    QString::DataPointer &d = Out.data_ptr();
    const qsizetype n = Text.size() + 2;
    if (d.needsDetach() || d.freeSpaceAtEnd() < n) {
        AppendText(Out, Open);
        AppendText(Out, Text);
        AppendText(Out, Close);
        return;
    }
    char16_t *end = d.data() + d.size;
    end[0] = Open.unicode();
    if (!Text.isEmpty())
        std::memcpy(end + 1, Text.utf16(), size_t(Text.size()) * sizeof(char16_t));
    end[n - 1] = Close.unicode();
    d.size += n;
    end[n] = u'\0';
}

// Text in Quote characters, each Quote inside doubled (AnsiQuotedStr),
// appended to Out.
ORVANE_RTL_EXPORT void AppendQuotedText(QString &Out, QStringView Text, QChar Quote);

inline void TruncateText(QString &Out, qsizetype Size)
{
    if (Size >= Out.size())
        return;
    QString::DataPointer &d = Out.data_ptr();
    if (Size < 0 || d.needsDetach()) {
        Out.truncate(Size);
        return;
    }
    d.size = Size;
    d.data()[Size] = u'\0';
}
