/*
 * Hosts the script interpreter and uses it to expand the macro regions of SQL texts. The
 * constructor makes the components, registers the bindings, sets the run limits and settles the
 * macro file's path, but reads nothing. DataModuleCreate then loads that file into DovUnit, which
 * serves as the global object of each expansion. ExpandMacroText splits a text into lines, passes
 * them through ExpandMacros and joins them again.
 */
#include "script/scripting/scripting.h"

#include "script/engine/script.h"
#include "script/engine/scriptcode.h"
#include "script/engine/unit.h"
#include "script/packages/packages.h"
#include "script/pascal/pascalcompiler.h"
#include "script/scripting/macroexpand.h"
#include "script/scripting/schemabindings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

const QString MacroFileBaseName = QStringLiteral("Macros.dov");

// Makes and names a component in one expression, as the constructor's initializer list needs.
template <class T> T *AddComponent(TComponent *Owner, const QString &Name)
{
    auto *component = new T(Owner);
    component->SetName(Name);
    return component;
}

} // namespace

QString MacroFilePath(const QString &ProgramFolder, const QString &UserFolder)
{
    // An empty folder is skipped because QDir would take it for the current directory.
    if (!UserFolder.isEmpty()) {
        const QString user = QDir(UserFolder).filePath(MacroFileBaseName);
        if (QFileInfo::exists(user))
            return user;
    }
    // This path is returned even when no file is there, so DataModuleCreate tests for the file
    // again.
    return QDir(ProgramFolder).filePath(MacroFileBaseName);
}

TdmScripting::TdmScripting(TComponent *AOwner, const QString &ProgramFolder,
                           const QString &UserFolder)
    : TComponent(AOwner), DovScript(AddComponent<TDovScript>(this, QStringLiteral("DovScript"))),
      DovUnit(AddComponent<TDovUnit>(this, QStringLiteral("DovUnit"))),
      DovPkgSysUtils(AddComponent<TDovPkgSysUtils>(this, QStringLiteral("DovPkgSysUtils"))),
      DovPkgClasses(AddComponent<TDovPkgClasses>(this, QStringLiteral("DovPkgClasses"))),
      FMacroFileName(MacroFilePath(ProgramFolder, UserFolder))
{
    DovPascalCompiler();
    RegisterSchemaScriptBindings();
    DovUnit->SetUnitName(QStringLiteral("Macros"));
    DovScript->SetStepLimit(MacroStepLimit);
    DovScript->SetTimeLimit(MacroTimeLimit);
}

void TdmScripting::DataModuleCreate()
{
    if (!QFileInfo::exists(FMacroFileName))
        return;
    // Also the macros read before a damaged part are the user's own.
    const auto trust = qScopeGuard([this] {
        // Only methods of DovUnit get the flag; definitions in an SQL text go into a separate unit
        // made by ExpandMacroLines.
        for (int i = 0; i < DovUnit->GetMethodCount(); ++i)
            DovUnit->GetMethod(i)->SetTrusted(true);
    });
    DovUnit->LoadFromFile(FMacroFileName);
}

QStringList TdmScripting::ExpandMacros(QStringList &Lines)
{
    DovScript->GlobalObject = DovUnit;
    DovScript->SetRestricted(true);
    // Lifts the restriction on every way out, also when the expansion throws.
    const auto unrestrict = qScopeGuard([this] { DovScript->SetRestricted(false); });
    return ExpandMacroLines(DovScript, Lines);
}

TMacroExpansion TdmScripting::ExpandMacroText(const QString &Text)
{
    // CR LF has to come first: otherwise each one would split twice and add an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // A single CR LF decides for the whole text: "a\r\nb\nc" comes back with CR LF at both breaks.
    const QString separator =
        Text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = Text.split(lineBreak);
    // A final line break is no line of its own: it is put back after.
    const bool finalBreak = lines.size() > 1 && lines.last().isEmpty();
    // "a\nb\n" splits into "a", "b" and an empty string, which is dropped here and returns as the
    // closing separator. An empty text keeps its one empty line.
    if (finalBreak)
        lines.removeLast();
    TMacroExpansion expansion;
    expansion.Errors = ExpandMacros(lines);
    expansion.Text = lines.join(separator) + (finalBreak ? separator : QString());
    return expansion;
}
