// TDovPropsList: the property definition sets of the application, in the
// order added. Definition lines and defaults for every set travel as
// class-qualified lines ("Table.Size=Integer", "Field.Name=ID"); the defaults
// of all sets are saved and restored as one delimited text.
#pragma once

#include "ui/props/export.h"

#include <QList>
#include <QString>

struct QMetaObject;
class QObject;
class TDovProperties;
class TStrings;

class ORVANE_UI_PROPS_EXPORT TDovPropsList
{
public:
    // Appends a set once; only its first addition gives it a caption and class.
    void AddProps(const QString &DisplayName, TDovProperties *Props,
                  const QMetaObject *ClassRef = nullptr);
    int GetCount() const { return int(FItems.size()); }
    // Forgets every set (the sets themselves stay with their owners).
    void Clear() { FItems.clear(); }
    TDovProperties *GetProps(int Index) const { return FItems.at(Index); }
    // Fills Strings with the sets' captions, each with its set as object;
    // without All only the sets that were not made at run time.
    void GetNames(TStrings *Strings, bool All) const;
    // The first set describing that object class (letter case ignored), or null.
    TDovProperties *FindByObjClass(const QString &Name) const;
    // The first set registered for exactly that class, or null.
    TDovProperties *FindByClass(const QMetaObject *ClassRef) const;

    // Every set back to its loaded definitions, plus its lines of Lines.
    void MergeDefs(const TStrings *Lines);
    // For each set, its first line of Lines read as its defaults text
    // (values that differ only).
    void LoadDefaults(const TStrings *Lines);
    // One line per set: ObjClass + "." + the set's defaults text.
    void SaveDefaults(TStrings *Lines) const;
    // The SaveDefaults lines as one ";"-delimited text, and back.
    void SetDefaultsText(const QString &Text);
    QString GetDefaultsText() const;
    // Writes the defaults of the set of ObjClass (or of the instance's class
    // name when ObjClass is empty) into the instance, overwriting its values.
    void ApplyDefaultsTo(QObject *Instance, const QString &ObjClass) const;

private:
    QList<TDovProperties *> FItems;
};
