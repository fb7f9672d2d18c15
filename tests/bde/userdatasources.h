// A user's ODBC data source file for the tests that read data sources.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The user's data sources, for as long as it lives: an odbc.ini of Text in
// the folder.
class TUserDataSources
{
public:
    TUserDataSources(const QTemporaryDir &Folder, const QString &Text) : FFormer(qgetenv("ODBCINI"))
    {
        QFile sources(Folder.filePath("odbc.ini"));
        EXPECT_TRUE(sources.open(QIODevice::WriteOnly));
        sources.write(Text.toUtf8());
        qputenv("ODBCINI", sources.fileName().toLocal8Bit());
    }
    ~TUserDataSources()
    {
        if (FFormer.isNull())
            qunsetenv("ODBCINI");
        else
            qputenv("ODBCINI", FFormer);
    }
    TUserDataSources(const TUserDataSources &) = delete;
    TUserDataSources &operator=(const TUserDataSources &) = delete;

private:
    QByteArray FFormer;
};
