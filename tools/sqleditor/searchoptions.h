// The options of the text search: TSearchClass holds the option byte, the
// find history and the search text with the two switches of the options;
// TReplaceClass adds the replace history and the replace text.
#pragma once

#include "tools/sqleditor/export.h"

#include <QString>

class QWidget;

// The option byte's bits.
enum TSearchOptionBit {
    soCaseSensitive = 1,
    soWholeWords = 2,
    soBackward = 4,
    soFromCaret = 8,
    soPrompt = 16,
    soReplace = 32,
    soReplaceAll = 64
};

// The histories keep at most this many entries.
constexpr int MaxSearchHistory = 20;

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSearchClass
{
public:
    TSearchClass();
    virtual ~TSearchClass();
    TSearchClass(const TSearchClass &) = delete;
    TSearchClass &operator=(const TSearchClass &) = delete;

    virtual QString GetReplaceText() const = 0;
    virtual void SetReplaceText(const QString &Value) = 0;
    // Shows the "Find Text" dialog over Control filled from the options and
    // takes the options back; false when it is cancelled.
    virtual bool Find(QWidget *Control);
    virtual bool FindNext(QWidget *Control) = 0;
    virtual bool Replace(QWidget *Control) = 0;

    int Options = soFromCaret;
    // The find history as comma text.
    QString FindHistory;
    QString SearchText;
    // Whether Find starts with the word at the caret (FindTextAtCursor).
    bool FindTextAtCursor = true;
    // Whether a search text that is not found is reported (MessageTextNotFound).
    bool MessageTextNotFound = true;
};

class ORVANE_TOOLS_SQLEDITOR_EXPORT TReplaceClass : public TSearchClass
{
public:
    QString GetReplaceText() const override { return FReplaceText; }
    void SetReplaceText(const QString &Value) override { FReplaceText = Value; }
    // Shows the "Replace Text" dialog and takes the options back; false when
    // it is cancelled.
    bool Replace(QWidget *Control) override;

    // The replace history as comma text.
    QString ReplaceHistory;

private:
    QString FReplaceText;
};
