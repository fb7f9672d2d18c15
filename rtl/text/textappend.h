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

inline void AppendText(QString &Out, QStringView Text)
{
    QString::DataPointer &d = Out.data_ptr();
    const qsizetype n = Text.size();
    // A large text grows here unless the characters are its own, which the
    // new block would leave behind.
    if (n > 0 && d.size >= LargeTextSize && !d.needsDetach() && d.freeSpaceAtEnd() < n &&
        !(Text.utf16() >= d.data() && Text.utf16() < d.data() + d.size))
        GrowLargeText(Out, n);
    // The block keeps room for the closing null after its capacity.
    if (n > 0 && !d.needsDetach() && d.freeSpaceAtEnd() >= n) {
        char16_t *end = d.data() + d.size;
        std::memcpy(end, Text.utf16(), size_t(n) * sizeof(char16_t));
        d.size += n;
        end[n] = u'\0';
    } else if (n > 0) {
        Out.append(Text);
    }
}

inline void AppendText(QString &Out, const QString &Text)
{
    // A null text takes the other's data without copying it.
    if (Out.isNull())
        Out = Text;
    else
        AppendText(Out, QStringView(Text));
}

inline void AppendText(QString &Out, QChar Char)
{
    AppendText(Out, QStringView(&Char, 1));
}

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
