// TDovUnit: a named set of script methods that scripts call by name, as
// members of the unit object; and its file format (the macro file).
#pragma once

#include "script/engine/export.h"

#include "rtl/objects/component.h"

#include <memory>
#include <vector>

class QIODevice;
class TDovScriptCode;
class TReader;
class TWriter;

class ORVANE_SCRIPT_ENGINE_EXPORT TDovUnit : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString UnitName READ GetUnitName WRITE SetUnitName)
    Q_PROPERTY(QString Language READ GetLanguage WRITE SetLanguage)
public:
    Q_INVOKABLE explicit TDovUnit(TComponent *AOwner = nullptr);
    ~TDovUnit() override;

    const QString &GetUnitName() const { return FUnitName; }
    void SetUnitName(const QString &Value);
    const QString &GetLanguage() const { return FLanguage; }
    void SetLanguage(const QString &Value) { FLanguage = Value; }

    // A new method of that name holding the language's empty method text.
    TDovScriptCode *AddMethod(const QString &Name);
    // The first method whose header names Name (methods that do not compile
    // are skipped); -1 when none.
    int IndexOfMethod(const QString &Name);
    int GetMethodCount() const { return int(FMethods.size()); }
    TDovScriptCode *GetMethod(int Index) const { return FMethods.at(std::size_t(Index)).get(); }
    void ClearMethods() { FMethods.clear(); }

    // The unit file: a format number, the unit name, the language, and the
    // list of methods (name, language, code). A damaged file raises the
    // stream's read error and keeps the methods read so far.
    void LoadFromFile(const QString &FileName);
    void LoadFromStream(QIODevice *Stream);
    // Writes the unit file (through a temporary file: a failed save leaves
    // the old file as it was).
    void SaveToFile(const QString &FileName);
    void SaveToStream(QIODevice *Stream);
    void ReadMethods(TReader *Reader);
    void WriteMethods(TWriter *Writer);

    void DefineProperties(TFiler *Filer) override;

    // The format number written into unit files.
    static constexpr int FileFormat = 1;

private:
    QString FUnitName;
    QString FLanguage;
    std::vector<std::unique_ptr<TDovScriptCode>> FMethods;
};
