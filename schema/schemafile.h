// Helpers for reading diagram documents as bare component streams.
#pragma once

#include "rtl/component.h"
#include "rtl/filer.h"

// A bare root with no properties of its own, into which a diagram document
// is read to get at the schema it stores.
class TDiagramStub : public TComponent
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDiagramStub(TComponent *AOwner = nullptr);
};

// Marks every reader error handled.
void IgnoreReaderError(TReader *Reader, const QString &Message, bool &Handled);
// Reads a diagram document (resource header required) into the root,
// skipping every read error.
void ReadDiagramFile(TComponent *Root, const QString &FileName);
