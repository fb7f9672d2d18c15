// TObjectText: a generated text that a tool hands to the script editor tab.
// The three program-wide texts (create script, drop script, Pascal
// declarations) live as long as the program and are never freed by a tab.
#pragma once

#include "app/common/export.h"

#include <QObject>
#include <QString>

class ORVANE_APP_COMMON_EXPORT TObjectText : public QObject
{
    Q_OBJECT
public:
    enum TTextKind : quint8 { tkPascal = 0, tkSQL = 1, tkQueryResult = 3 };

    explicit TObjectText(TTextKind Kind, const QString &Text = QString(), QObject *parent = nullptr)
        : QObject(parent), FKind(Kind), FText(Text)
    {}

    TTextKind Kind() const { return FKind; }
    const QString &Text() const { return FText; }
    void SetText(const QString &Value) { FText = Value; }

private:
    TTextKind FKind;
    QString FText;
};

ORVANE_APP_COMMON_EXPORT TObjectText *CreateScriptText();
ORVANE_APP_COMMON_EXPORT TObjectText *DropScriptText();
ORVANE_APP_COMMON_EXPORT TObjectText *DelphiDeclText();
