// The XML form of binary component streams: schemas and diagram documents
// saved as .xml files. Every object becomes an <object> element with its
// <properties>, every value an element named after its type, one per line
// with two blanks of indent per level and CR LF line ends. Values are plain
// 7-bit text, other characters travelling as numeric character references;
// class, object and property names are written as they are (as UTF-8 when
// they are not ASCII). A stream in the form that TWriter writes converts to
// XML and back to the same bytes; other forms of a value (a wider integer
// type than needed, a single-byte string) come back in TWriter's form.
#pragma once

#include "schema/files/export.h"

#include "rtl/streams/filer.h"

#include <QString>

class QIODevice;
class TComponent;

// Writes the XML of the binary component stream at Input's position (no
// resource header) to Output. Input is left after the stream. A stream
// without "TPF0", a damaged one or one with an unknown value type raises
// EReadError.
ORVANE_SCHEMA_FILES_EXPORT void ObjectBinaryToXml(QIODevice *Input, QIODevice *Output);
// Writes the binary component stream of the XML text at Input's position to
// Output, framed by a resource header named after the root's class when
// WithHeader is set. Damaged XML raises EReadError (text of a number or date
// element that cannot be read: EConvertError; bad binary data: Exception
// "Invalid binary data"), and then nothing is written.
ORVANE_SCHEMA_FILES_EXPORT void XmlToObjectBinary(QIODevice *Input, QIODevice *Output,
                                                  bool WithHeader);

// Writes Component and the children it streams as XML.
ORVANE_SCHEMA_FILES_EXPORT void WriteComponentToXmlStream(QIODevice *Output, TComponent *Component);
// Reads XML into Root, or, when Root is null, into a new component of the
// class that the XML names, which must be registered for streaming; returns
// the component read. Errors in the properties go to OnError (see TReader).
ORVANE_SCHEMA_FILES_EXPORT TComponent *
ReadComponentFromXmlStream(QIODevice *Input, TComponent *Root, const TReaderError &OnError);
// The same on files; writing replaces the file only once all is written.
ORVANE_SCHEMA_FILES_EXPORT void WriteComponentToXmlFile(const QString &FileName,
                                                        TComponent *Component);
ORVANE_SCHEMA_FILES_EXPORT TComponent *
ReadComponentFromXmlFile(const QString &FileName, TComponent *Root, const TReaderError &OnError);
