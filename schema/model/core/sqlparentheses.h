// Parentheses that change nothing in an SQL text, which a server adds where
// it writes an expression of its own ("CHECK ((a > 0) AND (b > 0))" for
// "CHECK (a > 0 AND b > 0)").
#pragma once

#include "schema/model/export.h"

#include <QString>

// Key (a text as SQLTextKey writes it: upper case outside quotes, a blank
// only between two words) without the parentheses that change nothing: those
// around an operand, a condition or a whole expression whose operators all
// bind tighter than the operators beside them (AND beside AND, OR beside OR
// too). Parentheses that make a row, a list, a call, a subquery or a type's
// size stay, and so do all of a text that holds a comment or BETWEEN (whose
// AND is no condition's). Two texts that differ in their meaning never come
// out alike. A number the engine casts to the type of what it meets
// ("(0)::numeric") is the number.
ORVANE_SCHEMA_MODEL_EXPORT QString WithoutNeedlessParentheses(const QString &Key);
