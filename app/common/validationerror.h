// The common way for property pages and dialogs to reject an input: an
// exception whose message the caller's handler shows, while the page keeps
// its edits.
#pragma once

#include "app/common/export.h"

#include "rtl/text/sysutils.h"

#include <QList>
#include <QString>

class QObject;

// Raises Msg, or "<name>: Msg" when Sender has a name (a component's Name,
// else the object's name).
[[noreturn]] ORVANE_APP_COMMON_EXPORT void RaiseValidationError(const QString &Msg,
                                                                const QObject *Sender = nullptr);
// Formats Args by Fmt (Format), then RaiseValidationError.
[[noreturn]] ORVANE_APP_COMMON_EXPORT void RaiseValidationErrorFmt(const QString &Fmt,
                                                                   const QList<TFormatArg> &Args,
                                                                   const QObject *Sender = nullptr);
