// Support for the table, field and index tests: a property-by-property
// comparison of two object trees, and items of the platform library (named
// collection items that are no schema objects) to assign from and to.
#pragma once

#include "rtl/objects/collection.h"
#include "rtl/objects/stringlist.h"
#include "rtl/objects/typinfo.h"
#include "schema/model/core/dbtypes.h"
#include "tests/support/errors.h"

#include <gtest/gtest.h>

#include <functional>

// Expects every published property of A and B to read the same, descending
// into collections item by item and comparing string lists by their text.
inline void ExpectSameProperties(QObject *A, QObject *B, const QString &Path = QString())
{
    ASSERT_EQ(A->metaObject(), B->metaObject()) << qPrintable(Path);
    for (const TPropInfo *info : GetPropList(A->metaObject())) {
        const QString path = Path + QLatin1Char('.') + info->Name;
        if (info->Kind != TTypeKind::tkClass) {
            EXPECT_EQ(GetPropText(A, *info), GetPropText(B, *info)) << qPrintable(path);
            continue;
        }
        QObject *a = GetObjectProp(A, *info);
        QObject *b = GetObjectProp(B, *info);
        if (auto *list = qobject_cast<TStrings *>(a)) {
            EXPECT_EQ(list->Text(), qobject_cast<TStrings *>(b)->Text()) << qPrintable(path);
        } else if (auto *collection = qobject_cast<TCollection *>(a)) {
            auto *other = qobject_cast<TCollection *>(b);
            ASSERT_EQ(collection->Count(), other->Count()) << qPrintable(path);
            for (int i = 0; i < collection->Count(); ++i)
                ExpectSameProperties(collection->Items(i), other->Items(i),
                                     path + QStringLiteral("[%1]").arg(i));
        }
    }
}

// A field definition of the platform library, as far as assignment goes.
class TNamedFieldProbe : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(DbTypes::TFieldDataType DataType MEMBER DataType)
    Q_PROPERTY(int Size MEMBER Size)
    Q_PROPERTY(DbTypes::TFieldAttributes Attributes MEMBER Attributes)
public:
    Q_INVOKABLE explicit TNamedFieldProbe(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}
    QString Name;
    TFieldDataType DataType = ftUnknown;
    int Size = 0;
    TFieldAttributes Attributes;
};

// An index definition of the platform library, as far as assignment goes.
class TNamedIndexProbe : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Fields MEMBER Fields)
    Q_PROPERTY(QString DescFields MEMBER DescFields)
    Q_PROPERTY(QString CaseInsFields MEMBER CaseInsFields)
    Q_PROPERTY(DbTypes::TIndexOptions Options MEMBER Options)
    Q_PROPERTY(QString Expression MEMBER Expression)
public:
    Q_INVOKABLE explicit TNamedIndexProbe(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}
    QString Name;
    QString Fields;
    QString DescFields;
    QString CaseInsFields;
    TIndexOptions Options;
    QString Expression;
};

// A named item with nothing else.
class TNamedOnlyProbe : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER Name)
public:
    Q_INVOKABLE explicit TNamedOnlyProbe(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}
    QString Name;
};
