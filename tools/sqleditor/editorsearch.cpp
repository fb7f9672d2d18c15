#include "tools/sqleditor/editorsearch.h"

#include "tools/sqleditor/syntaxeditor.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Whether the hit stands alone: no identifier character touches either end.
bool IsWholeWord(const QTextCursor &Hit)
{
    const QTextBlock block = Hit.block();
    const QString text = block.text();
    const int start = Hit.selectionStart() - block.position();
    const int end = Hit.selectionEnd() - block.position();
    return (start <= 0 || !IsIdentifierChar(text.at(start - 1))) &&
           (end >= text.size() || !IsIdentifierChar(text.at(end)));
}

// The next hit from From (a cursor whose selection is stepped over).
QTextCursor FindHit(QTextDocument *Document, const QString &Search, QTextCursor From,
                    TSynSearchOptions Options)
{
    QTextDocument::FindFlags flags;
    if (Options & ssoMatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (Options & ssoBackwards)
        flags |= QTextDocument::FindBackward;
    for (;;) {
        QTextCursor hit = Document->find(Search, From, flags);
        if (hit.isNull() || !(Options & ssoWholeWord) || IsWholeWord(hit))
            return hit;
        // Look again from one character past this hit's start (or from its
        // start backwards).
        From = QTextCursor(Document);
        From.setPosition((Options & ssoBackwards) ? hit.selectionStart()
                                                  : hit.selectionStart() + 1);
    }
}
} // namespace

int SearchReplace(QPlainTextEdit *Editor, const QString &Search, const QString &Replace,
                  TSynSearchOptions Options, const TReplaceTextEvent &OnReplaceText)
{
    if (Search.isEmpty())
        return 0;
    QTextDocument *document = Editor->document();
    QTextCursor from = Editor->textCursor();
    if (Options & ssoEntireScope)
        from.movePosition((Options & ssoBackwards) ? QTextCursor::End : QTextCursor::Start);
    const bool replace = Options & ssoReplace || Options & ssoReplaceAll;
    bool replaceAll = Options & ssoReplaceAll;
    bool prompt = Options & ssoPrompt && OnReplaceText;
    int found = 0;
    QTextCursor edit(document);
    bool editing = false;
    for (;;) {
        QTextCursor hit = FindHit(document, Search, from, Options);
        if (hit.isNull())
            break;
        ++found;
        if (!replace) {
            Editor->setTextCursor(hit);
            break;
        }
        TSynReplaceAction action = raReplace;
        if (prompt) {
            Editor->setTextCursor(hit);
            Editor->ensureCursorVisible();
            action = OnReplaceText(Search);
            if (action == raCancel)
                break;
        }
        if (action == raReplaceAll) {
            replaceAll = true;
            prompt = false;
        }
        if (action != raSkip) {
            if (!editing) {
                edit.beginEditBlock();
                editing = true;
            }
            const int start = hit.selectionStart();
            edit.setPosition(start);
            edit.setPosition(hit.selectionEnd(), QTextCursor::KeepAnchor);
            edit.insertText(Replace);
            // The next search starts beyond the replacement (or before it).
            hit = QTextCursor(document);
            hit.setPosition((Options & ssoBackwards) ? start : start + int(Replace.size()));
        }
        if (!replaceAll)
            break;
        from = hit;
    }
    if (editing) {
        edit.endEditBlock();
        QTextCursor caret = Editor->textCursor();
        caret.setPosition(edit.position());
        Editor->setTextCursor(caret);
    }
    return found;
}
