// A fixture over a made-up engine "T": its profile and a schema that targets
// it, with the engine settings and statements each test adds.
#pragma once

#include "schema/engine/engineprofile.h"
#include "schema/model/core/databaseschema.h"

#include <QStringList>
#include <gtest/gtest.h>

class TMadeUpEngineTest : public ::testing::Test
{
protected:
    // The profile starts with EngineLines ("EngineName=T" among them).
    explicit TMadeUpEngineTest(const QStringList &EngineLines)
    {
        Engine(EngineLines);
        Schema.SetTargetDB(QStringLiteral("T"));
    }

    void Engine(const QStringList &Lines)
    {
        for (const QString &line : Lines)
            Profile.GetEngineProps()->Add(line);
    }
    void Statements(const QStringList &Lines)
    {
        for (const QString &line : Lines)
            Profile.GetStatements()->Add(line);
    }

    TDBEngineProfile Profile;
    TDatabaseSchema Schema;
};
