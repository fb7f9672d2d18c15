// TDovEditorFormClass: what an editor list knows of a form class without an
// instance of it: which objects its forms edit, whether one form serves every
// editor and whether a form dies with its editor, and how to make a form.
// A form class declares these as static functions, hiding those of
// TDovEditorForm it changes:
//     static bool CanEditClass(const QMetaObject *AClass);
//     static bool CanEditObject(QObject *AObject);   // optional: the class of
//                                                    // the object by default
//     static bool IsSharedForm();
//     static bool FreeWithEditor();
// and EditorFormClass<TMyForm>() gives the description to register.
#pragma once

#include "ui/editors/export.h"

#include <QObject>
#include <QString>

class TDovEditorForm;

class ORVANE_UI_EDITORS_EXPORT TDovEditorFormClass
{
public:
    virtual ~TDovEditorFormClass();

    // The form class itself; two descriptions of one class are the same class.
    virtual const QMetaObject *MetaObject() const = 0;
    // Forms of this class edit objects of AClass.
    virtual bool CanEditClass(const QMetaObject *AClass) const = 0;
    // Forms of this class edit this object (by default: its class).
    virtual bool CanEditObject(QObject *AObject) const = 0;
    // One instance per editor list serves every editor of the class.
    virtual bool IsSharedForm() const = 0;
    // The form is destroyed with its editor instead of only detached.
    virtual bool FreeWithEditor() const = 0;
    // A new form, with no parent.
    virtual TDovEditorForm *Create() const = 0;

    QString ClassName() const { return QString::fromLatin1(MetaObject()->className()); }
    bool IsClassOf(const QObject *Form) const { return Form && Form->metaObject() == MetaObject(); }
};

template <class T> class TDovEditorFormClassOf final : public TDovEditorFormClass
{
public:
    const QMetaObject *MetaObject() const override { return &T::staticMetaObject; }
    bool CanEditClass(const QMetaObject *AClass) const override { return T::CanEditClass(AClass); }
    bool CanEditObject(QObject *AObject) const override
    {
        if constexpr (requires(QObject * O) { T::CanEditObject(O); })
            return T::CanEditObject(AObject);
        else
            return AObject && T::CanEditClass(AObject->metaObject());
    }
    bool IsSharedForm() const override { return T::IsSharedForm(); }
    bool FreeWithEditor() const override { return T::FreeWithEditor(); }
    TDovEditorForm *Create() const override { return new T(); }
};

// The description of the form class T.
template <class T> const TDovEditorFormClass *EditorFormClass()
{
    static const TDovEditorFormClassOf<T> formClass;
    return &formClass;
}
