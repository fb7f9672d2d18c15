/*
 * Leaves both its width and its painting to the editor, so the gutter itself holds no line data.
 */
#include "tools/sqleditor/editorgutter.h"

#include "tools/sqleditor/syntaxeditor.h"

TEditorGutter::TEditorGutter(TSyntaxEditor *Editor) : QWidget(Editor), FEditor(Editor)
{
    setObjectName(QStringLiteral("Gutter"));
}

QSize TEditorGutter::sizeHint() const
{
    return {FEditor->GutterWidth(), 0};
}

void TEditorGutter::paintEvent(QPaintEvent *Event)
{
    FEditor->PaintGutter(Event);
}
