// Writes a unit file (such as the macro file "Macros.dov") from method
// sources, one method per file:
//   dovmacrowriter <output file> <unit name> <source file>...
// Each method takes the name of its file without the extension, and the
// function or procedure a source holds must bear that name. Each source is
// compiled first: a compile error, or a source named otherwise, is reported
// with the file (and the line and position of the error), and no unit file
// is written (an old one stays as it was); so is a call without sources.
#include "rtl/streams/fileio.h"
#include "rtl/text/exceptions.h"
#include "script/engine/scriptcode.h"
#include "script/engine/scripterrors.h"
#include "script/engine/unit.h"
#include "script/pascal/pascalcompiler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        if (arguments.size() == 3)
            std::fputs("dovmacrowriter: no source file given; nothing is written\n", stderr);
        std::fputs("usage: dovmacrowriter <output file> <unit name> <source file>...\n", stderr);
        return 2;
    }
    try {
        DovPascalCompiler();
        TDovUnit unit;
        unit.SetUnitName(arguments.at(2));
        unit.SetLanguage(QStringLiteral("Pascal"));
        for (const QString &source : arguments.mid(3)) {
            QFile file(source);
            OpenFileForReading(file);
            const QString code = QString::fromUtf8(file.readAll());
            const QString name = QFileInfo(source).completeBaseName();
            TDovScriptCode *method = unit.AddMethod(name);
            method->SetLanguage(QStringLiteral("Pascal"));
            method->SetCode(code);
            try {
                method->Compile();
            } catch (const EDovScriptCompileError &E) {
                std::fprintf(stderr, "%s:%d:%d: %s\n", qPrintable(source), E.Line, E.Position,
                             E.what());
                return 1;
            }
            // A macro is called by the name of its file.
            if (method->GetScriptName().compare(name, Qt::CaseInsensitive) != 0) {
                std::fprintf(stderr, "%s: the method is named \"%s\", not \"%s\" after its file\n",
                             qPrintable(source), qPrintable(method->GetScriptName()),
                             qPrintable(name));
                return 1;
            }
        }
        unit.SaveToFile(arguments.at(1));
    } catch (const Exception &E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
    return 0;
}
