// Objects, editor forms and a host window for the editor framework tests.
#pragma once

#include "ui/editors/editor.h"
#include "ui/editors/editoractions.h"
#include "ui/editors/editorform.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include "rtl/text/exceptions.h"
#include "tests/support/answermodal.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// An edited object with a name.
class TTestDoc : public QObject
{
    Q_OBJECT
public:
    explicit TTestDoc(const QString &Name, QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(Name);
    }
};

class TTestTable : public TTestDoc
{
    Q_OBJECT
public:
    using TTestDoc::TTestDoc;
};

// A part of a table (a field), shown on the table's page.
class TTestColumn : public TTestDoc
{
    Q_OBJECT
public:
    TTestColumn(const QString &Name, TTestTable *Table) : TTestDoc(Name, Table) {}
};

class TUnknownObject : public QObject
{
    Q_OBJECT
};

// What a form was asked, for the tests to check.
struct TFormLog
{
    int Loads = 0;
    int Saves = 0;
    int Clears = 0;
    QList<TObjectNotifyKind> Changes;
};

// A page with the object's name in a line edit. Typing marks the editor
// modified; saving writes the name back; an empty name is invalid input and
// "?" a value the object refuses.
class TNamePage : public TDovEditorForm
{
    Q_OBJECT
public:
    explicit TNamePage(QWidget *parent = nullptr) : TDovEditorForm(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Name:"), this));
        FName = new QLineEdit(this);
        FName->setObjectName(QStringLiteral("Name"));
        layout->addWidget(FName);
        layout->addStretch();
        connect(FName, &QLineEdit::textEdited, this, [this] {
            if (GetEditor())
                GetEditor()->Modified = true;
        });
        FSave = new QAction(QStringLiteral("Save"), this);
    }

    static bool CanEditClass(const QMetaObject *AClass)
    {
        return AClass->inherits(&TTestTable::staticMetaObject);
    }

    bool ContainsObject(QObject *AObject) override
    {
        return AObject && AObject->parent() && AObject->parent() == GetEditedObject();
    }
    void LoadFromObject() override
    {
        ++Log.Loads;
        QObject *object = GetEditedObject();
        FName->setText(object ? object->objectName() : QString());
        setWindowTitle(object ? object->objectName() : QString());
    }
    bool SaveToObject() override
    {
        ++Log.Saves;
        if (FName->text().isEmpty())
            throw Exception(QStringLiteral("A name is required"));
        if (FName->text() == QStringLiteral("?"))
            return false;
        GetEditedObject()->setObjectName(FName->text());
        return true;
    }
    void ClearEditor() override
    {
        ++Log.Clears;
        TDovEditorForm::ClearEditor();
        FName->clear();
    }
    bool ObjectChanged(QObject *AObject, TObjectNotifyKind Kind) override
    {
        Log.Changes.append(Kind);
        return Kind == nkChanged && AObject == GetEditedObject();
    }
    QAction *GetAction(const QString &Name, QAction *Default) override
    {
        if (Name == SActionSave)
            return FSave;
        return Name == SActionFindSchema ? Default : nullptr;
    }
    QString GetStatusText() override { return QStringLiteral("Editing ") + windowTitle(); }
    int GetImageIndex() override { return 5; }

    QLineEdit *NameEdit() const { return FName; }
    TFormLog Log;

private:
    QLineEdit *FName;
    QAction *FSave;
};

// Another page for tables, for the lookup order.
class TOtherTablePage : public TNamePage
{
    Q_OBJECT
public:
    using TNamePage::TNamePage;
};

// A page of its own for every editor, destroyed with it, whose edits stay
// pending until they are saved.
class TOwnPage : public TNamePage
{
    Q_OBJECT
public:
    using TNamePage::TNamePage;
    static bool IsSharedForm() { return false; }
    static bool FreeWithEditor() { return true; }
    bool GetModified() override { return Pending; }
    bool SaveToObject() override
    {
        Pending = false;
        return TNamePage::SaveToObject();
    }

    bool Pending = false;
};

// A page for any object whose name starts with "V", decided per object.
class TViewPage : public TNamePage
{
    Q_OBJECT
public:
    using TNamePage::TNamePage;
    static bool CanEditClass(const QMetaObject *AClass)
    {
        return AClass->inherits(&TTestDoc::staticMetaObject);
    }
    static bool CanEditObject(QObject *AObject) { return AObject->objectName().startsWith(u'V'); }
};

// A tool window: one form per editor, destroyed with it.
class TToolForm : public TDovEditorForm
{
    Q_OBJECT
public:
    using TDovEditorForm::TDovEditorForm;
    static bool IsSharedForm() { return false; }
    static bool FreeWithEditor() { return true; }
};

// The pane a host shows the active editor's form in, as the main window's
// handlers do.
class THostPane : public QWidget
{
    Q_OBJECT
public:
    explicit THostPane(TDovEditorList &List)
    {
        new QVBoxLayout(this);
        resize(320, 120);
        List.OnActiveChange = [this](TDovEditor *Old, TDovEditor *New) {
            if (Old && Old->GetForm())
                Old->GetForm()->ActiveChanged(false);
            if (New && New->GetForm()) {
                SetEditorFormParent(New->GetForm(), this);
                New->GetForm()->show();
                New->GetForm()->ActiveChanged(true);
            }
        };
    }

    QList<TDovEditorForm *> Hidden;

protected:
    bool event(QEvent *Event) override
    {
        if (Event->type() == TEditorHiddenEvent::EventType) {
            Hidden.append(static_cast<TEditorHiddenEvent *>(Event)->GetForm());
            return true;
        }
        return QWidget::event(Event);
    }
};

// Answers the next message box with Button once it shows, keeping its text.
inline void AnswerNextMessageBox(QMessageBox::StandardButton Button, QString *Text = nullptr)
{
    AnswerModal<QMessageBox>(nullptr, [Button, Text](QMessageBox *Box) {
        if (Text)
            *Text = Box->text();
        Box->button(Button)->click();
    });
}
