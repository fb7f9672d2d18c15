#include "rtl/text/textappend.h"

#include "rtl/objects/hugepages.h"

#include <algorithm>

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
