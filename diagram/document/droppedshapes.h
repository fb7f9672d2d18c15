// The shapes of a page that relinking to the schema frees, named for the
// user: a file read from disk may hold boxes of tables and lines of
// relationships the schema no longer has, and what goes is reported.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class TDiagramObject;
class TDiagramPage;

inline const QString SShapesLeftOut =
    QStringLiteral("Page \"%1\": shapes of objects the schema does not have were left out: %2");
inline const QString STableBoxLeftOut = QStringLiteral("table box %1");
inline const QString SRelationLineLeftOut = QStringLiteral("relationship line %1");

class TPageShapesWatch
{
public:
    // Names every shape of the page as it is now.
    explicit TPageShapesWatch(const TDiagramPage *Page);

    // The report of the shapes freed since the watch began, or nothing when
    // none went.
    QString LeftOut() const;

private:
    struct TWatchedShape
    {
        QPointer<TDiagramObject> Shape;
        QString Caption;
    };

    QString FPageName;
    QList<TWatchedShape> FShapes;
};
