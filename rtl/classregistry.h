// Registry of the component classes that a stream may create, by class name.
// The reader creates objects of registered classes only.
#pragma once

#include <QString>
#include <functional>

class TComponent;
struct QMetaObject;

using TComponentFactory = std::function<TComponent *(TComponent *Owner)>;

void RegisterComponentClass(const QMetaObject *Class, TComponentFactory Factory);
// Registers T, which must have a constructor taking its owner.
template <class T> void RegisterClass()
{
    RegisterComponentClass(&T::staticMetaObject, [](TComponent *Owner) { return new T(Owner); });
}
void RegisterClassAlias(const QMetaObject *Class, const QString &Alias);
void UnRegisterClass(const QMetaObject *Class);
// The registered class of that name (case-insensitive), or null.
const QMetaObject *GetClass(const QString &ClassName);
// Raises EClassNotFound "Class %s not found" when the class is not registered.
const QMetaObject *FindClass(const QString &ClassName);
// Creates a component of a registered class; null when not registered.
TComponent *CreateComponent(const QString &ClassName, TComponent *Owner);
