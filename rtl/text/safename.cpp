/*
 * Makes names fit for one file and one link anchor by putting an underscore for each unsuitable
 * character, then for each pair of dots.
 */
#include "rtl/text/safename.h"

QString SafeReportName(const QString &Name)
{
    static const QString Refused = QStringLiteral("/\\:*?\"<>|#%");
    QString Result;
    Result.reserve(Name.size());
    for (QChar C : Name)
        Result += (C.isSpace() || C.unicode() < 32 || Refused.contains(C)) ? QChar(u'_') : C;
    // Three dots become "_.": a single dot may stay.
    while (Result.contains(QLatin1String("..")))
        Result.replace(QLatin1String(".."), QLatin1String("_"));
    return Result;
}

QString ReportTableName(const QString &TableName)
{
    return QStringLiteral("tbl_") + SafeReportName(TableName);
}
