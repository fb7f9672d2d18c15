// Text of values for test assertions and for GoogleTest's messages: strings
// in quotes, comparison trees and query rows as lines.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <ostream>

class TCompareItem;
class TPersistent;

// GoogleTest prints a QString in double quotes (needs only Qt: the test
// programs of rtl and sql use it too).
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

// The name of a schema object; "-" for anything else or nothing.
QString SchemaObjectName(TPersistent *Object);

// One line per node below Root: kind, source and destination names ("-"
// where there is none) joined by ">", " =" when the node is equal; children
// indented by two spaces.
QStringList CompareTreeLines(const TCompareItem &Root);

// Each row as its values' text joined by "|" (NULL as nothing).
QStringList RowLines(const QList<QVariantList> &Rows);
