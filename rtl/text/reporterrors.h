// Running a command whose errors are reported rather than passed on: an
// error that reaches the event loop would end the program.
#pragma once

#include "rtl/export.h"

#include <QString>

#include <functional>

// Runs Command; the message of an error it raises goes to Report (a silent
// abort reports nothing).
ORVANE_RTL_EXPORT void ReportErrors(const std::function<void()> &Command,
                                    const std::function<void(const QString &Message)> &Report);
