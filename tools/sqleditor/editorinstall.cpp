/*
 * Swaps a form's plain text box for a syntax editor and gives forms free functions to work with
 * the result. The installer copies the memo's state, takes over its place, attaches highlighter
 * and completion, and only then frees the memo. The accessors take the base editor type and work
 * on its document and cursor, so forms need not know the concrete class.
 */
#include "tools/sqleditor/editorinstall.h"

#include "tools/sqleditor/editorlines.h"
#include "tools/sqleditor/sqlschemawords.h"
#include "tools/sqleditor/syntaxhighlighter.h"

#include <QLayout>
#include <QPlainTextEdit>
#include <QTextBlock>

TSyntaxEditor *InstallSyntaxEditor(QWidget *Form, QPlainTextEdit *&Memo, int Kind, bool SharedLists,
                                   const TSyntaxEditorEnvironment &Environment)
{
    QPlainTextEdit *memo = Memo;
    QWidget *parent = memo->parentWidget();
    auto *editor = new TSyntaxEditor(parent);
    editor->setObjectName(memo->objectName());
    editor->ApplySettings(Environment.Settings);
    editor->setSizePolicy(memo->sizePolicy());
    editor->setGeometry(memo->geometry());
    editor->setPlainText(memo->toPlainText());
    // Loading the initial text is not an edit by the user.
    editor->document()->setModified(false);
    editor->setReadOnly(memo->isReadOnly());
    editor->setContextMenuPolicy(memo->contextMenuPolicy());
    editor->setFocusPolicy(memo->focusPolicy());
    // The layout hands back the item that held the memo, and the caller owns it. The recursive
    // search also finds a memo in a nested layout.
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(memo, editor, Qt::FindChildrenRecursively);
    // The editor is put right behind the memo and takes its place in the tab order once the memo
    // is gone.
    QWidget::setTabOrder(memo, editor);
    // The focus has to be read while the memo still exists.
    const bool focused = Form && Form->focusWidget() == memo;
    // Tests the hidden flag rather than visibility, because on a form not yet shown no widget is
    // visible.
    editor->setVisible(!memo->isHidden());
    editor->SetHighlighter(CreateSyntaxHighlighter(Kind, editor->document(), SharedLists));
    if (Kind == skSQL)
        new TCodeCompletion(editor, Environment.Source);
    delete memo;
    if (focused)
        editor->setFocus();
    // The caller's pointer would otherwise refer to the freed memo.
    Memo = editor;
    return editor;
}

namespace {
// The SQL highlighter of Editor; null for an editor with another or none.
TSynHighlighterCustomSQL *SQLHighlighterOf(QPlainTextEdit *Editor)
{
    auto *syntax = qobject_cast<TSyntaxEditor *>(Editor);
    return syntax ? GetSQLHighlighter(syntax->Highlighter()) : nullptr;
}
} // namespace

void SetEditorEngineProfile(QPlainTextEdit *Editor, const TDBEngineProfile &Profile)
{
    // Null means the shared lists, so an editor without an SQL highlighter must be skipped and not
    // passed on as null, which would change the lists of other editors. SetEditorSchemaNames keeps
    // the same rule.
    if (!Editor)
        SetHighlighterEngineProfile(nullptr, Profile);
    else if (TSynHighlighterCustomSQL *highlighter = SQLHighlighterOf(Editor))
        SetHighlighterEngineProfile(highlighter, Profile);
}

void SetEditorSchemaNames(QPlainTextEdit *Editor, const TDatabaseSchema &Schema)
{
    if (!Editor)
        SetHighlighterSchemaNames(nullptr, Schema);
    else if (TSynHighlighterCustomSQL *highlighter = SQLHighlighterOf(Editor))
        SetHighlighterSchemaNames(highlighter, Schema);
}

// Scans both ways from the caret, so a caret inside a word gives the whole word; with no
// identifier character on either side the result is empty.
void GetEditorWordAtCaret(QPlainTextEdit *Editor, QString &Word)
{
    const QTextCursor cursor = Editor->textCursor();
    const QString text = cursor.block().text();
    int start = cursor.positionInBlock();
    int end = start;
    while (start > 0 && IsIdentifierChar(text.at(start - 1)))
        --start;
    while (end < text.size() && IsIdentifierChar(text.at(end)))
        ++end;
    Word = text.mid(start, end - start);
}

void GetEditorSelText(QPlainTextEdit *Editor, QString &Text)
{
    // The selection's paragraph separators become line breaks.
    Text =
        Editor->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void GetEditorText(QPlainTextEdit *Editor, QString &Text)
{
    Text = Editor->toPlainText();
}

TStrings *GetEditorLines(QPlainTextEdit *Editor)
{
    QTextDocument *document = Editor->document();
    // The list is created on the first call and found again among the document's children later,
    // so one document keeps one list.
    if (auto *lines = document->findChild<TEditorLines *>(QString(), Qt::FindDirectChildrenOnly))
        return lines;
    return new TEditorLines(document);
}

bool GetEditorModified(QPlainTextEdit *Editor)
{
    return Editor->document()->isModified();
}

void SetEditorModified(QPlainTextEdit *Editor, bool Value)
{
    Editor->document()->setModified(Value);
}

void GetEditorCaretXY(QPlainTextEdit *Editor, QPoint &Point)
{
    const QTextCursor cursor = Editor->textCursor();
    Point = {cursor.positionInBlock() + 1, cursor.blockNumber() + 1};
}

// Points out of range are clamped. A block's length counts its line break, so "abc" has length 4
// and column 10 becomes offset 3, right after the c.
void SetEditorCaretXY(QPlainTextEdit *Editor, QPoint Point)
{
    QTextDocument *document = Editor->document();
    const QTextBlock block =
        document->findBlockByNumber(std::clamp(Point.y() - 1, 0, document->blockCount() - 1));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::clamp(Point.x() - 1, 0, block.length() - 1));
    Editor->setTextCursor(cursor);
}
