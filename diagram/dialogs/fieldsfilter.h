// TdlgTableViewOption: the dialog "Fields filter" that chooses which fields
// a table view shows: all, or those that are primary-key, foreign-key, not
// null or indexed fields. It edits the view's published set ShowFields
// (members vfPK, vfFK, vfNotNull, vfIndex; empty shows every field).
#pragma once

#include "diagram/dialogs/export.h"

#include <QDialog>

class QCheckBox;
class TDiagramObject;

class ORVANE_DIAGRAM_DIALOGS_EXPORT TdlgTableViewOption : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgTableViewOption(TDiagramObject *TableView, QWidget *Parent = nullptr);

    // The view's filter into the boxes, and the checked boxes back.
    void LoadFromView();
    void SaveToView();

    QCheckBox *cbxAll;
    QCheckBox *cbxPK;
    QCheckBox *cbxFK;
    QCheckBox *cbxNotNull;
    QCheckBox *cbxIndexed;

private:
    void AllClicked();
    void FilterClicked();

    TDiagramObject *FTableView;
};

// Shows the dialog for a table view; True when closed with OK.
ORVANE_DIAGRAM_DIALOGS_EXPORT bool EditTableViewOptions(TDiagramObject *TableView);
