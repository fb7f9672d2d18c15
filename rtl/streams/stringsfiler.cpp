// The lines of a string list in a component stream: the property "Strings"
// holding a list of texts.
#include "rtl/objects/stringlist.h"
#include "rtl/objects/updateguard.h"
#include "rtl/streams/filer.h"

void TStrings::DefineProperties(TFiler *Filer)
{
    Filer->DefineProperty(
        QStringLiteral("Strings"),
        [this](TReader *Reader) {
            Reader->ReadListBegin();
            {
                const TUpdateGuard update(this);
                Clear();
                while (!Reader->EndOfList())
                    Add(Reader->ReadString());
            }
            Reader->ReadListEnd();
        },
        [this](TWriter *Writer) {
            Writer->WriteListBegin();
            for (int i = 0; i < Count(); ++i)
                Writer->WriteString(Get(i));
            Writer->WriteListEnd();
        },
        Count() > 0);
}
