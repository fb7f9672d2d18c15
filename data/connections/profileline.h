// The value of a connection's profile line: fields separated by "|". The
// form written today begins with "**" and escapes "%", "|", CR, LF and NUL
// in its fields and in the connection's name (there "=" too) as %25, %7C,
// %0D, %0A, %00 (and %3D); the older forms ("*" with an adapter field, or
// no mark and no adapter field) have no escaping and still read.
#pragma once

#include <QStringList>

class TStrings;

// The fields in order: adapter, connection string, target, parameters, id,
// after-open script, before-close script.
QString ComposeProfileValue(const QStringList &Fields);
// The line "Name=value" of the fields; the name is escaped like the fields,
// its "=" as %3D, so that the line splits at the "=" after it.
QString ComposeProfileLine(const QString &Name, const QStringList &Fields);
// The fields of a value; the adapter field is a null text for the oldest
// form. Damaged is set when a "%" of the escaped form is not followed by
// two hexadecimal digits.
QStringList SplitProfileValue(const QString &Value, bool *Damaged = nullptr);
// The name of a line as it was before it was written: the escaped form
// (its value begins with "**") escapes it, the older forms do not.
QString ProfileLineName(const QString &Name, const QString &Value, bool *Damaged = nullptr);
// Whether a connection parameter holds a password.
bool IsPasswordParam(const QString &Name);
// Empties the values of the password parameters of Name=Value lines.
void ClearPasswordParams(TStrings *Params);
