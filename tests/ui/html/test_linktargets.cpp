/*
 * Checks that a link written as command and number leads back to its object only while that object
 * lives and stays registered.
 */
#include "ui/html/linktargets.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(LinkTargets, HrefNamesTheObjectByItsId)
{
    TLinkTargets targets;
    QObject first;
    QObject second;
    const QString href = targets.Href(QStringLiteral("expand"), &first);
    EXPECT_EQ(href, QStringLiteral("expand:1"));
    EXPECT_EQ(targets.Href(QStringLiteral("qb"), &second), QStringLiteral("qb:2"));
    // The number belongs to the object, not to the link, so a second command for the first object
    // reuses 1.
    EXPECT_EQ(targets.Href(QStringLiteral("edit"), &first), QStringLiteral("edit:1"));
    QString command;
    EXPECT_EQ(targets.Resolve(href, &command), &first);
    EXPECT_EQ(command, QStringLiteral("expand"));
}

TEST(LinkTargets, StaleAndForgedLinksFindNothing)
{
    TLinkTargets targets;
    auto object = std::make_unique<QObject>();
    const QString href = targets.Href(QStringLiteral("expand"), object.get());
    object.reset();
    EXPECT_EQ(targets.Resolve(href), nullptr);
    for (const char *forged : {"expand:99", "expand:", "expand", "expand:0x1234", "", ":1"})
        EXPECT_EQ(targets.Resolve(QString::fromLatin1(forged)), nullptr) << forged;
}

TEST(LinkTargets, RemovedObjectsAreForgotten)
{
    TLinkTargets targets;
    QObject object;
    const qint64 id = targets.IdOf(&object);
    // Removal retires the number for good: asking again for the same live object gives another, so
    // links written earlier stay dead.
    targets.Remove(id);
    EXPECT_EQ(targets.Find(id), nullptr);
    EXPECT_NE(targets.IdOf(&object), id);
    targets.Clear();
    EXPECT_EQ(targets.Resolve(QStringLiteral("x:2")), nullptr);
}

} // namespace
