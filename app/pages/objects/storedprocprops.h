// TfrmStoredProcProps: the page of a stored procedure or function: its
// statement in the SQL editor and the other properties beside it.
#pragma once

#include "app/pages/sqldefinitionpage.h"

class TStoredProcDefinition;

class ORVANE_APP_PAGES_EXPORT TfrmStoredProcProps : public TfrmSQLDefinitionPage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmStoredProcProps(QWidget *Parent = nullptr);

    static bool CanEditClass(const QMetaObject *AClass);

    int GetImageIndex() override;

protected:
    int HelpTopic() const override { return 1046; }
    QString MissingText() const override;
    QString CaptionFormat() const override;
    QString PropsName() const override;
    std::shared_ptr<TDBEngineProfile> EditorProfile() const override;
};
