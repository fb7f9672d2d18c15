// TPersistent: the base of every object that can be assigned and streamed.
// Published properties are Q_PROPERTY declarations (see rtl/typinfo.h);
// properties that are not published are streamed through DefineProperties.
#pragma once

#include "rtl/export.h"

#include <QObject>
#include <QString>

class TFiler;
class TReader;

class ORVANE_RTL_EXPORT TPersistent : public QObject
{
    Q_OBJECT
public:
    explicit TPersistent(QObject *parent = nullptr) : QObject(parent) {}
    ~TPersistent() override = default;

    // Copies the source into this object. The base asks the source to assign
    // itself (AssignTo); a source that cannot raises "Cannot assign".
    virtual void Assign(TPersistent *Source);
    // Owner in the streaming sense (collection of an item, owner of a collection).
    virtual TPersistent *GetOwner() const { return nullptr; }
    // Dotted name used in error messages, as "Schema1.TableDefs[2]".
    virtual QString GetNamePath() const;
    // Registers the object's non-published stream properties with the filer.
    virtual void DefineProperties(TFiler *Filer);
    // Reads the non-published property Name from the reader when the class
    // reads that one itself, without DefineProperties, and says whether it
    // did: a class whose objects are read by the hundred thousand reads its
    // commonest one so, with the same result and the same errors.
    virtual bool ReadDefinedProperty(TReader *Reader, const QString &Name);

    // Class name without namespace, as the meta-object gives it.
    QString ClassName() const { return QString::fromLatin1(metaObject()->className()); }
    bool InheritsFrom(const char *className) const { return inherits(className); }

protected:
    virtual void AssignTo(TPersistent *Dest);
    [[noreturn]] void AssignError(TPersistent *Source);
};

// Copies the published properties of Class that are assigned (TPropInfo::Assigned)
// from Source to Dest, both of that class, in declaration order, base class first:
// a value through the property's writer, an object (a string list, a collection
// the object owns) by its Assign. With Base (a base class of Class), only the
// properties that Class adds to those of Base are copied.
ORVANE_RTL_EXPORT void AssignPublishedProps(QObject *Dest, const QObject *Source,
                                            const QMetaObject *Class,
                                            const QMetaObject *Base = nullptr);

// Raises the platform's assignment error for assigning Source (may be null) to Dest.
[[noreturn]] ORVANE_RTL_EXPORT void RaiseAssignError(const TPersistent *Source,
                                                     const TPersistent *Dest);
