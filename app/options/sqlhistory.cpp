/*
 * Keeps executed SQL statements in memory and in a text file of marked records. RecordText and
 * TextLines write a record and LoadFromFile parses it line by line; the two sides have to change
 * together, since the line marker and the closing CR LF put in by one are taken out by the other.
 * AddItem appends a new record to the file at once, while a new date on a known one reaches the
 * disk only with SaveToFile. FItems runs from the oldest record to the newest, and trimming takes
 * from its front.
 */
#include "app/options/sqlhistory.h"

#include "app/options/options.h"

#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringTokenizer>

#include <algorithm>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

bool BeginsLikeMarker(QStringView Line)
{
    for (const QString &marker : {TDovSQLHistory::BeginMarker, TDovSQLHistory::ResultMarker,
                                  TDovSQLHistory::EndMarker, TDovSQLHistory::LineMarker})
        if (Line.startsWith(marker))
            return true;
    return false;
}

// A text as the file holds it: its own line ends kept, each line that would
// read as a marker behind the line marker, one CR LF after it.
QString TextLines(const QString &Text)
{
    // Splitting at LF alone leaves a CR at the end of its line, so "a\r\nb" is written as
    // "a\r\nb\r\n" and a bare LF stays bare.
    QString result;
    result.reserve(Text.size() + LineEnd.size());
    bool first = true;
    for (QStringView line : qTokenize(Text, u'\n')) {
        if (!first)
            result += u'\n';
        first = false;
        if (BeginsLikeMarker(line))
            result += TDovSQLHistory::LineMarker;
        result += line;
    }
    return result + LineEnd;
}

QStringView WithoutLineMarker(QStringView Line)
{
    return Line.startsWith(TDovSQLHistory::LineMarker)
               ? Line.sliced(TDovSQLHistory::LineMarker.size())
               : Line;
}

QString RecordText(const TSQLHistoryItem &Item)
{
    QString text = TDovSQLHistory::BeginMarker + QLatin1Char('#') +
                   QString::number(Item.ConnectionID) + QLatin1Char('#') + Item.Date + LineEnd;
    text += TextLines(Item.SQL) + TDovSQLHistory::ResultMarker + LineEnd;
    if (!Item.Result.isEmpty())
        text += TextLines(Item.Result);
    return text + TDovSQLHistory::EndMarker + LineEnd;
}

QString Now()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), QLocale::LongFormat);
}

// How many records the history keeps: the option, at least 10.
int HistoryLimit()
{
    return std::max(AppOptions()->FSQLHistory, 10);
}

} // namespace

void TSQLHistoryItem::SetConnectionIDText(QStringView Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    ConnectionID = ok ? value : 0;
}

void TDovSQLHistory::LoadFromFile()
{
    FItems.clear();
    QFile file(FFileName);
    if (!file.exists()) {
        Write(QString(), false);
        return;
    }
    OpenFileForReading(file, MaxSettingsFileSize);
    // The lines keep their CR: a statement's own line ends come back as they
    // were. They are read in place, without a copy of each.
    const QString content = QString::fromUtf8(file.readAll());
    // Points to the record being read and is null outside one, so stray lines between records are
    // skipped. The list shares ownership, and with a limit of at least 10 the trimming below never
    // drops the open record.
    std::shared_ptr<TSQLHistoryItem> open;
    const int limit = HistoryLimit();
    bool inResult = false;
    bool firstLine = true;
    for (QStringView text : qTokenize(content, u'\n')) {
        const QStringView line = text.endsWith(u'\r') ? text.chopped(1) : text;
        if (line.startsWith(BeginMarker)) {
            open = std::make_shared<TSQLHistoryItem>();
            FItems.append(open);
            // Only the newest records are kept, however many the file holds.
            if (FItems.size() > limit)
                FItems.removeFirst();
            // Skips the "#" after the marker: "##DOVBEGINHI#7#noon" leaves "7#noon", hence ID 7
            // and date "noon". Without a second "#" the whole rest is read as the ID and the date
            // stays empty.
            const QStringView rest = line.mid(BeginMarker.size() + 1);
            const qsizetype separator = rest.indexOf(u'#');
            open->SetConnectionIDText(separator < 0 ? rest : rest.left(separator));
            open->Date = separator < 0 ? QString() : rest.mid(separator + 1).toString();
            inResult = false;
            firstLine = true;
        } else if (!inResult && line.startsWith(ResultMarker)) {
            inResult = true;
        } else if (line.startsWith(EndMarker)) {
            open.reset();
        } else if (open && inResult) {
            // Result lines are joined by single spaces and blank ones dropped, so a result of
            // several lines comes back as one line.
            if (line.isEmpty())
                continue;
            if (!open->Result.isEmpty())
                open->Result += QLatin1Char(' ');
            open->Result += WithoutLineMarker(line);
        } else if (open) {
            if (!firstLine)
                open->SQL += QLatin1Char('\n');
            // Takes text, not line, to keep the CR of each statement line; the last CR belongs to
            // the file and is cut off after the loop.
            open->SQL += WithoutLineMarker(text);
            firstLine = false;
        }
    }
    // The CR LF that follows every statement in the file is not its own.
    for (const auto &item : FItems)
        if (item->SQL.endsWith(QLatin1Char('\r')))
            item->SQL.chop(1);
}

void TDovSQLHistory::SaveToFile() const
{
    QString text;
    for (const auto &item : FItems)
        text += RecordText(*item);
    Write(text, false);
}

void TDovSQLHistory::Write(const QString &Text, bool Append) const
{
    // Asked before the file is opened, as opening creates it. The owner-only permissions are set
    // here only when there was no file before.
    const bool created = !QFile::exists(FFileName);
    const auto ownerOnly = [created](QFileDevice *File) {
        if (created)
            File->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    if (!Append) {
        SaveFileWhole(FFileName, [&](QIODevice *Stream) {
            if (auto *file = qobject_cast<QFileDevice *>(Stream))
                ownerOnly(file);
            Stream->write(Text.toUtf8());
        });
        return;
    }
    QFile file(FFileName);
    if (!file.open(QIODevice::Append))
        RaiseCreateError(FFileName, file.errorString());
    ownerOnly(&file);
    if (file.write(Text.toUtf8()) < 0)
        throw Exception(
            QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, file.errorString()));
}

TSQLHistoryItem *TDovSQLHistory::FindItem(int ConnectionID, const QString &SQL) const
{
    for (auto it = FItems.crbegin(); it != FItems.crend(); ++it)
        if ((*it)->ConnectionID == ConnectionID && (*it)->SQL == SQL)
            return it->get();
    return nullptr;
}

TSQLHistoryItem *TDovSQLHistory::AddItem(int ConnectionID, const QString &SQL)
{
    if (TSQLHistoryItem *found = FindItem(ConnectionID, SQL)) {
        found->Date = Now();
        return found;
    }
    auto item = std::make_shared<TSQLHistoryItem>();
    item->ConnectionID = ConnectionID;
    item->SQL = SQL;
    item->Date = Now();
    FItems.append(item);
    Write(RecordText(*item), true);
    // The new record is last and the limit is at least 10, so it survives the trimming and the
    // returned pointer is good until the record leaves the list. The file isn't shortened here.
    const int limit = HistoryLimit();
    while (FItems.size() > limit)
        FItems.removeFirst();
    return item.get();
}

TDovSQLHistory *SQLHistory()
{
    // Built on the first call with the file name only; the constructor reads nothing, so
    // LoadFromFile has to be called for the stored records to appear.
    static TDovSQLHistory history(
        QDir(GetProductFolder(TProductFolder::AppData)).filePath(QStringLiteral("history.sql")));
    return &history;
}
