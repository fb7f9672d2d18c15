// Builders shared by the tests of the in-memory data store.
#pragma once

#include "data/memory/storage/compacttext.h"
#include "data/memory/datacontainer.h"
#include "data/memory/datarow.h"
#include "data/memory/datatable.h"
#include "rtl/data/variant.h"

#include <QStringList>
#include <memory>

// A text in the form a record keeps it, as CompareValues takes texts.
class TStoredText
{
public:
    explicit TStoredText(const QString &Text) { StoreCompactText(FValue, Text, Store()); }
    ~TStoredText() { FreeCompactText(FValue, Store()); }
    TStoredText(const TStoredText &) = delete;
    TStoredText &operator=(const TStoredText &) = delete;
    const void *Value() const { return FValue; }

private:
    static TDovTextStore &Store()
    {
        static TDovTextStore store;
        return store;
    }
    alignas(8) char FValue[CompactTextSize] = {};
};

// A table of the container with columns given as name and type.
inline TDovDataTable *AddTable(TDovDataContainer &Container, const QString &Name,
                               const QList<QPair<QString, TDovDataType>> &Columns)
{
    TDovDataTable *table = Container.Tables()->Add(Name);
    for (const auto &[name, type] : Columns)
        table->Columns()->Add(name, type);
    return table;
}

// Adds a row with the values (in column order).
inline TDovDataRow *AddValues(TDovDataTable *Table, const QList<TVariant> &Values)
{
    std::unique_ptr<TDovDataRow> row(Table->NewRow());
    for (int i = 0; i < Values.size(); ++i)
        row->SetValue(Table->Columns()->Items(i), Values.at(i));
    Table->AddRow(row.get());
    return row.release();
}

// The text of one column of every live row, in table order; null as "-".
inline QStringList ColumnTexts(TDovDataTable *Table, int Column)
{
    QStringList texts;
    for (int i = 0; i < Table->RowCount(); ++i) {
        const TVariant value = Table->Row(i)->GetValue(Table->Columns()->Items(Column));
        if (VarIsNull(value))
            texts << QStringLiteral("-");
        else
            texts << (VarIsArray(value) ? QString::fromLatin1(value.ToBytes().toHex())
                                        : VarToStr(value));
    }
    return texts;
}
