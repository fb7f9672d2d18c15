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
