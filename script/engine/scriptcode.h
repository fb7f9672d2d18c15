// TDovScriptCode: one piece of script source with its p-code and its symbol
// table, and the engine's two kinds of variant (object and variable
// references).
#pragma once

#include "script/engine/export.h"

#include "rtl/data/variant.h"
#include "rtl/objects/persistent.h"
#include "script/engine/pcode.h"
#include "script/engine/prepared.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <vector>

// Symbol kinds: slot of a method's frame.
enum TDovSymbolKind : quint8 {
    skVariable = 0,
    skInParam = 1,
    skOutParam = 2,
    skVarParam = 3,
    skConstant = 4, // declared constants and const parameters
};

// One entry of a code's symbol table; its position is its slot number.
class ORVANE_SCRIPT_ENGINE_EXPORT TSymbol
{
public:
    quint8 Kind = skVariable;
    QString Name;
    QString TypeName; // kept as written, never checked
    TVariant Value = Null();
};

// The symbols of a code, owned: parameters first, then variables and
// constants, then a function's "result".
class ORVANE_SCRIPT_ENGINE_EXPORT TSymbols
{
public:
    int Count() const { return int(FItems.size()); }
    TSymbol *Items(int Index) const { return FItems.at(std::size_t(Index)).get(); }
    int Add(std::unique_ptr<TSymbol> Symbol);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TSymbol>> FItems;
};

class ORVANE_SCRIPT_ENGINE_EXPORT TDovScriptCode : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(bool IsExpression READ GetIsExpression WRITE SetIsExpression)
    Q_PROPERTY(QString ScriptName READ GetScriptName WRITE SetScriptName)
    Q_PROPERTY(QString Language READ GetLanguage WRITE SetLanguage)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(QString Code READ GetCode WRITE SetCode)
    Q_PROPERTY(bool Compiled READ GetCompiled WRITE SetCompiled STORED false)
    Q_PROPERTY(bool ReturnsValue READ GetReturnsValue WRITE SetReturnsValue)
    Q_CLASSINFO("default:IsExpression", "False")
public:
    Q_INVOKABLE explicit TDovScriptCode(QObject *Parent = nullptr);
    ~TDovScriptCode() override;

    bool GetIsExpression() const { return FIsExpression; }
    void SetIsExpression(bool Value);
    const QString &GetScriptName() const { return FScriptName; }
    void SetScriptName(const QString &Value);
    const QString &GetLanguage() const { return FLanguage; }
    void SetLanguage(const QString &Value);
    // The description, or the script name when there is none.
    QString GetDescription() const;
    void SetDescription(const QString &Value) { FDescription = Value; }
    const QString &GetCode() const { return FCode; }
    void SetCode(const QString &Value);
    bool GetCompiled() const { return FCompiled; }
    // True compiles, False resets.
    void SetCompiled(bool Value);
    bool GetReturnsValue() const { return FReturnsValue; }
    void SetReturnsValue(bool Value) { FReturnsValue = Value; }
    // Code of the user's own (the methods of the macro file): a restricted
    // run lets it call the guarded members. A new text withdraws the trust,
    // which holds for the text it was given to.
    bool GetTrusted() const { return FTrusted; }
    void SetTrusted(bool Value) { FTrusted = Value; }

    // A code whose variables this code may use (its symbols come first).
    TDovScriptCode *ParentCode() const { return FParentCode; }
    void SetParentCode(TDovScriptCode *Value);

    std::vector<TDovPCodeRec> PCode;
    TSymbols Symbols;
    // The interpreter's own steps beside the p-code; no part of the code's
    // listing or stored form.
    TDovPreparedCode Prepared;

    // A call has remembered this code as the method it called: when the code
    // is reset, renamed or destroyed, calls look their methods up again.
    void SetRemembered() { FRemembered = true; }

    // Empties the p-code and the symbols; not compiled.
    void Reset();
    // Compiles with the compiler of the language, unless compiled already. A
    // compile error propagates and leaves the code reset.
    void Compile();
    // Reads only the header (name, description, parameters).
    void CheckSyntax();
    // The empty method text for the code's header.
    QString GetStubText();

private:
    static void MethodChanged();

    bool FIsExpression = false;
    QString FScriptName;
    QString FLanguage;
    QString FDescription;
    QString FCode;
    bool FCompiled = false;
    bool FRemembered = false;
    bool FReturnsValue = false;
    bool FTrusted = false;
    QPointer<TDovScriptCode> FParentCode;
};

// Object references in variants.
ORVANE_SCRIPT_ENGINE_EXPORT TVariant ObjectToVar(QObject *Object);
ORVANE_SCRIPT_ENGINE_EXPORT bool VarIsObject(const TVariant &V);
// The object held; raises "Variant is not an object" for any other value.
ORVANE_SCRIPT_ENGINE_EXPORT QObject *VarToObject(const TVariant &V);
// The string form of a value; an object reference gives its class name (or
// "nil"), a variable reference "^" and its slot, where VarToStr would raise.
ORVANE_SCRIPT_ENGINE_EXPORT QString DovValueText(const TVariant &V);
