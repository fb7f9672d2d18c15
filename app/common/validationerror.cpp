/*
 * Throws an Exception, putting the sender's name before the message if it has one.
 */
#include "app/common/validationerror.h"

#include "rtl/objects/component.h"
#include "rtl/text/exceptions.h"

void RaiseValidationError(const QString &Msg, const QObject *Sender)
{
    QString name;
    if (const auto *component = qobject_cast<const TComponent *>(Sender))
        name = component->GetName();
    else if (Sender)
        name = Sender->objectName();
    if (name.isEmpty())
        throw Exception(Msg);
    // One arg call fills both places, so a "%2" inside the name stays as it is.
    throw Exception(QStringLiteral("%1: %2").arg(name, Msg));
}

void RaiseValidationErrorFmt(const QString &Fmt, const QList<TFormatArg> &Args,
                             const QObject *Sender)
{
    RaiseValidationError(Format(Fmt, Args), Sender);
}
