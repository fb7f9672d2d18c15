// Categories: the names under which tables and other top-level objects are
// grouped in the schema tree. The built-in ones are always listed; a schema
// adds the categories its objects use.
#pragma once

#include "app/common/export.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

struct QMetaObject;
class TDatabaseSchema;
class TStrings;

class ORVANE_APP_COMMON_EXPORT TCategory : public QObject
{
    Q_OBJECT
public:
    TCategory(const QString &Name, const QMetaObject *ItemClass)
        : FName(Name), FItemClass(ItemClass)
    {}

    const QString &Name() const { return FName; }
    // The class of the objects that the category holds, or null.
    const QMetaObject *ItemClass() const { return FItemClass; }

private:
    QString FName;
    const QMetaObject *FItemClass;
};

// The categories, kept sorted by name without regard to case.
class ORVANE_APP_COMMON_EXPORT TCategoryList
{
public:
    int Count() const { return int(FItems.size()); }
    TCategory *Items(int Index) const { return FItems.at(Index).get(); }
    void Clear() { FItems.clear(); }

    // The category of that trimmed name (any case); null for an empty name.
    TCategory *FindCategory(const QString &Name) const;
    // The existing category, or a new one without item class.
    TCategory *AddCategory(const QString &Name);
    // Strings := the names, with the categories as objects.
    void GetNames(TStrings *Strings) const;

private:
    std::vector<std::unique_ptr<TCategory>> FItems;
};

inline const QString SCategoryDocuments = QStringLiteral("Documents");
inline const QString SCategoryJournals = QStringLiteral("Journals");
inline const QString SCategoryReferences = QStringLiteral("References");
inline const QString SCategorySettings = QStringLiteral("Settings");
inline const QString SCategoryTriggers = QStringLiteral("Triggers");

// The program's category list.
ORVANE_APP_COMMON_EXPORT TCategoryList *CategoryList();
// Rebuilds the list: the built-in categories and, with a schema, every
// category that its top-level objects use.
ORVANE_APP_COMMON_EXPORT void ResetCategories(TDatabaseSchema *Schema);
