#include "app/options/sqlhistory.h"

#include "app/options/options.h"

#include "rtl/exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

QString RecordText(const TSQLHistoryItem &Item)
{
    QString text = TDovSQLHistory::BeginMarker + QLatin1Char('#') +
                   QString::number(Item.ConnectionID) + QLatin1Char('#') + Item.Date + LineEnd;
    text += Item.SQL + LineEnd + TDovSQLHistory::ResultMarker + LineEnd;
    if (!Item.Result.isEmpty())
        text += Item.Result + LineEnd;
    return text + TDovSQLHistory::EndMarker + LineEnd;
}

QString Now()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(now.time(), QLocale::LongFormat);
}

} // namespace

void TSQLHistoryItem::SetConnectionIDText(const QString &Text)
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
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    std::shared_ptr<TSQLHistoryItem> open;
    bool inResult = false;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(BeginMarker)) {
            open = std::make_shared<TSQLHistoryItem>();
            FItems.append(open);
            const QString rest = line.mid(BeginMarker.size() + 1);
            const int separator = rest.indexOf(QLatin1Char('#'));
            open->SetConnectionIDText(separator < 0 ? rest : rest.left(separator));
            open->Date = separator < 0 ? QString() : rest.mid(separator + 1);
            inResult = false;
        } else if (!inResult && line.startsWith(ResultMarker)) {
            inResult = true;
        } else if (line.startsWith(EndMarker)) {
            open.reset();
        } else if (open && !line.isEmpty()) {
            QString &target = inResult ? open->Result : open->SQL;
            if (!target.isEmpty())
                target += inResult ? QStringLiteral(" ") : LineEnd;
            target += line;
        }
    }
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
    QFile file(FFileName);
    const bool created = !file.exists();
    if (!file.open(Append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, file.errorString()));
    if (created)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    const int limit = std::max(AppOptions()->FSQLHistory, 10);
    while (FItems.size() > limit)
        FItems.removeFirst();
    return item.get();
}

TDovSQLHistory *SQLHistory()
{
    static TDovSQLHistory history(
        QDir(GetProductFolder(TProductFolder::AppData)).filePath(QStringLiteral("history.sql")));
    return &history;
}
