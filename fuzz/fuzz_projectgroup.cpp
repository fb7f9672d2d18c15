// Project group files (.dsg): read, written beside the input and read back;
// the group read back must hold the same projects.
#include "fuzzsupport.h"

#include "app/document/projectgroup.h"

#include <QFileInfo>

namespace {

QStringList Projects(const TDovProjectGroup &Group)
{
    QStringList lines = {Group.DatabaseName};
    for (int i = 0; i < Group.Count(); ++i) {
        const TDovDSDProject *project = Group.GetItem(i);
        lines << project->ProjectName << project->RelativePath << project->FullPath;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString path = FuzzFile(QByteArray(reinterpret_cast<const char *>(Data), qsizetype(Size)),
                                  QStringLiteral("dsg"));
    const QString again = QFileInfo(path).absolutePath() + QStringLiteral("/again.dsg");
    TDovProjectGroup group;
    Guarded([&] { group.LoadFromFile(path); });
    Guarded([&] {
        group.SaveToFile(again);
        TDovProjectGroup read;
        read.LoadFromFile(again);
        if (Projects(read) != Projects(group))
            qFatal("a project group does not read back the projects it wrote");
    });
    return 0;
}
