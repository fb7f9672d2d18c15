// The gutter at the left of a syntax editor: the line numbers in grey in the
// editor's font, or an empty margin.
#pragma once

#include <QWidget>

class TSyntaxEditor;

class TEditorGutter : public QWidget
{
    Q_OBJECT
public:
    explicit TEditorGutter(TSyntaxEditor *Editor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    TSyntaxEditor *FEditor;
};
