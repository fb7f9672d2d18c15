// A small XML tokenizer: it reports character data, tags, attributes and
// comments one by one, without checking that the tags nest. The component
// stream converter and the mini-HTML parser read their texts through it.
#pragma once

#include "schema/files/export.h"

#include <QString>
#include <QStringView>
#include <functional>

class QIODevice;

enum TXmlTokenKind {
    // Character data between tags, not empty; entities are not decoded.
    xtCharData = 0,
    // The start of an opening tag; the text is the tag name.
    xtTagOpen = 1,
    // A closing tag, or the end of a tag closed with "/>"; the tag name.
    xtTagClose = 2,
    // An attribute of an opening tag: its name, and its value without quotes.
    xtAttribute = 3,
    // The ">" that ends a tag; the tag name.
    xtTagEnd = 4,
    // A comment: the text from the first "-" after "<!" through "-->".
    xtComment = 5,
    // The text of a CDATA section, exactly as written between "<![CDATA["
    // and "]]>".
    xtCData = 6,
};

// Called for every token. Position is the 0-based offset in the input of the
// character being looked at when the token is reported; setting Stop ends
// the parse once the handler returns.
using TXmlTokenHandler = std::function<void(qsizetype Position, TXmlTokenKind Kind,
                                            const QString &Text, const QString &Value, bool &Stop)>;

// Tokenizes Text. A character 0 ends the input.
ORVANE_SCHEMA_FILES_EXPORT void ParseXmlText(QStringView Text, const TXmlTokenHandler &Handler);
// Tokenizes the stream from its position to its end. The bytes are read as
// UTF-8 when they are valid UTF-8, else as Windows-1252; positions count the
// characters so decoded.
ORVANE_SCHEMA_FILES_EXPORT void ParseXmlStream(QIODevice *Stream, const TXmlTokenHandler &Handler);

// Base of parsers that handle the tokens of a text in a virtual operation.
class ORVANE_SCHEMA_FILES_EXPORT TDovCustomXmlParser
{
public:
    virtual ~TDovCustomXmlParser() = default;
    // Tokenizes Text, each token going to HandleToken.
    void ParseText(const QString &Text);

protected:
    virtual void HandleToken(qsizetype Position, TXmlTokenKind Kind, const QString &Text,
                             const QString &Value, bool &Stop);
};
