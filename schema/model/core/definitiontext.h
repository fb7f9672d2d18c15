// Helpers for the SQL definition texts of views, procedures and triggers:
// building a text piece by piece, as the DDL import templates do through the
// pseudo-properties "AddDefinition", "AddDefinitionInLine" and
// "AddDefinitionText", and naming the object in its SQL header line.
#pragma once

#include "schema/model/export.h"

#include <QString>

class TStrings;
class TSchemaCollectionItem;

enum class TDefinitionJoin {
    // After the current text, whose every line ends with a line break.
    djAppend,
    // After the current text without its trailing blanks and line breaks, and one blank.
    djInLine,
    // After the current text without its trailing blanks and line breaks.
    djText,
};

ORVANE_SCHEMA_MODEL_EXPORT void AddDefinitionText(TStrings *Definition, const QString &Text,
                                                  TDefinitionJoin Join);

// The text as the engine reads it, for telling whether two SQL texts are the
// same: outside quotes, letters are upper case, and blanks and line breaks
// are one blank between two words and none elsewhere (in a comment, where
// quotes mean nothing, one blank between words); the casts an engine adds to
// literals ('x'::text), parentheses around the whole text or that change
// nothing inside it (WithoutNeedlessParentheses) and the WITH [NO] DATA that
// ends a materialized view's text are left out.
ORVANE_SCHEMA_MODEL_EXPORT QString SQLTextKey(const QString &Text);

// The object's name as its SQL header line writes it: quoted by the object's
// schema for the style, or as it is when the object has no schema.
ORVANE_SCHEMA_MODEL_EXPORT QString QuotedObjectName(const TSchemaCollectionItem *Item,
                                                    const QString &QuoteStyle);

// Whether a CREATE statement of a view, routine or trigger in the text names
// Name in quotes (Name without them, as the object's own name is kept): a
// script that writes names without quotes quotes that one, as the engine
// holds it as the text wrote it.
ORVANE_SCHEMA_MODEL_EXPORT bool NamedInQuotes(const QString &Text, const QString &Name);

// The text with the object's new name where a CREATE statement of a view,
// routine or trigger in it (RECREATE, CREATE OR REPLACE, CREATE OR ALTER
// too) names OldName, quoted as the old one was, with the schema that
// qualifies it: an object renamed in the model is written under its new name.
ORVANE_SCHEMA_MODEL_EXPORT QString RenamedInDefinitionHeader(const QString &Text,
                                                             const QString &OldName,
                                                             const QString &NewName);
// The same for a text kept as lines.
ORVANE_SCHEMA_MODEL_EXPORT void
RenameInDefinitionHeader(TStrings *Definition, const QString &OldName, const QString &NewName);

// The trigger text with NewName where it runs the routine OldName (EXECUTE
// FUNCTION or PROCEDURE name), quoted as the old one was: a trigger whose
// text makes its own routine under its own name runs it under its new name.
ORVANE_SCHEMA_MODEL_EXPORT QString RenamedTriggerRoutine(const QString &Text,
                                                         const QString &OldName,
                                                         const QString &NewName);

// The trigger text with the new name of its table where the header of its
// CREATE TRIGGER statement names the table OldTable (ON table, or Firebird's
// FOR table), quoted as the old one was: the trigger of a table renamed in
// the model follows its table.
ORVANE_SCHEMA_MODEL_EXPORT QString RenamedTableInTriggerHeader(const QString &Text,
                                                               const QString &OldTable,
                                                               const QString &NewTable);
