/*
 * Turns the memo of the inherited text box form into an HTML syntax editor on construction.
 */
#include "app/document/textboxtext.h"

#include "app/common/editorsettings.h"
#include "tools/sqleditor/editorinstall.h"
#include "tools/sqleditor/syntaxhighlighter.h"

TfrmTextBoxText::TfrmTextBoxText(QWidget *Parent) : TfrmTextBoxProps(Parent)
{
    InstallSyntaxEditor(this, MemoField(), skHTML, true, {EditorSettings(), {}});
}
