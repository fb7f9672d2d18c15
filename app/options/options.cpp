/*
 * Supplies the program's single options object and the folders it writes to; building the options
 * already asks GetProductFolder for the report folder, which creates it on disk when missing.
 */
#include "app/options/options.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

TDesignerOptions::TDesignerOptions(QObject *parent)
    : TDovAppSettings(parent), FReportOutputDir(GetProductFolder(TProductFolder::Documents))
{}

void TDesignerOptions::SetAutoSaveInterval(int Value)
{
    FAutoSaveInterval = std::clamp(Value, MinAutoSaveInterval, MaxAutoSaveInterval);
}

TDesignerOptions *AppOptions()
{
    static TDesignerOptions options;
    return &options;
}

QString GetProductFolder(TProductFolder Kind)
{
    const QString base = QStandardPaths::writableLocation(
        Kind == TProductFolder::Documents ? QStandardPaths::DocumentsLocation
                                          : QStandardPaths::GenericDataLocation);
    QString folder = QDir(base).filePath(QStringLiteral("Orvane"));
    // An empty base is tested first, because the folder would then be a relative path and mkpath
    // would create it in the current directory.
    if (base.isEmpty() || !QDir().mkpath(folder))
        folder = QCoreApplication::applicationDirPath();
    return QDir::toNativeSeparators(folder + QLatin1Char('/'));
}
