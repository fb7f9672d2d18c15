// Helpers for reading diagram documents as bare component streams.
#pragma once

#include "schema/model/export.h"

#include "rtl/objects/component.h"
#include "rtl/streams/filer.h"

// A bare root with no properties of its own, into which a diagram document
// is read to get at the schema it stores.
class ORVANE_SCHEMA_MODEL_EXPORT TDiagramStub : public TComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDiagramStub(TComponent *AOwner = nullptr);
};

// Marks every reader error handled.
ORVANE_SCHEMA_MODEL_EXPORT void IgnoreReaderError(TReader *Reader, const QString &Message,
                                                  bool &Handled);
// Reads a diagram document (resource header required) into the root,
// skipping every read error.
ORVANE_SCHEMA_MODEL_EXPORT void ReadDiagramFile(TComponent *Root, const QString &FileName);
