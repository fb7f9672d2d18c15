// Host classes that the binding tests expose to scripts.
#pragma once

#include "rtl/data/variant.h"
#include "rtl/objects/component.h"

#include <QPointer>

class THostItem : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Count READ GetCount WRITE SetCount)
    Q_PROPERTY(quint8 Percent READ GetPercent WRITE SetPercent)
    Q_PROPERTY(bool Flag READ GetFlag WRITE SetFlag)
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(double Ratio READ GetRatio WRITE SetRatio)
    Q_PROPERTY(TShade Shade READ GetShade WRITE SetShade)
    Q_PROPERTY(THostItem *Child READ GetChild WRITE SetChild)
    Q_PROPERTY(TVariant Data READ GetData WRITE SetData)
    Q_PROPERTY(QString Fixed READ GetFixed)
public:
    enum TShade { shLight, shDark };
    Q_ENUM(TShade)

    Q_INVOKABLE explicit THostItem(TComponent *AOwner = nullptr) : TComponent(AOwner) {}

    int GetCount() const { return FCount; }
    void SetCount(int Value) { FCount = Value; }
    quint8 GetPercent() const { return FPercent; }
    void SetPercent(quint8 Value) { FPercent = Value; }
    bool GetFlag() const { return FFlag; }
    void SetFlag(bool Value) { FFlag = Value; }
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString &Value) { FTitle = Value; }
    double GetRatio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    TShade GetShade() const { return FShade; }
    void SetShade(TShade Value) { FShade = Value; }
    THostItem *GetChild() const { return FChild; }
    void SetChild(THostItem *Value) { FChild = Value; }
    TVariant GetData() const { return FData; }
    void SetData(const TVariant &Value) { FData = Value; }
    QString GetFixed() const { return QStringLiteral("fixed"); }

    // Registers the custom members of the class (once): "Add"(a, b) gives
    // a * 10 + b, "Total" (read-only) the count, the default indexed member
    // gives the index times the count, "Pair"[i, j] their sum; "Exhaust"
    // runs out of memory.
    static void RegisterMembers();

private:
    int FCount = 0;
    quint8 FPercent = 0;
    bool FFlag = false;
    QString FTitle;
    double FRatio = 0;
    TShade FShade = shLight;
    QPointer<THostItem> FChild;
    TVariant FData;
};
