// TSyntaxEditor: the program's text editor for SQL, Pascal and HTML texts: a
// plain-text editor with a gutter (line numbers or a narrow margin), smart
// tabs, a fixed-pitch font of the options' size, and the search and replace
// of the shared text search. Installed in place of a form's plain text box
// (InstallSyntaxEditor).
#pragma once

#include "tools/sqleditor/export.h"

#include <QPlainTextEdit>

class TCodeCompletion;
class TEditorGutter;
class TSyntaxHighlighter;

// The editor settings of the options.
struct TSyntaxEditorSettings
{
    bool SmartTabs = true;
    int FontSize = 11;
    bool LineNumbers = false;
};

class ORVANE_TOOLS_SQLEDITOR_EXPORT TSyntaxEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TSyntaxEditor(QWidget *parent = nullptr);
    ~TSyntaxEditor() override;

    void ApplySettings(const TSyntaxEditorSettings &Settings);
    const TSyntaxEditorSettings &Settings() const { return FSettings; }
    // Without line numbers the gutter is 16 pixels wide.
    int GutterWidth() const;
    TEditorGutter *Gutter() const { return FGutter; }
    // The highlighter of the editor's document (null for none); it follows
    // the editor's palette.
    TSyntaxHighlighter *Highlighter() const { return FHighlighter; }
    void SetHighlighter(TSyntaxHighlighter *Value);
    // The code completion list of an SQL editor; null for the others.
    TCodeCompletion *Completion() const { return FCompletion; }
    void SetCompletion(TCodeCompletion *Value) { FCompletion = Value; }

    // The column (0-based, tabs counted as they show) a smart tab goes to
    // from Column in the line Block: the start of the next word of the
    // nearest line above that reaches past Column; -1 for none.
    static int SmartTabColumn(const QTextBlock &Block, int Column);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    friend class TEditorGutter;
    void UpdateGutterWidth();
    void UpdateGutter(const QRect &Rect, int Dy);
    void PaintGutter(QPaintEvent *Event);
    bool SmartTab();
    bool SmartBackspace();

    TSyntaxEditorSettings FSettings;
    TEditorGutter *FGutter;
    TCodeCompletion *FCompletion = nullptr;
    TSyntaxHighlighter *FHighlighter = nullptr;
};

// The characters that make up a word of the editor (for the word at the
// caret, whole-word search and the completion): letters and digits of any
// script, and "_".
ORVANE_TOOLS_SQLEDITOR_EXPORT bool IsIdentifierChar(QChar C);
