// The buffer of enumeration items that the enumeration page edits: one row
// per Value=Name line with the value's descriptions.
#pragma once

#include "app/common/export.h"

#include "rtl/objects/collection.h"

class TEnumeration;

inline const QString SEnumNotUnique = QStringLiteral("All values and names must be unique");
inline const QString SEnumNameRequired = QStringLiteral("\"Name\" field must have a value");
inline const QString SEnumNameInvalid = QStringLiteral("\"Name\" field must be a valid identifier");

class ORVANE_APP_COMMON_EXPORT TEnumItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Value MEMBER FValue)
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QString Description MEMBER FDescription)
    Q_PROPERTY(QString ShortDescription MEMBER FShortDescription)
    Q_PROPERTY(int ItemIndex READ Index)
public:
    Q_INVOKABLE explicit TEnumItem(TCollection *Collection = nullptr) : TCollectionItem(Collection)
    {}

    QString FValue;
    QString FName;
    QString FDescription;
    QString FShortDescription;
};

// A collection of TEnumItem rows.
ORVANE_APP_COMMON_EXPORT TCollection *CreateEnumItemCollection();
ORVANE_APP_COMMON_EXPORT void LoadEnumItems(TEnumeration *Enumeration, TCollection *Collection);
// Validates the rows in order and writes them back; an error leaves the
// enumeration with the rows before the failing one.
ORVANE_APP_COMMON_EXPORT void SaveEnumItems(TCollection *Collection, TEnumeration *Enumeration);
