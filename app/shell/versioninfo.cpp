#include "app/shell/versioninfo.h"

#include "rtl/text/sysutils.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The largest block read; the build's block is far smaller.
constexpr qsizetype MaxVersionBlock = 4096;

// Each string sits under its query path of the US English, code page 1252
// string table.
QString QueryPath(const char *Field)
{
    return QStringLiteral("\\StringFileInfo\\040904E4\\") + QLatin1String(Field);
}

// The block's text after its signature, or empty when the file has none.
QByteArray FindVersionBlock(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    const uchar *data = file.map(0, file.size());
    const QByteArray contents =
        data ? QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(file.size()))
             : file.readAll();
    const QByteArray signature = VersionBlockSignature();
    const qsizetype start = contents.indexOf(signature);
    if (start < 0)
        return {};
    QByteArray block = contents.mid(start + signature.size(), MaxVersionBlock);
    const qsizetype end = block.indexOf('\0');
    if (end >= 0)
        block.truncate(end);
    // A copy: the mapped file goes with the QFile.
    block.detach();
    return block;
}

} // namespace

QByteArray VersionBlockSignature()
{
    // Put together here, so that this library's own text is no block.
    return QByteArray("\nDovVersion") + QByteArray("Resource\n");
}

void ReadFileVersionInfo(const QString &FileName, TVersionInfo &Info)
{
    Info = TVersionInfo();
    Info.FileDate = QFileInfo(FileName).lastModified();
    const QList<QByteArray> lines = FindVersionBlock(FileName).split('\n');
    const std::pair<const char *, QString *> fields[] = {
        {"CompanyName", &Info.CompanyName},       {"FileDescription", &Info.FileDescription},
        {"FileVersion", &Info.FileVersion},       {"InternalName", &Info.InternalName},
        {"LegalCopyright", &Info.LegalCopyright}, {"OriginalFilename", &Info.OriginalFilename},
        {"ProductName", &Info.ProductName},       {"ProductVersion", &Info.ProductVersion},
    };
    for (const auto &[name, value] : fields) {
        const QByteArray prefix = QueryPath(name).toLatin1() + '=';
        for (const QByteArray &line : lines)
            if (line.startsWith(prefix)) {
                *value = QString::fromUtf8(line.mid(prefix.size()));
                break;
            }
    }
}

QString GetVersionString(const QString &FileName)
{
    TVersionInfo info;
    ReadFileVersionInfo(FileName, info);
    const QString date =
        FormatDateTime(QStringLiteral("mm/dd/yyyy hh:nn"), QDateTimeToDateTime(info.FileDate));
    return SVersionText.arg(info.ProductVersion, info.FileVersion, date);
}
