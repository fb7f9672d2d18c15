// TEditorLines: the lines of a plain-text editor's document as a string
// list; reading and changing the list reads and changes the text.
#pragma once

#include "rtl/objects/stringlist.h"

class QTextDocument;

class TEditorLines : public TStrings
{
    Q_OBJECT
public:
    explicit TEditorLines(QTextDocument *Document);

    int Count() const override;
    QString Get(int Index) const override;
    void Put(int Index, const QString &S) override;
    void Insert(int Index, const QString &S) override;
    void Delete(int Index) override;
    void Clear() override;
    // The whole text at once (lines broken by CR LF, LF or CR).
    void SetText(const QString &Value) override;

private:
    QTextDocument *FDocument;
};
