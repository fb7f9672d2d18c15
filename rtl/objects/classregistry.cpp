/*
 * Keeps one table from lower-cased class name to meta-object and factory. Registration fills it,
 * and lookups and CreateComponent lower-case the name they are given in the same way, so case does
 * not matter. The table has no lock, so threads must not register while others look up.
 */
#include "rtl/objects/classregistry.h"

#include "rtl/objects/component.h"
#include "rtl/text/exceptions.h"

#include <QHash>
#include <QMetaObject>

namespace {

struct TRegisteredClass
{
    const QMetaObject *Class = nullptr;
    TComponentFactory Factory;
};

QHash<QString, TRegisteredClass> &Registry()
{
    // Built on the first call, so static initialisers may register classes in whatever order they
    // run.
    static QHash<QString, TRegisteredClass> registry;
    return registry;
}

} // namespace

void RegisterComponentClass(const QMetaObject *Class, TComponentFactory Factory)
{
    Registry().insert(QString::fromLatin1(Class->className()).toLower(),
                      {Class, std::move(Factory)});
}

void RegisterClassAlias(const QMetaObject *Class, const QString &Alias)
{
    const auto it = Registry().constFind(QString::fromLatin1(Class->className()).toLower());
    if (it != Registry().constEnd())
        Registry().insert(Alias.toLower(), *it);
}

void UnRegisterClass(const QMetaObject *Class)
{
    auto &registry = Registry();
    // An alias is an entry of its own with the same class pointer, so the whole table is walked.
    for (auto it = registry.begin(); it != registry.end();)
        it = it->Class == Class ? registry.erase(it) : std::next(it);
}

const QMetaObject *GetClass(const QString &ClassName)
{
    const auto it = Registry().constFind(ClassName.toLower());
    return it == Registry().constEnd() ? nullptr : it->Class;
}

const QMetaObject *FindClass(const QString &ClassName)
{
    const QMetaObject *cls = GetClass(ClassName);
    if (!cls)
        throw EClassNotFound(QStringLiteral("Class %1 not found").arg(ClassName));
    return cls;
}

TComponent *CreateComponent(const QString &ClassName, TComponent *Owner)
{
    const auto it = Registry().constFind(ClassName.toLower());
    return it == Registry().constEnd() ? nullptr : it->Factory(Owner);
}
