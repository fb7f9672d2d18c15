// Diagram files (.dsd) with the schema stored in them. Reading lays the
// lines out around their labels, which are measured in their fonts: the
// application object that fonts need is made first.
#include "fuzzsupport.h"

#include "diagram/document/diagram.h"
#include "schema/model/core/databaseschema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    FuzzWidgets();
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)),
                                  QStringLiteral("dsd"));
    TDatabaseSchema schema;
    TDiagram diagram;
    diagram.SetDocument(&schema);
    diagram.OnReadError = [](TReader *, const QString &, bool &Handled) { Handled = true; };
    Guarded([&] { diagram.LoadFromFile(path); });
    return 0;
}
