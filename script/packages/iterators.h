// Iterators over lists, string lists, collections and owned components, made
// by the script members "GetIterator". Scripts move them with First, Next
// and Prior and read Current (and a strings iterator's Item, Key and Value).
#pragma once

#include "script/packages/export.h"

#include "rtl/objects/persistent.h"

#include <QPointer>

class TCollection;
class TComponent;
class TList;
class TStrings;

class ORVANE_SCRIPT_PACKAGES_EXPORT TDovObjectIterator : public TPersistent
{
    Q_OBJECT
public:
    using TPersistent::TPersistent;

    // The object at the position; null outside the sequence.
    virtual QObject *Current() const = 0;
    virtual int Count() const = 0;
    QObject *First();
    QObject *Next();
    QObject *Prior();
    int Position() const { return FPosition; }

protected:
    bool InRange() const { return FPosition >= 0 && FPosition < Count(); }

    int FPosition = 0;
};

class ORVANE_SCRIPT_PACKAGES_EXPORT TDovCollectionIterator : public TDovObjectIterator
{
    Q_OBJECT
public:
    explicit TDovCollectionIterator(TCollection *ACollection);
    QObject *Current() const override;
    int Count() const override;

private:
    QPointer<TCollection> FCollection;
};

class ORVANE_SCRIPT_PACKAGES_EXPORT TDovComponentIterator : public TDovObjectIterator
{
    Q_OBJECT
public:
    explicit TDovComponentIterator(TComponent *AComponent);
    QObject *Current() const override;
    int Count() const override;

private:
    QPointer<TComponent> FComponent;
};

class ORVANE_SCRIPT_PACKAGES_EXPORT TDovListIterator : public TDovObjectIterator
{
    Q_OBJECT
public:
    explicit TDovListIterator(TList *AList);
    QObject *Current() const override;
    int Count() const override;

private:
    QPointer<TList> FList;
};

class ORVANE_SCRIPT_PACKAGES_EXPORT TDovStringsIterator : public TDovObjectIterator
{
    Q_OBJECT
    Q_PROPERTY(QString Item READ GetItem)
    Q_PROPERTY(QString Key READ GetKey)
    Q_PROPERTY(QString Value READ GetValue)
public:
    explicit TDovStringsIterator(TStrings *AStrings);
    // The iterator itself while on a line.
    QObject *Current() const override;
    int Count() const override;
    QString GetItem() const;
    QString GetKey() const;
    QString GetValue() const;

private:
    QPointer<TStrings> FStrings;
};
