// TfrmStatistics: the "Statistics" dialog, read-only counts of the objects
// of the open document in three categories (schema objects, table objects,
// history), each written "%6d".
#pragma once

#include "app/schematools/export.h"

#include <QDialog>

#include <memory>

class QAction;
class TComponent;
class TDovObjectView;
class TDovProperties;
class TdmSchema;

inline const QString SStatisticsCaption = QStringLiteral("Statistics");

class ORVANE_APP_SCHEMATOOLS_EXPORT TfrmStatistics : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStatistics(QWidget *Parent = nullptr);
    ~TfrmStatistics() override;

    // Counts the objects of the module's schema, diagram and version history.
    void Fill(TdmSchema *Module);
    TDovObjectView *StatView() const { return FStatView; }

private:
    std::unique_ptr<TComponent> FPropsOwner;
    TDovProperties *FRows;
    TDovObjectView *FStatView;
};

// Creates the dialog, fills it from the module, shows it modally and frees it.
ORVANE_APP_SCHEMATOOLS_EXPORT void ShowStatistics(TdmSchema *Module, QWidget *Parent);

// The main window's "Schema Statistics" command.
ORVANE_APP_SCHEMATOOLS_EXPORT QAction *CreateStatisticsCommand(QWidget *Window, TdmSchema *Module);
