/*
 * Turns a dataset into delimited text and hands it line by line to a callback, so the same code
 * can fill a file or a string. ExportDataSet picks the columns to export, writes the first line
 * and then walks the records, asking ExportValueText for the text of each value. The options
 * decide the separators, the text delimiter, the date format and the line end. The export does not
 * check them itself, so CheckExportOptions belongs before it.
 */
#include "tools/console/dataexport.h"

#include "rtl/data/dataset.h"
#include "rtl/text/exceptions.h"
#include "rtl/text/sysutils.h"
#include "schema/engine/engineprofile.h"
#include "schema/engine/engineprofileregistry.h"

#include <QList>
#include <QScopeGuard>

#include <cmath>

using DB::TFieldType;

namespace {

// Doubling tells a delimiter inside the text from the closing one: with a double quote as the
// delimiter, a"b becomes "a""b".
QString Quoted(const QString &Text, QChar Delimiter)
{
    QString text = Text;
    text.replace(Delimiter, QString(2, Delimiter));
    return Delimiter + text + Delimiter;
}

// Works on a copy of the default settings, so the options of one export do not change how the rest
// of the program formats numbers.
TFormatSettings ExportSettings(const TDataExportOptions &Options)
{
    TFormatSettings settings = DefaultFormatSettings();
    settings.DecimalSeparator = Options.DecimalSeparator;
    settings.ShortDateFormat = Options.DateFormat;
    return settings;
}

QString DateText(double Value, const QString &Format, const TFormatSettings &Settings)
{
    if (!Format.isEmpty())
        return FormatDateTime(Format, Value, Settings);
    const double time = Value - std::floor(Value);
    return time == 0
               ? QString()
               : QStringLiteral(" ") + FormatDateTime(Settings.LongTimeFormat, Value, Settings);
}

} // namespace

TDataExportOptions TDataExportOptions::Defaults(const QString &EngineName)
{
    TDataExportOptions options;
    options.DecimalSeparator = DefaultFormatSettings().DecimalSeparator;
    if (const TEngineProfilePtr profile = FindEngineProfile(EngineName))
        options.DateFormat = profile->EngineValue(QStringLiteral("DateFormat"));
    return options;
}

void CheckExportOptions(const TDataExportOptions &Options)
{
    // Numbers are written without delimiters, so with a comma in both roles 1.5 would come out as
    // 1,5 and read as two values.
    if (Options.DecimalSeparator == Options.ValueSeparator)
        throw Exception(SSameSeparators);
}

bool IsExportedType(TFieldType Type)
{
    // Goes together with the switch in ExportValueText: a type added here without a case there is
    // written as quoted text.
    switch (Type) {
    case TFieldType::ftString:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftAutoInc:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftLargeint:
    case TFieldType::ftGuid:
    case TFieldType::ftTimeStamp:
    case TFieldType::ftFMTBcd:
        return true;
    default:
        return false;
    }
}

QString ExportValueText(const TField *Field, const TDataExportOptions &Options)
{
    if (Field->IsNull())
        return QString();
    const TFormatSettings settings = ExportSettings(Options);
    switch (Field->DataType()) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return FloatToStr(Field->AsFloat(), settings);
    case TFieldType::ftBCD:
        // BCD values are rounded to four decimals before formatting: 1.23456 becomes 12345.6,
        // rounds to 12346 and is written as 1.2346.
        return FloatToStr(std::round(Field->AsFloat() * 10000) / 10000, settings);
    case TFieldType::ftTime:
        return FormatDateTime(QStringLiteral("hh:nn:ss"), Field->AsDateTime(), settings);
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return DateText(Field->AsDateTime(), Options.DateFormat, settings);
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftFMTBcd:
        return Field->AsString();
    default:
        return Quoted(Field->AsString(), Options.TextDelimiter);
    }
}

void ExportDataSet(TDataSet *DataSet, const TDataExportOptions &Options,
                   const std::function<void(const QString &Text)> &Write)
{
    if (!DataSet || !DataSet->GetActive() || DataSet->FieldCount() == 0)
        return;
    // The header and the records run over this one list, which keeps each value under its own name
    // when columns are left out.
    QList<TField *> fields;
    for (int i = 0; i < DataSet->FieldCount(); ++i)
        if (IsExportedType(DataSet->Fields(i)->DataType()))
            fields.append(DataSet->Fields(i));
    const QString lineEnd = Options.CRLF ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList values;
    if (Options.HasNames)
        for (const TField *field : std::as_const(fields))
            values.append(Quoted(field->FieldName(), Options.TextDelimiter));
    Write(values.join(Options.ValueSeparator) + lineEnd);
    DataSet->DisableControls();
    // The guard enables the controls again even when Write or a field raises in the middle of the
    // export.
    const auto resume = qScopeGuard([DataSet] { DataSet->EnableControls(); });
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        values.clear();
        for (const TField *field : std::as_const(fields))
            values.append(ExportValueText(field, Options));
        Write(values.join(Options.ValueSeparator) + lineEnd);
    }
}
