#include "rtl/text/reporterrors.h"

#include "rtl/text/exceptions.h"

void ReportErrors(const std::function<void()> &Command,
                  const std::function<void(const QString &Message)> &Report)
{
    try {
        Command();
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        // The program's errors carry their message as UTF-8.
        Report(QString::fromUtf8(error.what()));
    }
}
