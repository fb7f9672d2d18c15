// TfrmTextBoxText: the text box's editor form of the program, whose text
// editor is a syntax editor with the HTML highlighter.
#pragma once

#include "app/document/export.h"

#include "diagram/dialogs/textboxeditor.h"

class ORVANE_APP_DOCUMENT_EXPORT TfrmTextBoxText : public TfrmTextBoxProps
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmTextBoxText(QWidget *Parent = nullptr);
};
