// Document editor forms without object for the tab tests: each class opens
// one editor, named by its caption, with a line edit to take the focus; the
// forms keep the changes they are told of.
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
    int GetImageIndex() override { return ImageIndex; }
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override
    {
        Changes.append({AObject, Kind});
        return false;
    }

    QLineEdit *Edit;
    int ImageIndex = -1;
    // The changes the form was told of.
    QList<std::pair<QObject *, TObjectNotifyKind>> Changes;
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
