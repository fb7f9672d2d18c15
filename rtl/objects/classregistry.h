// Registry of the component classes that a stream may create, by class name.
// The reader creates objects of registered classes only.
#pragma once

#include "rtl/export.h"

#include <QString>
#include <functional>

class TComponent;
struct QMetaObject;

using TComponentFactory = std::function<TComponent *(TComponent *Owner)>;

ORVANE_RTL_EXPORT void RegisterComponentClass(const QMetaObject *Class, TComponentFactory Factory);
// Registers T, which must have a constructor taking its owner.
template <class T> void RegisterClass()
{
    RegisterComponentClass(&T::staticMetaObject, [](TComponent *Owner) { return new T(Owner); });
}
ORVANE_RTL_EXPORT void RegisterClassAlias(const QMetaObject *Class, const QString &Alias);
ORVANE_RTL_EXPORT void UnRegisterClass(const QMetaObject *Class);
// The registered class of that name (case-insensitive), or null.
ORVANE_RTL_EXPORT const QMetaObject *GetClass(const QString &ClassName);
// Raises EClassNotFound "Class %s not found" when the class is not registered.
ORVANE_RTL_EXPORT const QMetaObject *FindClass(const QString &ClassName);
// Creates a component of a registered class; null when not registered.
ORVANE_RTL_EXPORT TComponent *CreateComponent(const QString &ClassName, TComponent *Owner);
