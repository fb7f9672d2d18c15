// The value of a connection's profile line: fields separated by "|". The
// form written today begins with "**" and escapes "%", "|", CR and LF in its
// fields as %25, %7C, %0D and %0A; the older forms ("*" with an adapter
// field, or no mark and no adapter field) have no escaping and still read.
#pragma once

#include <QStringList>

class TStrings;

// The fields in order: adapter, connection string, target, parameters, id,
// after-open script, before-close script.
QString ComposeProfileValue(const QStringList &Fields);
// The fields of a value; the adapter field is a null text for the oldest form.
QStringList SplitProfileValue(const QString &Value);
// Whether a connection parameter holds a password.
bool IsPasswordParam(const QString &Name);
// Empties the values of the password parameters of Name=Value lines.
void ClearPasswordParams(TStrings *Params);
