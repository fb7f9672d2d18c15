#include "rtl/text/textappend.h"

#include "rtl/objects/hugepages.h"

#include <algorithm>
#include <cstring>

void GrowLargeText(QString &Out, qsizetype Extra)
{
    // A new block, advised before the text is copied into it: growing the
    // block in place would copy into small pages.
    QString grown;
    grown.reserve(std::max(Out.capacity() * 2, Out.size() + Extra));
    AdviseHugePages(grown.constData(), size_t(grown.capacity()) * sizeof(QChar));
    grown.append(Out);
    Out.swap(grown);
}

void AppendTextGrowing(QString &Out, QStringView Text)
{
    const QString::DataPointer &d = Out.data_ptr();
    if (d.size >= LargeTextSize && !d.needsDetach() &&
        (Text.utf16() < d.data() || Text.utf16() >= d.data() + d.size))
        GrowLargeText(Out, Text.size());
    Out.append(Text);
}

void AppendQuotedText(QString &Out, QStringView Text, QChar Quote)
{
    AppendText(Out, Quote);
    // Each run ends with a Quote, which the next run starts with again.
    qsizetype from = 0;
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (Text[i] == Quote) {
            AppendText(Out, Text.sliced(from, i + 1 - from));
            from = i;
        }
    AppendText(Out, Text.sliced(from));
    AppendText(Out, Quote);
}
