// The data stream of an in-memory data container: structure and rows read,
// then the first row of each table deleted through its relations.
#include "fuzzsupport.h"

#include "data/memory/datacontainer.h"
#include "data/memory/datarow.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    QByteArray bytes(reinterpret_cast<const char *>(Data), qsizetype(Size));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TDovDataContainer container;
    Guarded([&] {
        container.ReadData(&stream);
        for (int i = 0; i < container.Tables()->Count(); ++i)
            if (TDovDataTable *table = container.Tables()->Items(i); table->RowCount() > 0)
                table->Row(0)->Delete();
    });
    return 0;
}
