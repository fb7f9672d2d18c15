// Writes a unit file (such as the macro file "Macros.dov") from method
// sources, one method per file:
//   dovmacrowriter <output file> <unit name> <source file>...
// Each method takes the name of its file without the extension. Each source
// is compiled first: a compile error is reported with the file and the line,
// and no unit file is written (an old one stays as it was).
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
    if (arguments.size() < 3) {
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
            TDovScriptCode *method = unit.AddMethod(QFileInfo(source).completeBaseName());
            method->SetLanguage(QStringLiteral("Pascal"));
            method->SetCode(code);
            try {
                method->Compile();
            } catch (const EDovScriptCompileError &E) {
                std::fprintf(stderr, "%s:%d:%d: %s\n", qPrintable(source), E.Line, E.Position,
                             E.what());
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
