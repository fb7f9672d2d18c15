// Writes the seed corpora of the fuzz harnesses from the project's own
// fixtures: makecorpus <folder> makes <folder>/<harness>/ for each harness.
#include "fuzzsupport.h"

#include "diagram/document/diagram.h"
#include "schema/files/xmlstream.h"
#include "schema/model/databaseschema.h"
#include "tests/support/shopschema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

void Seed(const QString &Folder, const QString &Name, const QByteArray &Data)
{
    QDir().mkpath(Folder);
    QFile file(Folder + u'/' + Name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

QByteArray FileBytes(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(FileName));
    return file.readAll();
}

QByteArray Xml(const QByteArray &Binary)
{
    QByteArray input = Binary;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ObjectBinaryToXml(&in, &out);
    return out.data();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        qFatal("usage: makecorpus <folder>");
    const QString root = QString::fromLocal8Bit(argv[1]);
    TDatabaseSchema shop;
    BuildShop(shop);
    shop.SetSchemaName(QStringLiteral("Shop"));
    const QByteArray dbs = shop.SaveToString();
    Seed(root + QStringLiteral("/schemafile"), QStringLiteral("shop.dbs"), dbs);
    Seed(root + QStringLiteral("/schemafile"), QStringLiteral("empty.dbs"),
         TDatabaseSchema().SaveToString());
    const QString hostile = QStringLiteral(ORVANE_HOSTILE_DATA);
    for (const QString &name : QDir(hostile).entryList({QStringLiteral("*.dbs")}, QDir::Files)) {
        const QByteArray data = FileBytes(hostile + u'/' + name);
        Seed(root + QStringLiteral("/schemafile"), name, data);
        Seed(root + QStringLiteral("/xmlform"), name + QStringLiteral(".xml"),
             Xml(data.mid(data.indexOf("TPF0"))));
    }
    Seed(root + QStringLiteral("/xmlform"), QStringLiteral("shop.xml"),
         Xml(dbs.mid(dbs.indexOf("TPF0"))));

    TDiagram diagram;
    diagram.SetDocument(&shop);
    const QString dsd = FuzzFile(QByteArray(), QStringLiteral("dsd"));
    diagram.SaveToFile(dsd);
    Seed(root + QStringLiteral("/diagramfile"), QStringLiteral("shop.dsd"), FileBytes(dsd));

    const QList<TEngineProfilePtr> &profiles = FuzzProfiles();
    for (int i = 0; i < profiles.size(); ++i) {
        const TDBEngineProfile &profile = *profiles[i];
        const QString engine = profile.GetEngineName();
        Seed(root + QStringLiteral("/profile"), engine + QStringLiteral(".dbp"),
             FileBytes(profile.ProfileFileName()));
        const QByteArray pick(1, char(i));
        shop.SetTargetDB(engine);
        profile.UpdateSQLFieldTypes(&shop);
        Seed(root + QStringLiteral("/ddl"), engine + QStringLiteral(".sql"),
             pick + profile.GetCreateSchemaSQL(&shop).toUtf8());
        Seed(root + QStringLiteral("/scriptgen"), engine + QStringLiteral(".dbs"),
             pick + shop.SaveToString());
    }

    // Scripts: each sample method as a method (first byte 0), an expression
    // (1), and the sample macro file (2).
    const QString samples = QStringLiteral(ORVANE_SCRIPT_SAMPLES);
    for (const QString &name : QDir(samples).entryList({QStringLiteral("*.pas")}, QDir::Files))
        Seed(root + QStringLiteral("/script"), name,
             QByteArray(1, 0) + FileBytes(samples + u'/' + name));
    Seed(root + QStringLiteral("/script"), QStringLiteral("expression.txt"),
         QByteArray(1, 1) + "(1 + 2) * 3 or 'a' + #65 + $FF");
    Seed(root + QStringLiteral("/script"), QStringLiteral("program.pas"),
         QByteArray(1, 0) + "function F(a, b); var i; begin result := 0; for i := a to b * 5 do "
                            "try if i mod 2 = 0 then continue; result := result + i; raise i "
                            "except result := result + exception end; F(a + 1, b) end;");
    Seed(root + QStringLiteral("/script"), QStringLiteral("Macros.dov"),
         QByteArray(1, 2) + FileBytes(samples + QStringLiteral("/Macros.dov")));
    return 0;
}
