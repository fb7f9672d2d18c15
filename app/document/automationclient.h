// TDovAutomationClient: what the document module asks of the automation
// object while a client is attached: the client's module path and the
// events it is told of.
#pragma once

#include "app/document/export.h"

#include <QString>

struct TDovCommandData;

class ORVANE_APP_DOCUMENT_EXPORT TDovAutomationClient
{
public:
    virtual ~TDovAutomationClient();

    // The module path handed over with the schema: the document's diagram file.
    virtual QString ModulePath() const = 0;
    // Before the document is written by a save.
    virtual void FireSave() = 0;
    // The user closed the main window; it stays open, the client decides.
    virtual void FireClose() = 0;
    // The client is asked to add its connections again.
    virtual void FireEnumDatabases() = 0;
    // A command on one of the client's connections (Handle its database id);
    // the client's result code is returned, Data holding its answer.
    virtual int FireDatabaseVerb(int DatabaseID, int Verb, TDovCommandData &Data) = 0;
};
