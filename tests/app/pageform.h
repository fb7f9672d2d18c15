// A document editor form for diagram pages, standing in for the diagram
// editor in the tests of the last edited pages.
#pragma once

#include "diagram/document/diagrampage.h"
#include "ui/editors/editorform.h"

class TPageForm : public TDovEditorForm
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TPageForm(QWidget *parent = nullptr) : TDovEditorForm(parent) {}
    static bool CanEditClass(const QMetaObject *AClass)
    {
        return AClass->inherits(&TDiagramPage::staticMetaObject);
    }
    static bool IsSharedForm() { return false; }
    static bool FreeWithEditor() { return true; }
};
