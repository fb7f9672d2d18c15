// TANode: the edit buffer of one object. It holds one shown text per
// definition of a TDovProperties set, each with a mark telling that the user
// changed it; nothing reaches the object until the buffer is applied, and then
// only the marked values of writable definitions are written.
#pragma once

#include "ui/props/export.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class Exception;
class TDovProperties;

// One buffered value: the shown text and whether it was changed since the
// buffer was loaded or applied.
struct TAProp
{
    QString Value;
    bool Modified = false;
};
using TAProps = QList<TAProp>;

// Called once an object has been written (Sender: the object as passed).
using TNotifyEvent = std::function<void(QObject *Sender)>;
// Told of each value an apply could not write: the object, the property and
// the error. The application shows the error there; the apply goes on.
using TApplyErrorEvent =
    std::function<void(QObject *Item, const QString &PropName, const Exception &Error)>;

struct ORVANE_UI_PROPS_EXPORT TANode
{
    // The object the buffer mirrors (null for one that does not exist yet).
    QPointer<QObject> Source;
    // The set whose definition i value i belongs to.
    QPointer<TDovProperties> Props;
    TAProps Values;
    // Some value was changed.
    bool Modified = false;

    // Takes a set: one value per definition, each its definition's default;
    // values that change by this are marked. Nothing happens when the set is
    // the same and the values fit it.
    void SetProps(TDovProperties *AProps);
    int GetCount() const { return int(Values.size()); }
    // The definition index of a name (letter case ignored); -1 when none.
    int IndexOf(const QString &PropName) const;
    // The buffered text; empty for a name the set does not define.
    QString GetValue(const QString &PropName) const;
    // Stores the text, marking it when it differs from the buffered one; a
    // mark stays until the buffer is loaded or applied. Unknown names are ignored.
    void SetValue(const QString &PropName, const QString &Value);
    bool IsModified(const QString &PropName) const;
    void SetSourceItem(QObject *Item) { Source = Item; }

    // Loads the object's values with every mark cleared. With a filter
    // ("Name;Description", letter case ignored) only the listed properties
    // are read and the others are left empty.
    void LoadFromItem(QObject *Item, TDovProperties *AProps, const QString &PropFilter);
    // Copies, and marks, the values of an object of another class described
    // by another set: every writable definition of this set that the other
    // set defines and does not keep private; with NonEmptyOnly, empty values
    // are left out.
    void CopyFromItem(QObject *Item, TDovProperties *AProps, bool NonEmptyOnly);
    // Writes the marked values of writable definitions into Item (or, without
    // one, into Source), calls AfterApply and loads the buffer from the
    // object again. A value the object refuses goes to OnError, keeps its text
    // and mark, and makes the result false; the others are still written.
    bool ApplyToItem(QObject *Item, const TNotifyEvent &AfterApply,
                     const TApplyErrorEvent &OnError = {});
};
