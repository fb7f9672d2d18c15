// TSchemaLoader: opens a schema document of any stored form (.dbs schema
// file, .dsd diagram document, .xml) by its extension into a given schema and
// diagram. Reading goes on past errors in the streams: every distinct error
// message, of the schema or of the diagram document, is passed to OnError
// once per load, and all of them are counted, so that the caller can tell a
// damaged document from a whole one.
#pragma once

#include "diagram/shapes/export.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDatabaseSchema;
class TDiagram;
class TReader;

inline const QString SPleaseSelectFile = QStringLiteral("Please select a file");
inline const QString SUnknownXmlObject = QStringLiteral("Unknown object stored in XML file");
inline const QString SSchemaReadError =
    QStringLiteral("An error has occured while reading schema from file: %1");
// The first items of the boxes where a user picks the schema to take: the
// open schema, or a schema file chosen from the file dialog.
inline const QString SCurrentSchema = QStringLiteral("[Current Schema]");
inline const QString SOpenSchemaFile = QStringLiteral("[Open schema file]");

class ORVANE_DIAGRAM_SHAPES_EXPORT TSchemaLoader
{
public:
    // Names the diagram "FDiagram" and binds the schema to it; both stay the
    // caller's and must outlive the loader.
    TSchemaLoader(TDatabaseSchema *Schema, TDiagram *Diagram);
    TSchemaLoader(const TSchemaLoader &) = delete;
    TSchemaLoader &operator=(const TSchemaLoader &) = delete;

    // Loads by extension (case ignored): ".dbs" into the schema, with the
    // pages of a ".dsd" file of the same name; ".dsd" into the diagram and
    // its stored schema; ".xml" holding a diagram document or a schema.
    // Other extensions load nothing.
    void LoadFromFile(const QString &FileName);
    // The reader error handler installed during a load: marks every error
    // handled, reporting each distinct message once.
    void ReaderError(TReader *Reader, const QString &Message, bool &Handled);

    // Told the text to show for each distinct read error, once per load.
    std::function<void(const QString &Message)> OnError;
    // Read errors of the schema skipped by the last load, repeats included.
    int ErrorCount() const { return FErrorCount; }
    // The distinct messages of all read errors, in order of first occurrence.
    const QStringList &ErrorMessages() const { return FReportedErrors; }
    // Errors inside the diagram document skipped by the last load.
    int DiagramErrorCount() const { return FDiagramErrorCount; }

private:
    void LoadSchemaFile(const QString &FileName);
    void LoadXmlFile(const QString &FileName);

    TDiagram *FDiagram;
    TDatabaseSchema *FSchema;
    QStringList FReportedErrors;
    int FErrorCount = 0;
    int FDiagramErrorCount = 0;
};
