// The keywords of a DDL parser run: the words of the templates' literal
// texts, in upper case.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Keywords are made of ASCII letters and "_". A word is looked up in upper
// case without making its upper-case text first: it is hashed by its length
// and a few of its characters, and compared as it is upper-cased.
class TDDLKeywordSet
{
public:
    void Insert(const QString &Keyword);
    // Whether the word in upper case (see DDLUpper) is a keyword; Upper
    // receives it in upper case then.
    bool Contains(const QString &Word, QString &Upper) const;

private:
    // Whether the word in upper case is a keyword; Lower tells whether it
    // has lower-case ASCII letters.
    bool Find(QStringView Word, bool &Lower) const;
    size_t SlotOf(QStringView Word) const;

    std::vector<QString> FSlots;
    size_t FCount = 0;
};
