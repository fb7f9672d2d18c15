// TfrmViewProps: the page of a view: its SELECT statement in the SQL
// editor, the other properties beside it, and the query builder command,
// which builds the statement visually and derives the view's columns from
// the query.
#pragma once

#include "app/pages/sqldefinitionpage.h"

#include <memory>

class TDovQuery;
class TDovSchemaSQLBuilder;
class TTableDefinition;

class ORVANE_APP_PAGES_EXPORT TfrmViewProps : public TfrmSQLDefinitionPage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfrmViewProps(QWidget *Parent = nullptr);
    ~TfrmViewProps() override;

    static bool CanEditClass(const QMetaObject *AClass);
    // A table that is a view.
    static bool CanEditObject(QObject *AObject);

    QAction *GetAction(const QString &Name, QAction *Default) override;
    int GetImageIndex() override;

    // Builds the statement in the query builder dialogs of the host.
    void OpenBuilder();

    TTableDefinition *GetView() const;
    // The visual query of the view.
    TDovQuery *Query() const { return FQuery.get(); }

protected:
    int HelpTopic() const override { return 1045; }
    QString MissingText() const override;
    QString CaptionFormat() const override;
    QString PropsName() const override;
    std::shared_ptr<TDBEngineProfile> EditorProfile() const override;

private:
    // Declared first: the query lets go of it when it goes.
    std::unique_ptr<TDovSchemaSQLBuilder> FBuilder;
    std::unique_ptr<TDovQuery> FQuery;
};
