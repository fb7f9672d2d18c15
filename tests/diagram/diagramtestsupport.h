// Helpers shared by the diagram tests: a page class that only the writing
// side knows, and engine profiles loaded from a temporary folder.
#pragma once

#include "diagram/document/diagram.h"
#include "rtl/objects/classregistry.h"
#include "schema/engine/engineprofileregistry.h"
#include "tests/support/testpage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Saves the diagram with a component stored as Page1 of a class unknown when
// it is read.
inline void SaveWithPage(TDiagram &Diagram, const QString &FileName)
{
    auto *page = new TTestPage(&Diagram);
    Diagram.SetStoredComponent(QStringLiteral("Page1"), page);
    page->Caption = QStringLiteral("first page");
    Diagram.SaveToFile(FileName);
    delete page;
}

// Engine profiles written as .dbp files and loaded for the test only.
class TTestProfiles
{
public:
    TTestProfiles() { EXPECT_TRUE(FDir.isValid()); }
    ~TTestProfiles() { FreeEngineProfiles(&FOwner); }
    // Replaces the loaded profiles by one profile of that name and type map.
    void Load(const QString &EngineName, const QString &FieldTypes)
    {
        QFile file(FDir.filePath(QStringLiteral("test.dbp")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[Engine]\nEngineName=%1\n[FieldTypes]\n%2\n")
                       .arg(EngineName, FieldTypes)
                       .toUtf8());
        file.close();
        LoadEngineProfiles(&FOwner, FDir.path());
    }

private:
    QTemporaryDir FDir;
    TComponent FOwner;
};
