// TfrmOptions: the Options dialog. Its controls are loaded from the options
// and written back only on OK.
#pragma once

#include "app/export.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTabWidget;
class QWidget;
class TDesignerOptions;

class ORVANE_APP_EXPORT TfrmOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOptions(TDesignerOptions *Options, QWidget *parent = nullptr);

    QTabWidget *Pages() const { return FPages; }
    void LoadControls();
    void StoreControls();

    void accept() override;

private:
    // Ties a check box and a combo box to one int option, so the two choices share a single stored
    // number.
    struct TDockControls
    {
        QCheckBox *Show;
        QComboBox *Side;
        int TDesignerOptions::*Code;
    };

    QWidget *CreateGeneralPage();
    QWidget *CreateEditPage();
    QWidget *CreateDiagramPage();
    QCheckBox *Check(QWidget *Parent, const QString &Caption, bool TDesignerOptions::*Option);
    QComboBox *Choice(QWidget *Parent, const QStringList &Items, int TDesignerOptions::*Option);

    TDesignerOptions *FOptions;
    QTabWidget *FPages;
    // The control pointers that start as null must not be used before the page that holds them is
    // built.
    QComboBox *FTargetDB = nullptr;
    QCheckBox *FAutoSave = nullptr;
    QSpinBox *FAutoSaveInterval = nullptr;
    QCheckBox *FStoreHistory = nullptr;
    QSpinBox *FHistoryCount = nullptr;
    QSpinBox *FFontSize = nullptr;
    QWidget *FPageColor = nullptr;
    int FPageColorValue = 0;
    // Pairs of a control with its option. A pointer to member names a field and not an object, so
    // it has to be applied to an options object such as FOptions to read or write the value.
    QList<QPair<QCheckBox *, bool TDesignerOptions::*>> FChecks;
    QList<QPair<QComboBox *, int TDesignerOptions::*>> FChoices;
    QList<TDockControls> FDocks;
};
