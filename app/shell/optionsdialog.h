// TfrmOptions: the Options dialog. Its controls are loaded from the options
// and written back only on OK.
#pragma once

#include "app/shell/export.h"

#include <QDialog>
#include <QMessageBox>

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QComboBox;
class QSpinBox;
class QTabWidget;
class QWidget;
class TDesignerOptions;
class TDovAppProfile;

inline const QString SAdapterLibraryExists =
    QStringLiteral("Adapter library \"%1\" already exists");
inline const QString SRemoveAdapterLibrary =
    QStringLiteral("Remove adapter library \"%1\"?\nThe adapters contained in that library will "
                   "no longer be accessible!");

class ORVANE_APP_SHELL_EXPORT TfrmOptions : public QDialog
{
    Q_OBJECT
public:
    using TAskEvent = std::function<QMessageBox::StandardButton(
        QMessageBox::Icon Icon, const QString &Text, QMessageBox::StandardButtons Buttons)>;

    // Profile receives the section "Adapters" when the library list changed.
    explicit TfrmOptions(TDesignerOptions *Options, QWidget *parent = nullptr,
                         TDovAppProfile *Profile = nullptr);

    QTabWidget *Pages() const { return FPages; }
    void LoadControls();
    void StoreControls();

    void accept() override;

    QListWidget *Libraries() const { return FLibraries; }
    bool LibrariesChanged() const { return FLibrariesChanged; }
    // Appends a library path; a listed one is refused with a message.
    void AddLibrary(const QString &Path);
    // Asks, then removes the selected library.
    void RemoveSelectedLibrary();

    // Questions and messages: a message box by default.
    TAskEvent OnAsk;
    // Picks an adapter library to add; empty for Cancel. A file dialog by default.
    std::function<QString()> OnPickLibrary;

private:
    struct TDockControls
    {
        QCheckBox *Show;
        QComboBox *Side;
        int TDesignerOptions::*Code;
    };

    QWidget *CreateGeneralPage();
    QWidget *CreateEditPage();
    QWidget *CreateDiagramPage();
    QWidget *CreateAdaptersPage();
    QMessageBox::StandardButton Ask(QMessageBox::Icon Icon, const QString &Text,
                                    QMessageBox::StandardButtons Buttons);
    void UpdateLibraryButtons();
    QCheckBox *Check(QWidget *Parent, const QString &Caption, bool TDesignerOptions::*Option);
    QComboBox *Choice(QWidget *Parent, const QStringList &Items, int TDesignerOptions::*Option);

    TDesignerOptions *FOptions;
    TDovAppProfile *FProfile;
    QListWidget *FLibraries = nullptr;
    QPushButton *FRemoveLibrary = nullptr;
    bool FLibrariesChanged = false;
    QTabWidget *FPages;
    QComboBox *FTargetDB = nullptr;
    QCheckBox *FAutoSave = nullptr;
    QSpinBox *FAutoSaveInterval = nullptr;
    QCheckBox *FStoreHistory = nullptr;
    QSpinBox *FHistoryCount = nullptr;
    QSpinBox *FFontSize = nullptr;
    QWidget *FPageColor = nullptr;
    int FPageColorValue = 0;
    QList<QPair<QCheckBox *, bool TDesignerOptions::*>> FChecks;
    QList<QPair<QComboBox *, int TDesignerOptions::*>> FChoices;
    QList<TDockControls> FDocks;
};
