// Where a test program finds the files it reads: folders of the source tree
// and files built beside it. The build writes their values into one small
// source of each program, so that no other compiled unit names the folders of
// this checkout and a fresh clone compiles from the compiler cache.
#pragma once

#include <QString>

#include <cstring>

namespace TestPaths {

// Written by the build for each test program.
extern const char *const DataFolder;   // tests/<folder>/data
extern const char *const DbdefsFolder; // the engine profiles of the source tree
struct TBuiltFile
{
    const char *Name;
    const char *Path;
};
// Files built for the program (adapter and probe libraries, a second
// program), for the programs that name them.
extern const TBuiltFile BuiltFiles[];
extern const int BuiltFileCount;

// The program's data folder, or a file in it.
inline QString TestData(const QString &Name = {})
{
    const QString folder = QString::fromUtf8(DataFolder);
    return Name.isEmpty() ? folder : folder + QLatin1Char('/') + Name;
}

inline QString Dbdefs()
{
    return QString::fromUtf8(DbdefsFolder);
}

// The path of a built file by the name the program's build rules give it.
inline QString Built(const char *Name)
{
    for (int i = 0; i < BuiltFileCount; ++i)
        if (std::strcmp(BuiltFiles[i].Name, Name) == 0)
            return QString::fromUtf8(BuiltFiles[i].Path);
    qFatal("no built file named %s for this test program", Name);
}

} // namespace TestPaths
