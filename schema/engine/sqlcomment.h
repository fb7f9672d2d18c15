// Texts written into scripts as comments.
#pragma once

#include "schema/engine/export.h"

#include <QString>

// Text as comment lines of a script, joined by CR LF: each line of Text
// (whatever its line breaks) is written by Format, in which "%s" stands for
// the line ("-- %s"), so that no line of a text of several lines, such as a
// description, is left outside a comment. Where Format closes the comment
// after the line ("/* %s */"), that closing mark is broken up in the line,
// so that the line cannot end the comment early.
ORVANE_SCHEMA_ENGINE_EXPORT QString CommentLines(const QString &Format, const QString &Text);
