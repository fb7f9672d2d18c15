// The word lists of the SQL highlighter: one list of keywords, data types and
// functions, each word with its token kind, and one list of object names
// (tables, procedures and the like). Words are compared without regard to
// case; a word keeps the kind under which it was added first. Two shared
// lists serve every highlighter that does not keep lists of its own.
#pragma once

#include "tools/sqleditor/export.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class TStrings;

// Token kinds of the SQL highlighter (numbers as stored).
enum class TSQLTokenKind : quint8 {
    Comment = 0,
    Identifier = 1, // a word of the object-name list
    Key = 2,
    Space = 3, // white space and line breaks
    Number = 4,
    String = 5,
    Symbol = 6,
    DataType = 7,
    Function = 8,
    Null = 9,    // the end of the line
    Unknown = 10 // a word of no list, or any other character
};

// The built-in words, as comma text.
ORVANE_TOOLS_SQLEDITOR_EXPORT extern const QString SQLKeywordsText;
ORVANE_TOOLS_SQLEDITOR_EXPORT extern const QString SQLDataTypesText;
ORVANE_TOOLS_SQLEDITOR_EXPORT extern const QString SQLFunctionsText;

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSQLWordList : public QObject
{
    Q_OBJECT
public:
    explicit TSQLWordList(QObject *Parent = nullptr);
    ~TSQLWordList() override;

    int Count() const;
    // The kind stored with Word; Unknown when the list does not hold it.
    TSQLTokenKind Kind(QStringView Word) const;
    bool Contains(QStringView Word) const;
    // Removes every word of Kind, then adds Words with Kind (a word the list
    // already holds keeps its kind); one Changed at the end. The words are
    // taken in when a word is next looked up (or counted).
    void Replace(TSQLTokenKind Kind, const QStringList &Words);

signals:
    void Changed();

private:
    struct TWords;
    std::unique_ptr<TWords> FWords;
};

// Loads Target: removes every word of Kind, then adds the lines of Extra (may
// be null), then the items of the comma text Text, all with Kind.
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetWordList(const QString &Text, const TStrings *Extra,
                                               TSQLWordList *Target, TSQLTokenKind Kind);

// The shared lists. The word list starts with the built-in keywords, data
// types and functions, the object-name list empty.
ORVANE_TOOLS_SQLEDITOR_EXPORT TSQLWordList *DefaultWordList();
ORVANE_TOOLS_SQLEDITOR_EXPORT TSQLWordList *DefaultIdentifierList();
// Fill a new word list with the built-in keywords, data types and functions,
// in this order.
ORVANE_TOOLS_SQLEDITOR_EXPORT void AddBuiltInWords(TSQLWordList *Target);

// The shared word list's keywords (built-in and Extra), data types (built-in
// and Extra) and the shared object names.
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetDefaultKeywords(const TStrings *Extra);
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetDefaultDataTypes(const TStrings *Extra);
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetDefaultIdentifiers(const TStrings *Names);
ORVANE_TOOLS_SQLEDITOR_EXPORT void SetDefaultIdentifiers(const QStringList &Names);
