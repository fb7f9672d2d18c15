// Small objects with published properties for the property-definition tests.
#pragma once

#include "rtl/objects/collection.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// A field-like object: text, number, flag, an enumeration and a read-only value.
class TTestField : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString SqlFieldType READ GetSqlFieldType WRITE SetSqlFieldType)
    Q_PROPERTY(int Size READ GetSize WRITE SetSize)
    Q_PROPERTY(bool Required READ GetRequired WRITE SetRequired)
    Q_PROPERTY(TKind Kind READ GetKind WRITE SetKind)
    Q_PROPERTY(QString Computed READ GetComputed)
public:
    // Q_ENUM registers these names with the meta-object, so Kind can be turned to and from text
    // such as "fkKey" at run time. It must come after the enumeration.
    enum TKind { fkPlain, fkKey, fkLookup };
    Q_ENUM(TKind)

    Q_INVOKABLE explicit TTestField(TCollection *Collection = nullptr) : TCollectionItem(Collection)
    {}

    QString GetName() const { return FName; }
    // Names must not be empty, as schema objects' names.
    void SetName(const QString &Value)
    {
        // The test comes before the assignment, so a refused name leaves the old one in place. A
        // new object still has an empty name, because the default of FName does not pass through
        // here.
        if (Value.isEmpty())
            throw Exception(QStringLiteral("A name is required"));
        FName = Value;
    }
    QString GetSqlFieldType() const { return FSqlFieldType; }
    void SetSqlFieldType(const QString &Value) { FSqlFieldType = Value; }
    int GetSize() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }
    bool GetRequired() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    TKind GetKind() const { return FKind; }
    void SetKind(TKind Value) { FKind = Value; }
    // The property has no WRITE part, so setting it through the meta-object fails.
    QString GetComputed() const { return QStringLiteral("computed"); }

private:
    QString FName;
    QString FSqlFieldType;
    int FSize = 0;
    bool FRequired = false;
    TKind FKind = fkPlain;
};

// A table-like object holding a collection of fields.
class TTestTable : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(TCollection *Fields READ GetFields)
public:
    QString GetName() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    // The getter is const, yet callers may change the collection through it. The table owns the
    // collection, so the pointer is good only while the table lives.
    TCollection *GetFields() const { return const_cast<TCollection *>(&FFields); }

private:
    QString FName;
    // The collection gets the item class as a meta-object. Creating an object from one needs a
    // constructor marked Q_INVOKABLE, as TTestField's is.
    TCollection FFields{&TTestField::staticMetaObject};
};

// A string list of Items.
inline std::unique_ptr<TStringList> Lines(const QStringList &Items)
{
    // The caller owns the list.
    auto list = std::make_unique<TStringList>();
    list->AddStrings(Items);
    return list;
}
