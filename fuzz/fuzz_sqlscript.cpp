// SQL scripts cut into the statements that are sent one by one, as the SQL
// console and the database updates run them: with the comment markers and
// delimiter of the profile the first byte picks, and, as Firebird scripts
// are read, the SET TERM line where the first byte says so.
#include "fuzzsupport.h"

#include "adapters/common/scriptstatements.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size == 0)
        return 0;
    const TDBEngineProfile &profile = FuzzProfileOf(Data, Size);
    const bool setTerm = Data[0] & 0x80;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(Data) + 1, qsizetype(Size) - 1);
    Guarded([&] {
        SplitSQLScript(text, profile.CommentChars(), profile.DefaultTerm(),
                       setTerm ? QStringLiteral("SET TERM") : QString());
    });
    return 0;
}
