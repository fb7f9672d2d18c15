// TdmScripting: the program's script host. It holds the one interpreter, the
// unit of the user's macros read from the macro file, and the two standard
// packages; its service to the rest of the program is SQL macro expansion.
// The program body makes one, after the document module and before the main
// window, and keeps it until exit.
#pragma once

#include "script/scripting/export.h"

#include "rtl/objects/component.h"

#include <QStringList>

class TDovScript;
class TDovUnit;
class TDovPkgSysUtils;
class TDovPkgClasses;

// The expanded text and the messages of the insertions that failed (each
// also written into the text as "Error: <message>").
struct TMacroExpansion
{
    QString Text;
    QStringList Errors;
};

// The macro file: "Macros.dov" in the per-user data folder when there is one
// there, else beside the program.
ORVANE_SCRIPT_SCRIPTING_EXPORT QString MacroFilePath(const QString &ProgramFolder,
                                                     const QString &UserFolder);

class ORVANE_SCRIPT_SCRIPTING_EXPORT TdmScripting : public TComponent
{
    Q_OBJECT
public:
    // Instructions one macro insertion may run before it is ended with
    // "Process stopped for taking too long".
    static constexpr qint64 MacroStepLimit = 10000000;
    // Milliseconds one insertion may run before it is ended so.
    static constexpr int MacroTimeLimit = 1000;

    TdmScripting(TComponent *AOwner, const QString &ProgramFolder, const QString &UserFolder);

    // Reads the macro file when it exists, its macros trusted; raises what
    // reading raises (the module stays usable, with the macros read).
    void DataModuleCreate();

    // Rewrites Lines in place; returns the messages of failed insertions.
    // The expressions and definitions of the text, which may come from
    // anyone's document, run without the file, process and object-making
    // functions; the macros of the macro file that they call run with all.
    QStringList ExpandMacros(QStringList &Lines);
    // The expansion of a whole text, which keeps its kind of line break.
    TMacroExpansion ExpandMacroText(const QString &Text);

    const QString &MacroFileName() const { return FMacroFileName; }

    TDovScript *DovScript;
    TDovUnit *DovUnit;
    TDovPkgSysUtils *DovPkgSysUtils;
    TDovPkgClasses *DovPkgClasses;

private:
    QString FMacroFileName;
};
