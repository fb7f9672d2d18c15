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

// Replaces every hit from From on (before From, backwards) in one edit of
// the range from the first hit to the end of the last: a long text with many
// hits is changed at once instead of hit by hit. Edit ends at the side of
// the replaced range that the search went to. Returns the number of hits.
int ReplaceRest(QTextDocument *Document, QTextCursor &Edit, const QString &Search,
                const QString &Replace, TSynSearchOptions Options, const QTextCursor &From)
{
    const QString text = Document->toPlainText();
    const bool backwards = Options & ssoBackwards;
    const qsizetype limit = backwards ? From.selectionStart() : From.selectionEnd();
    const Qt::CaseSensitivity sensitivity =
        (Options & ssoMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype length = Search.size();
    QString replaced;
    qsizetype first = -1;
    qsizetype end = -1;
    int count = 0;
    for (qsizetype at = text.indexOf(Search, backwards ? 0 : limit, sensitivity);
         at >= 0 && (!backwards || at + length <= limit);
         at = text.indexOf(Search, at, sensitivity)) {
        const bool whole =
            !(Options & ssoWholeWord) ||
            ((at == 0 || !IsIdentifierChar(text.at(at - 1))) &&
             (at + length >= text.size() || !IsIdentifierChar(text.at(at + length))));
        if (!whole) {
            ++at;
            continue;
        }
        if (first < 0)
            first = end = at;
        replaced += QStringView(text).mid(end, at - end);
        replaced += Replace;
        end = at + length;
        at = end;
        ++count;
    }
    if (count == 0)
        return 0;
    Edit.setPosition(int(first));
    Edit.setPosition(int(end), QTextCursor::KeepAnchor);
    Edit.insertText(replaced);
    if (backwards)
        Edit.setPosition(int(first));
    return count;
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
    bool edited = false;
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (;;) {
        if (replaceAll && !prompt) {
            const int count = ReplaceRest(document, edit, Search, Replace, Options, from);
            found += count;
            edited = edited || count > 0;
            break;
        }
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
            // This hit and the rest, without asking again.
            --found;
            replaceAll = true;
            prompt = false;
            from = hit;
            from.setPosition((Options & ssoBackwards) ? hit.selectionEnd() : hit.selectionStart());
            continue;
        }
        if (action == raReplace) {
            const int start = hit.selectionStart();
            edit.setPosition(start);
            edit.setPosition(hit.selectionEnd(), QTextCursor::KeepAnchor);
            edit.insertText(Replace);
            edited = true;
            // The next search starts beyond the replacement (or before it).
            hit = QTextCursor(document);
            hit.setPosition((Options & ssoBackwards) ? start : start + int(Replace.size()));
        }
        if (!replaceAll)
            break;
        from = hit;
    }
    edit.endEditBlock();
    if (edited) {
        QTextCursor caret = Editor->textCursor();
        caret.setPosition(edit.position());
        Editor->setTextCursor(caret);
    }
    return found;
}
