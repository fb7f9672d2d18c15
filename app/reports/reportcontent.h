// TReportContent: what the documentation templates read from the open
// document. It answers the template engine's two questions: the collection a
// section runs over (filtered by the object kinds the user left out) and the
// computed values ("PageTitle", "DetailCardinality", diagram images, "="
// script expressions). It is the script's global object during a run, so that
// the diagram-page members of report expressions find the report folder.
#pragma once

#include "app/reports/export.h"

#include "rtl/objects/collection.h"

#include <QHash>
#include <QList>
#include <QObject>

class TDatabaseSchema;
class TDiagram;
class TDovScript;
class TDovSchemaReport;
class TDovSection;
class TList;

class ORVANE_APP_REPORTS_EXPORT TDovParamCollectionItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name MEMBER FName)
    Q_PROPERTY(QString Value MEMBER FValue)
public:
    Q_INVOKABLE explicit TDovParamCollectionItem(TCollection *Collection = nullptr)
        : TCollectionItem(Collection)
    {}
    QString FName;
    QString FValue;
};

class ORVANE_APP_REPORTS_EXPORT TReportContent : public QObject
{
    Q_OBJECT
public:
    // Instructions one report expression may run.
    static constexpr qint64 ExpressionStepLimit = 10000000;

    TReportContent(TDatabaseSchema *Schema, TDiagram *Diagram, TDovScript *Script,
                   QObject *Parent = nullptr);
    ~TReportContent() override;

    // Binds the engine's events to this content.
    void Attach(TDovSchemaReport *Report);
    // Forgets what an earlier run learned of the schema; called before each run.
    void BeginRun();
    bool GetCollection(TDovSection &Section, int &Count);
    bool GetValue(QObject *Object, const QString &Name, QString &Value, bool &Markup);

    // The script members of diagram pages ("DiagramPageMap", "ImageFile",
    // "ImageFileResize", "PageIndex"), once.
    static void RegisterPageMembers();

    TDatabaseSchema *Schema;
    TDiagram *Diagram;
    TDovScript *Script;
    // The collection classes whose kind the user left out.
    QList<const QMetaObject *> ExcludedClasses;
    bool ShowDetailProps = false;
    bool HideNoProduceSQL = false;
    // The folder being generated, with a trailing separator.
    QString ReportDir;
    // Set by members whose result is HTML of its own.
    bool MarkupResult = false;

private:
    bool Excluded(const QObject *Collection) const;
    QObject *InnermostObject() const;
    QString ExpressionValue(QObject *Object, const QString &Text, bool &Markup);

    // The relationships of each table as the detail (0) and as the master
    // (1), in schema order; made on the first use in a run.
    const QList<QObject *> &TableRelationships(QObject *Table, int Side);

    TDovSchemaReport *FReport = nullptr;
    QHash<QObject *, QList<QObject *>> FRelationships[2];
    bool FRelationshipsKnown = false;
    TCollection FPropItems{&TDovParamCollectionItem::staticMetaObject};
    TList *FItemList;
    TList *FRelationList;
    TCollection *FEnumItems;
};

// An image name of a report expression, kept to one file of the report folder.
ORVANE_APP_REPORTS_EXPORT QString SafeImageName(const QString &FileName);
