/*
 * Turns the option byte into one call of SearchReplace on a plain text editor. Find, FindNext and
 * Replace differ in what they ask first and in which option bits they pass on; all three end in
 * Run, which hands over AskReplace as the callback and reports a text that was not found. Options
 * and texts stay in the object that SynSearchReplace returns, so FindNext works with what the last
 * Find or Replace left there.
 */
#include "tools/sqleditor/searchreplace.h"

#include "tools/sqleditor/editorinstall.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

TSynSearchOptions TSynSearchReplaceClass::ToSearchOptions(int Options)
{
    // The other bits pass unchanged, so both option sets must give them the same values: 9 (case
    // sensitive, from caret) becomes 1, while a plain 1 also gains ssoEntireScope.
    TSynSearchOptions result = TSynSearchOptions::fromInt(Options & ~soFromCaret);
    if (!(Options & soFromCaret))
        result |= ssoEntireScope;
    return result;
}

bool TSynSearchReplaceClass::Find(QWidget *Control)
{
    auto *editor = qobject_cast<QPlainTextEdit *>(Control);
    if (!editor)
        return false;
    if (FindTextAtCursor) {
        QString word;
        GetEditorWordAtCaret(editor, word);
        // With no word at the caret the earlier search text stays.
        if (!word.isEmpty())
            SearchText = word;
    }
    if (!TSearchClass::Find(Control))
        return false;
    return Run(editor, ToSearchOptions(Options));
}

bool TSynSearchReplaceClass::FindNext(QWidget *Control)
{
    // Dropping the prompt and replace bits keeps a FindNext after Replace from changing text.
    return Run(Control, ToSearchOptions((Options & (soCaseSensitive | soWholeWords | soBackward)) |
                                        soFromCaret));
}

bool TSynSearchReplaceClass::Replace(QWidget *Control)
{
    if (!qobject_cast<QPlainTextEdit *>(Control) || !TReplaceClass::Replace(Control))
        return false;
    return Run(Control, ToSearchOptions(Options));
}

bool TSynSearchReplaceClass::Run(QWidget *Control, TSynSearchOptions SearchOptions)
{
    auto *editor = qobject_cast<QPlainTextEdit *>(Control);
    if (!editor || SearchText.isEmpty())
        return false;
    const int found =
        SearchReplace(editor, SearchText, GetReplaceText(), SearchOptions,
                      [this, editor](const QString &Search) { return AskReplace(editor, Search); });
    if (found == 0 && MessageTextNotFound)
        QMessageBox::information(editor->window(), QApplication::applicationName(),
                                 SSearchNotFound.arg(SearchText));
    return found > 0;
}

TSynReplaceAction TSynSearchReplaceClass::AskReplace(QWidget *Control, const QString &Search) const
{
    QMessageBox box(
        QMessageBox::Question, QApplication::applicationName(), SReplaceOccurrence.arg(Search),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll,
        Control->window());
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("&All"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return raReplace;
    case QMessageBox::No:
        return raSkip;
    case QMessageBox::YesToAll:
        return raReplaceAll;
    // Cancel and closing the box both end up here.
    default:
        return raCancel;
    }
}

TSynSearchReplaceClass &SynSearchReplace()
{
    static TSynSearchReplaceClass search;
    return search;
}
