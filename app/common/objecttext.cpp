/*
 * Hands out three program-wide texts, each built empty on its first request and shared by later
 * callers.
 */
#include "app/common/objecttext.h"

TObjectText *CreateScriptText()
{
    static TObjectText text(TObjectText::tkSQL);
    return &text;
}

TObjectText *DropScriptText()
{
    static TObjectText text(TObjectText::tkSQL);
    return &text;
}

TObjectText *DelphiDeclText()
{
    static TObjectText text(TObjectText::tkPascal);
    return &text;
}
