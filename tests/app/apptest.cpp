#include "apptest.h"

#include "app/document/document.h"
#include "app/shell/startpage.h"
#include "tests/support/applicationenvironment.h"
#include "ui/editors/editorformclass.h"
#include "ui/editors/editorlist.h"

#include <QApplication>
#include <QFont>
#include <QStandardPaths>

namespace {
const auto *const Environment = AddApplicationEnvironment(
    [] { QStandardPaths::setTestModeEnabled(true); },
    [] { QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 8)); });
}

TTestProfile::TTestProfile() : Profile(std::make_unique<TDovAppProfile>())
{
    Profile->SetRegIniPath(QStringLiteral("Orvane3"));
    Profile->SetUserFolder(Folder.path());
    Profile->SetMachineFolders({});
}

std::unique_ptr<TDovPasswordStore> TTestProfile::Passwords() const
{
    return std::make_unique<TDovFilePasswordStore>(
        TDovFilePasswordStore::FileNameBeside(Profile->GetIniFileName()));
}

void CloseStartPage(TdmSchema *Module)
{
    TDovEditorList *editors = Module->DocumentEditors();
    if (TDovEditorForm *start = editors->FindForm(EditorFormClass<TfrmStartPage>()))
        editors->CloseEditor(start->GetEditor(), true);
}
