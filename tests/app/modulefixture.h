// A document module with a new document on the SQLite profile, whose
// questions are answered by the test and whose notifications are recorded.
#pragma once

#include "apptest.h"

#include "app/document/document.h"
#include "app/options/options.h"

#include "schema/engine/engineprofileregistry.h"
#include "ui/editors/editorlist.h"

#include <gtest/gtest.h>

#include "tests/support/testpaths.h"
#include <memory>

struct TModuleFixture : ::testing::Test
{
    struct TNotice
    {
        // Notified compares this pointer by address and does not look into the object, so a notice
        // may outlive the object it names.
        QObject *Obj;
        TObjectNotifyKind Kind;
    };

    // Declared before Module, so it is destroyed after it: the module is built on this profile's
    // pointer.
    TTestProfile Test;
    std::unique_ptr<TdmSchema> Module;
    QStringList Asked;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    QList<TNotice> Notices;

    // The order matters. The question hook is in place before NewSchema, so a question asked there
    // is recorded and answered with Answer. The notification hook comes after it, so Notices
    // starts without what creating the schema announced. A test changes the reply by setting
    // Answer before it acts, since the hook reads the member at the time of the question.
    TModuleFixture()
    {
        LoadEngineProfiles(nullptr, TestPaths::Dbdefs());
        Module = std::make_unique<TdmSchema>(Test.Profile.get());
        Module->OnAsk = [this](QMessageBox::Icon, const QString &Text,
                               QMessageBox::StandardButtons) {
            Asked.append(Text);
            return Answer;
        };
        Module->NewSchema();
        Module->ObjectEditors()->OnNotify = [this](QObject *Obj, TObjectNotifyKind Kind,
                                                   const QString &) {
            Notices.append({Obj, Kind});
            return false;
        };
    }
    // The options are the program's one object.
    ~TModuleFixture() override { AppOptions()->FNameTemplates.clear(); }

    TDatabaseSchema *Schema() const { return Module->DatabaseSchema(); }

    bool Notified(QObject *Obj, TObjectNotifyKind Kind) const
    {
        for (const TNotice &notice : Notices)
            if (notice.Obj == Obj && notice.Kind == Kind)
                return true;
        return false;
    }
};
