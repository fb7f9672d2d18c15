// Document editor forms without object for the tab tests: each class opens
// one editor, named by its caption, with a line edit to take the focus.
#pragma once

#include "ui/editors/editorform.h"

#include <QLineEdit>
#include <QVBoxLayout>

class TTabFormBase : public TDovEditorForm
{
    Q_OBJECT
public:
    TTabFormBase(const QString &Caption, QWidget *parent) : TDovEditorForm(parent)
    {
        setWindowTitle(Caption);
        auto *layout = new QVBoxLayout(this);
        Edit = new QLineEdit(this);
        layout->addWidget(Edit);
    }
    static bool IsSharedForm() { return false; }
    static bool FreeWithEditor() { return true; }

    QLineEdit *Edit;
};

class TFirstTabForm : public TTabFormBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFirstTabForm(QWidget *parent = nullptr)
        : TTabFormBase(QStringLiteral("Sales & Orders"), parent)
    {}
};

class TSecondTabForm : public TTabFormBase
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSecondTabForm(QWidget *parent = nullptr)
        : TTabFormBase(QStringLiteral("Second"), parent)
    {}
};
