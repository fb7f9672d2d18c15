// Writes the seed corpora of the fuzz harnesses from the project's own
// fixtures, and the catalog replies of small databases it makes on each
// engine (Firebird embedded, SQLite, a PostgreSQL server of its own):
// makecorpus <folder> makes <folder>/<harness>/ for each harness.
#include "catalogreplies.h"
#include "fuzzsupport.h"

#include "adapters/bde/odbcconnection.h"
#include "adapters/ib/ibdatabase.h"

#include "app/document/projectgroup.h"
#include "app/options/sqlhistory.h"
#include "data/connections/databasedescription.h"
#include "data/memory/datacontainer.h"
#include "data/memory/datarelation.h"
#include "data/memory/datarow.h"
#include "data/query/filterexpression.h"
#include "data/query/query.h"
#include "data/query/querycolumns.h"
#include "data/query/queryoperand.h"
#include "data/query/querystatement.h"
#include "data/query/querytables.h"
#include "rtl/text/exceptions.h"
#include "schema/catalog/reverseengineer.h"
#include "diagram/document/diagram.h"
#include "diagram/document/diagrampage.h"
#include "diagram/shapes/relationline.h"
#include "diagram/shapes/tableview.h"
#include "diagram/shapes/textbox.h"
#include "diagram/view/diagramclipboard.h"
#include "schema/files/xmlstream.h"
#include "schema/model/core/databaseschema.h"
#include "schema/model/core/schemaobjects.h"
#include "tests/support/everykindschema.h"
#include "tests/support/pgcluster.h"
#include "tests/support/shopschema.h"
#include "ui/controls/alignlayout.h"
#include "ui/controls/docking/dockableform.h"
#include "ui/controls/docking/dockpanel.h"
#include "ui/settings/inifile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {

// Builds schemas, diagrams, queries and other objects through the program's own classes, saves
// them, and hands the bytes to Seed, which writes them into the folder of the harness that reads
// that form. Formats that are saved only to a file go through FuzzFile, whose path is the same for
// the same extension, so the bytes are read back before the next save replaces them. Harnesses
// that choose by their first byte get it put in front; for a profile it is the index in
// FuzzProfiles. Files that cannot be opened, and databases that yield no tables, end the run.
void Seed(const QString &Folder, const QString &Name, const QByteArray &Data)
{
    // mkpath also succeeds when the folder is already there, so many seeds can share one. Its
    // result needs no check, because the open below fails if the folder could not be made.
    QDir().mkpath(Folder);
    QFile file(Folder + u'/' + Name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

// Reads a whole file into memory. A file that cannot be opened ends the run, so an empty result
// means an empty file and not a wrong path.
QByteArray FileBytes(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(FileName));
    return file.readAll();
}

QByteArray Xml(const QByteArray &Binary)
{
    // QBuffer works on a byte array it may change, so the constant argument is copied first. The
    // bytes should begin at the stream's TPF0 mark: callers cut off what comes before it.
    QByteArray input = Binary;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ObjectBinaryToXml(&in, &out);
    return out.data();
}

// Texts of the small languages, as users write them.
const QStringList Expressions = {
    QStringLiteral("(PRICE * 2 + 1) / 3 > 10 AND NAME LIKE 'A*' OR NOT FLAG IS NULL"),
    QStringLiteral("UPPER(TRIM(NAME)) || ' - ' || REPLACE(CODE, '-', '') = 'X'"),
    QStringLiteral("IIF(AMOUNT > 0, REPEAT('*', LEN(NAME)), CONCAT('a', 'b', SUBSTR(NAME, 2, 3)))"),
    QStringLiteral("ROUND(SQRT(ABS(-16)) + POWER(2, 3) + MOD(7, 3), 1)"),
};
// The order counts: AddEveryShape takes entry 1, the nested table, as the text of its box, and
// main names the seeds by index, 0.html to 3.html.
const QStringList Markup = {
    QStringLiteral("<b>Bold</b> <i>italic</i> <a href=\"link:1\">link</a><br><font "
                   "color=red size=12>red</font> &amp; <u>under</u>"),
    QStringLiteral("<table border=1 cellpadding=2 bgcolor=#F0F0F0><tr><td width=80>a</td>"
                   "<td align=right>b c</td></tr><tr><td colspan=2><table><tr><td>inner</td>"
                   "</tr></table></td></tr></table>"),
    QStringLiteral("<p style=\"margin-left:10;text-indent:5\">text</p><blockquote>quoted"
                   "</blockquote><div>div<img src=\"x\" width=10 height=10 alt=\"x\"></div>"),
    QStringLiteral("<menu>Menu<menuitem name=m1>First</menuitem></menu><disabled>off</disabled>"),
};

// The shop's tables on Page with their relationship lines, and a text box;
// each table Step from the one before. The views are named, as the program
// names shapes, so that the lines find them again when the file is read.
void AddEveryShape(TDiagram &Diagram, TDiagramPage *Page, const TDatabaseSchema &Shop,
                   QPoint Step = {250, 0})
{
    // Finds a view by its table's name when the lines are made. This is why all the tables are
    // placed before the first line; a name not in the map gives a null view.
    QHash<QString, TDiagramTableView *> views;
    for (int i = 0; i < Shop.GetTableDefs()->Count(); ++i) {
        auto *view = new TDiagramTableView(&Diagram);
        view->SetName(Diagram.GetUniqueName(QStringLiteral("obj")));
        view->SetTableName(Shop.GetTableDefs()->GetItem(i)->GetName());
        // The corner moves by Step times the index: with the default step, table 2 starts at x 500
        // and y 0, and with a step of {0, 400} at x 0 and y 800.
        view->SetBoundsRect({i * Step.x(), i * Step.y(), i * Step.x() + 200, i * Step.y() + 300});
        view->SetPage(Page);
        views.insert(view->GetTableName(), view);
    }
    for (int i = 0; i < Shop.GetRelationships()->Count(); ++i) {
        TRelationship *relationship = Shop.GetRelationships()->GetItem(i);
        auto *line = new TDiagramRelation(&Diagram);
        // A line runs from the detail table, which holds the foreign key, to the master table it
        // refers to. The relationship's own id is given to the line below, which ties the shape to
        // that relationship in the schema.
        line->SetSrcTableView(views.value(relationship->GetDetailTableName()));
        line->SetDestTableView(views.value(relationship->GetMasterTableName()));
        line->SetItemID(relationship->GetItemID());
        line->SetPage(Page);
    }
    auto *box = new TDiagramTextBox(&Diagram);
    box->SetPage(Page);
    box->SetText(Markup[1]);
}

// A window's dock panel with three forms, two of them in a tab host.
QByteArray DockLayout(bool TabHost)
{
    // The window is never shown; it exists only so that real panels and forms can be docked and
    // their layout saved. It lives on the stack, and the plain pointers in the list of forms must
    // not be used after it is gone.
    QWidget window;
    window.setObjectName(QStringLiteral("frmSchemaEditor"));
    new TDovAlignLayout(&window);
    auto *panel = new TDovDockPanel(&window);
    panel->SetAlign(alLeft);
    panel->SetDockSite(true);
    QList<TDovDockableForm *> forms;
    for (const char *name : {"frmSchemaTree", "frmConnections", "frmVersions"}) {
        auto *form = new TDovDockableForm(&window);
        form->setObjectName(QString::fromLatin1(name));
        forms.append(form);
    }
    // The first form has to be docked before the second is placed, since the tab host variant
    // drops the second onto the middle of the first.
    panel->DockClient(forms[0]);
    if (TabHost)
        forms[0]->DockClientDropped(forms[1], forms[0]->rect().center(), true);
    else
        panel->DockClient(forms[1]);
    panel->DockClient(forms[2], alRight);
    // Hidden after it was docked, so that the saved layout also covers a docked form that is not
    // visible.
    forms[2]->hide();
    QString text;
    panel->SaveLayout(text);
    QByteArray data;
    // SaveLayout gives the layout as text. The seed holds the decoded bytes instead, so that
    // changes to an input act on the layout data itself and not on its text coding.
    DecodeLayoutText(text, data);
    return data;
}

// A table whose rows are each other's parents and children, cascading.
QByteArray DataStream()
{
    // The relation joins table T to itself, from ID to PID, so one table is enough to give a
    // reader of the stream parents, children and a cascade to follow.
    TDovDataContainer container;
    TDovDataTable *table = container.Tables()->Add(QStringLiteral("T"));
    table->Columns()->Add(QStringLiteral("ID"), ddtInteger)->SetPrimaryKey(true);
    table->Columns()->Add(QStringLiteral("PID"), ddtInteger);
    table->Columns()->Add(QStringLiteral("NAME"), ddtString);
    TDovDataRelation *relation = container.Relations()->Add();
    relation->SetName(QStringLiteral("TT"));
    relation->SetParentTableName(QStringLiteral("T"));
    relation->SetChildTableName(QStringLiteral("T"));
    relation->SetParentColumnNames(QStringLiteral("ID"));
    relation->SetChildColumnNames(QStringLiteral("PID"));
    relation->SetDeleteAction(draCascade);
    // The columns and the relation are complete before the container is made active, and rows are
    // added only after that. Keep this order when extending the table.
    container.SetActive(true);
    for (int i = 1; i <= 4; ++i) {
        TDovDataRow *row = table->NewRow();
        // Items are taken by position, in the order the columns were added above: 0 is ID, 1 is
        // PID and 2 is NAME. A column put in between would shift the values.
        row->SetValue(table->Columns()->Items(0), i);
        // Row 1 gets no parent and stays the root. Each later row points to the one before, so row
        // 4 has PID 3, and the rows form one chain of four.
        if (i > 1)
            row->SetValue(table->Columns()->Items(1), i - 1);
        row->SetValue(table->Columns()->Items(2), QStringLiteral("row %1").arg(i));
        table->AddRow(row);
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    container.WriteData(&out, true, true);
    return out.data();
}

// A grouped query over a join, filtered by a negated set, a parameter and a
// sub-select.
QByteArray JoinedQuery()
{
    // The statement is put together from objects and not parsed from SQL text, so the saved file
    // holds joins, columns, filters and a nested statement as the query classes write them.
    TDovQuery query;
    TDovQueryStatement *statement = query.GetStatement();
    TDovFromTable *orders = statement->GetFromTables()->Add();
    orders->SetTableName(QStringLiteral("ORDERS"));
    orders->SetTableAlias(QStringLiteral("O"));
    TDovTableJoin *join = orders->GetJoins()->Add();
    join->SetTableName(QStringLiteral("CUSTOMERS"));
    join->SetTableAlias(QStringLiteral("C"));
    // Adds one filter to Root and fills its operands in order. It returns the filter, so that the
    // caller can negate it or reach an operand that is not plain text.
    const auto addExpression = [](TDovFilterExpressions *Root, const QString &Condition,
                                  const QStringList &Operands) {
        TDovFilterExpression *expression = Root->Add();
        // The condition is set before the operands are touched. They are fetched by index and not
        // added here, so the filter must already hold them: pass no more texts than the condition
        // has operands.
        expression->SetCondition(Condition);
        for (int i = 0; i < Operands.size(); ++i)
            expression->GetOperands()->GetItem(i)->SetEditText(Operands[i]);
        return expression;
    };
    // Joins the tables on C.ID = O.CUSTOMER_ID. The prefixes in the operands are the aliases set
    // above, so an alias that is renamed has to be changed in the columns and filters as well.
    addExpression(join->GetOnExpressions(), QStringLiteral("eq"),
                  {QStringLiteral("[C.ID]"), QStringLiteral("[O.CUSTOMER_ID]")});
    TDovQueryColumn *name = statement->GetColumns()->Add();
    name->SetTableAlias(QStringLiteral("C"));
    name->SetExpression(QStringLiteral("NAME"));
    name->SetOrderByIndex(0);
    TDovQueryColumn *total = statement->GetColumns()->Add();
    total->SetTableAlias(QStringLiteral("O"));
    total->SetExpression(QStringLiteral("TOTAL"));
    total->SetColumnAlias(QStringLiteral("SUM_TOTAL"));
    total->SetAggregateFunction(QStringLiteral("SUM"));
    // TOTAL is summed while NAME is not, so the rows have to be grouped: the query asks for one
    // sum for each customer name, sorted by that name.
    statement->SetQueryType(qtGrouped);
    TDovRootFilterExpressions *where = statement->GetWhereFilters();
    // The set has one member, and SetNegative turns the test round: the rows wanted are those
    // whose KIND is not Business.
    addExpression(where, QStringLiteral("inset"),
                  {QStringLiteral("[C.KIND]"), QStringLiteral("Business")})
        ->SetNegative(true);
    addExpression(where, QStringLiteral("gt"),
                  {QStringLiteral("[O.TOTAL]"), QStringLiteral("{MIN_TOTAL}")});
    // Only operand 0 is given as text here. Operand 1 of this condition holds a statement of its
    // own, which is fetched through the returned filter and filled below.
    TDovQueryStatement *subSelect =
        addExpression(where, QStringLiteral("notinsel"), {QStringLiteral("[C.ID]")})
            ->GetOperands()
            ->GetItem(1)
            ->GetOperandStatement();
    // The inner statement is SQL text and not built from tables and columns, so it needs both the
    // text and the query type that says to use it.
    subSelect->SetCustomSQL(QStringLiteral("select ID from BLOCKED"));
    subSelect->SetQueryType(qtCustomSQL);
    // FuzzFile is called with no data just to get a path; SaveToFile then fills the file. It is
    // the path main uses for orders.dvq, which main has already read back when it calls this
    // function.
    const QString dvq = FuzzFile(QByteArray(), QStringLiteral("dvq"));
    query.SaveToFile(dvq);
    return FileBytes(dvq);
}

// A small schema of each engine, in its own style: keys, a foreign key, an
// index, a check, a default, a view, a trigger and a routine.
const char *const FirebirdCatalog = R"(
create domain D_NAME varchar(40) not null;
create sequence S_ORDERS;
create exception E_NEGATIVE 'negative total';
create table CUSTOMERS (ID integer not null primary key, NAME D_NAME,
  NOTE blob sub_type text, constraint UQ_NAME unique (NAME));
create table ORDERS (ID integer not null, CUSTOMER_ID integer references CUSTOMERS (ID)
  on delete cascade, TOTAL numeric(12,2) default 0 check (TOTAL >= 0),
  constraint PK_ORDERS primary key (ID));
create index IX_TOTAL on ORDERS (TOTAL);
create view BIG_ORDERS as select ID, TOTAL from ORDERS where TOTAL > 100;
SET TERM ^ ;
create trigger ORDERS_BI for ORDERS before insert as
begin if (new.ID is null) then new.ID = gen_id(S_ORDERS, 1); end^
create procedure ORDER_COUNT returns (N integer) as
begin select count(*) from ORDERS into :N; suspend; end^
SET TERM ; ^
)";
// The order follows the references: the domain and the enum come before the table that uses them,
// customers before orders, and the function orders_bi before the trigger that executes it.
// Semicolons between the $$ marks belong to the function bodies and do not end a statement of the
// script.
const char *const PostgreSQLCatalog = R"(
create domain d_name varchar(40) not null;
create type mood as enum ('sad', 'ok');
create sequence s_orders;
create table customers (id serial primary key, name d_name unique,
  kind text default 'x' check (kind <> ''), feeling mood);
create table orders (id integer primary key, customer_id integer references customers (id)
  on delete cascade, total numeric(12,2) default 0);
create index ix_total on orders (total) where total > 0;
create view big_orders as select id, total from orders where total > 100;
create function order_count() returns bigint language sql as $$ select count(*) from orders $$;
create function orders_bi() returns trigger language plpgsql as $$ begin return new; end $$;
create trigger orders_bi before insert on orders for each row execute function orders_bi();
)";
// The trigger has a semicolon inside its body, before the closing end, so the script runner must
// send everything from create trigger to that end as one statement.
const char *const SQLiteCatalog = R"(
create table customers (id integer primary key, name varchar(40) not null unique,
  kind text default 'x' check (kind <> ''));
create table orders (id integer primary key, customer_id integer references customers (id)
  on delete cascade, total numeric(12,2) default 0);
create index ix_total on orders (total) where total > 0;
create view big_orders as select id, total from orders where total > 100;
create trigger orders_ai after insert on orders begin
  update customers set kind = 'y' where id = new.customer_id; end;
)";

// The answers of a database to the catalog queries of the profile, as one
// input of the catalog import harness: the pick of the profile, then each
// reply in the order the queries were sent.
template <class TConnection>
QByteArray CatalogAnswers(TConnection &Connection, char Pick, const TDBEngineProfile &Profile)
{
    // Holds one entry for each query, failed ones included, in the order they were sent. Leaving
    // one out would shift the later replies onto the wrong queries.
    QList<QByteArray> replies;
    TDatabaseSchema schema;
    schema.SetTargetDB(Profile.GetEngineName());
    // The schema reader sends its queries through this callback, which runs them on the real
    // connection and records the answers on the way. The recorded queries are therefore the ones
    // the profile really asks for.
    ReverseEngineerSchema(Profile, &schema, [&](const QString &SQL) {
        std::unique_ptr<TDataSet> rows;
        try {
            rows = Connection.OpenQuery(SQL);
        } catch (const Exception &error) {
            // A failed query is recorded too, as an exclamation mark and the message. The error is
            // then thrown on, so that the reader reacts to it here as it would without the
            // recording.
            replies.append('!' + error.Message().toUtf8());
            throw;
        }
        // The reply is made before the rows are returned, because the data set then belongs to the
        // reader, which goes through the same rows.
        replies.append(CatalogReply(rows.get()));
        return rows;
    });
    // Checks that the script and the catalog queries worked together: with no table read, the
    // replies would lead a harness hardly any way into the import.
    if (schema.GetTableDefs()->Count() == 0)
        qFatal("no tables read from the %s catalog", qPrintable(Profile.GetEngineName()));
    // The profile's index comes first, as FuzzProfileOf expects it: it takes the byte modulo the
    // number of profiles, so with three profiles 1 picks the second.
    return Pick + JoinCatalogReplies(replies);
}

// Answers to the first catalog queries of the SQLite profile as a broken
// or hostile driver might give them: tables without names, given twice or
// as NULL, columns of a table that is not there or of none, and column
// sizes and decimal digits out of every range.
QByteArray HostileSQLiteAnswers(char Pick)
{
    // Stands for a NULL value in a reply, which is not the same as the empty text that is also
    // sent below as a table name.
    const QByteArray null(1, '\x18');
    // Values in a row are parted by 0x1f and rows by 0x1e, and the first row of a reply names the
    // columns. A hex escape in a literal takes in every hex digit that follows, so in the column
    // rows the text after \x1f must not begin with a digit or a letter from a to f.
    const auto row = [](const QList<QByteArray> &Values) { return Values.join('\x1f'); };
    const auto reply = [](const QList<QByteArray> &Rows) { return Rows.join('\x1e'); };
    // The second reply lists the table t twice among blank and NULL names. The third gives columns
    // to t, to ghost, which no reply lists, and to a NULL table, and declares its Size column with
    // 18446744073709551615, the largest unsigned 64-bit number, and -3.
    return Pick +
           JoinCatalogReplies(
               {reply({"v:Name\x1fm:_DovParse_", row({" ", "CREATE TABLE t (a integer)"}),
                       row({null, null})}),
                reply({"v:Name", row({""}), row({"  "}), row({null}), row({"t"}), row({"t"})}),
                reply({"v:_Table\x1fv:Name\x1fv:SQLFieldType\x1fn18446744073709551615,-3:Size",
                       row({"ghost", "x", "INTEGER", "1"}), row({null, "y", "INTEGER", "2"}),
                       row({"t", " ", "INTEGER", "3"}), row({"t", "b", null, "-4"})})});
}

// Catalog answers of each engine's database, made by the script above.
void CatalogSeeds(const QString &Folder)
{
    // Removed with its files when the function returns. The connections live in the inner blocks
    // of the loop and are destroyed earlier, so no database file is still in use by them at that
    // time.
    QTemporaryDir databases;
    const QList<TEngineProfilePtr> &profiles = FuzzProfiles();
    // The index doubles as the first byte of the seed, so it must come from the same list the
    // harnesses use. FuzzProfiles leaves out an engine it does not find, and the indexes after it
    // then move down by one.
    for (int i = 0; i < profiles.size(); ++i) {
        const TDBEngineProfile &profile = *profiles[i];
        const QString engine = profile.GetEngineName();
        QByteArray answers;
        if (engine == u"Firebird") {
            TIBDatabase database;
            database.CreateDatabase(databases.filePath(QStringLiteral("catalog.fdb")));
            database.ExecuteScript(QString::fromLatin1(FirebirdCatalog));
            answers = CatalogAnswers(database, char(i), profile);
        } else if (engine == u"SQLite") {
            TODBCConnection database;
            // Needs an ODBC driver registered under the name SQLite3 on the machine that makes the
            // corpus. The file does not exist yet, hence the create mode.
            database.Open(QStringLiteral("DRIVER=SQLite3;Database=%1")
                              .arg(databases.filePath(QStringLiteral("catalog.db"))),
                          omCreate);
            database.ExecuteScript(QString::fromLatin1(SQLiteCatalog));
            answers = CatalogAnswers(database, char(i), profile);
            // Uses the same pick as the real answers, so that these made-up replies are also read
            // with the SQLite profile.
            Seed(Folder, QStringLiteral("SQLite-hostile.bin"), HostileSQLiteAnswers(char(i)));
        } else {
            // Reached by any engine not named above, which with the three names in FuzzProfiles
            // can only be PostgreSQL. A profile added to that list needs a branch of its own here.
            TPostgresCluster server;
            QString error;
            if (!server.Start(&error))
                qFatal("PostgreSQL did not start: %s", qPrintable(error));
            // The server is our own: its first database takes the script.
            TODBCConnection database;
            // The connection is declared after the server and is therefore destroyed first, while
            // the server object still exists.
            database.Open(server.ConnectionString());
            database.ExecuteScript(QString::fromLatin1(PostgreSQLCatalog));
            answers = CatalogAnswers(database, char(i), profile);
        }
        Seed(Folder, engine + QStringLiteral(".bin"), answers);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        qFatal("usage: makecorpus <folder>");
    const QString root = QString::fromLocal8Bit(argv[1]);
    // Comes before anything else is built, because the diagrams, their text measuring and the dock
    // forms below need the application object.
    FuzzWidgets();
    TDatabaseSchema shop;
    BuildShop(shop);
    shop.SetSchemaName(QStringLiteral("Shop"));
    // Saved now because the profile loop further down changes the target engine and the field
    // types of this same schema. The schema also has to outlive the diagrams that have it as their
    // document.
    const QByteArray dbs = shop.SaveToString();
    Seed(root + QStringLiteral("/schemafile"), QStringLiteral("shop.dbs"), dbs);
    Seed(root + QStringLiteral("/schemafile"), QStringLiteral("empty.dbs"),
         TDatabaseSchema().SaveToString());
    const QString hostile = QStringLiteral(ORVANE_HOSTILE_DATA);
    // Each of these files gives two seeds: its bytes as they are for the schema reader, and its
    // component stream as XML. The stream starts at TPF0, so anything before that is left out of
    // the XML. Without that mark, indexOf gives -1 and mid returns the whole data.
    for (const QString &name : QDir(hostile).entryList({QStringLiteral("*.dbs")}, QDir::Files)) {
        const QByteArray data = FileBytes(hostile + u'/' + name);
        Seed(root + QStringLiteral("/schemafile"), name, data);
        Seed(root + QStringLiteral("/xmlform"), name + QStringLiteral(".xml"),
             Xml(data.mid(data.indexOf("TPF0"))));
    }
    Seed(root + QStringLiteral("/xmlform"), QStringLiteral("shop.xml"),
         Xml(dbs.mid(dbs.indexOf("TPF0"))));
    // One object of every kind, each setting away from its default.
    TDatabaseSchema everyKind;
    BuildEveryKind(everyKind);
    // Kept in a variable because the profile loop writes the same bytes again, once behind each
    // profile's pick.
    const QByteArray everyKindDbs = everyKind.SaveToString();
    Seed(root + QStringLiteral("/schemafile"), QStringLiteral("everykind.dbs"), everyKindDbs);
    Seed(root + QStringLiteral("/xmlform"), QStringLiteral("everykind.xml"),
         Xml(everyKindDbs.mid(everyKindDbs.indexOf("TPF0"))));

    TDiagram diagram;
    diagram.SetDocument(&shop);
    const QString dsd = FuzzFile(QByteArray(), QStringLiteral("dsd"));
    // Saved before any page is added here, so this seed covers a diagram that has a document but
    // none of the shapes. The same diagram gets its page further down and is then saved for
    // another harness.
    diagram.SaveToFile(dsd);
    Seed(root + QStringLiteral("/diagramfile"), QStringLiteral("shop.dsd"), FileBytes(dsd));
    // Tables one above the other: their lines run beside them, and reading
    // the file lays the lines out around their measured labels.
    {
        TDiagram stacked;
        stacked.SetDocument(&shop);
        // With this step the second table starts at y 400 and the third at y 800, all at x 0.
        AddEveryShape(stacked, stacked.AddPage(QStringLiteral("Stacked")), shop, {0, 400});
        stacked.SaveToFile(dsd);
        Seed(root + QStringLiteral("/diagramfile"), QStringLiteral("stacked.dsd"), FileBytes(dsd));
    }

    // A page of every kind of shape: the shop's tables with their
    // relationship lines, and a text box; the same shapes as clipboard data.
    AddEveryShape(diagram, diagram.AddPage(QStringLiteral("Main")), shop);
    // Writes over the path of the two seeds before it, which is possible because their bytes were
    // read back straight after each save.
    diagram.SaveToFile(dsd);
    Seed(root + QStringLiteral("/diagrampages"), QStringLiteral("shop.dsd"), FileBytes(dsd));
    TDiagramSelection selection;
    selection.SetDocument(&shop);
    // The selection is filled like a diagram, but on its own selection page, and is turned into
    // bytes directly, without a file.
    AddEveryShape(selection, selection.GetSelectionPage(), shop);
    Seed(root + QStringLiteral("/clipboard"), QStringLiteral("shop.bin"), selection.SaveToBytes());

    Seed(root + QStringLiteral("/docklayout"), QStringLiteral("beside.bin"), DockLayout(false));
    Seed(root + QStringLiteral("/docklayout"), QStringLiteral("tabhost.bin"), DockLayout(true));
    for (int i = 0; i < Expressions.size(); ++i)
        Seed(root + QStringLiteral("/expression"), QStringLiteral("%1.txt").arg(i),
             Expressions[i].toUtf8());
    for (int i = 0; i < Markup.size(); ++i)
        Seed(root + QStringLiteral("/minihtml"), QStringLiteral("%1.html").arg(i),
             Markup[i].toUtf8());
    Seed(root + QStringLiteral("/datastream"), QStringLiteral("cascade.bin"), DataStream());

    TMemIniFile ini{QString()};
    // The values try what the text form has to protect: a backslash in a key, blanks at both ends
    // and an equals sign in a value, and quotes and line breaks in a key and a value. The harness
    // aborts if such a text changes when it is read and written again.
    ini.WriteString(QStringLiteral("OPTIONS"), QStringLiteral("SQLHistory"), QStringLiteral("100"));
    ini.WriteString(QStringLiteral("Adapters"), QStringLiteral("IB\\FB"), QStringLiteral(" x=y "));
    ini.WriteString(QStringLiteral("Forms"), QStringLiteral("\"quoted\"\nkey"),
                    QStringLiteral("a\r\nb"));
    Seed(root + QStringLiteral("/inifile"), QStringLiteral("settings.ini"), ini.GetText().toUtf8());

    QStringList lines;
    // The second name holds an equals sign, and the harness cuts a line at the first one.
    // GetProfileString therefore has to write that sign in another form for the entry to read back
    // the same; the bar in the name and in the connection string tests the field separator
    // likewise.
    for (const QString &name : {QStringLiteral("Sales"), QStringLiteral("a=b%|c")}) {
        TDovDatabaseDescription entry;
        entry.DatabaseName = name;
        entry.AdapterName = QStringLiteral("IB\\FB");
        entry.ConnectionString = QStringLiteral("srv:/db/sales.fdb|x");
        entry.TargetDB = QStringLiteral("Firebird");
        entry.Params()->SetText(QStringLiteral("User Name=SYSDBA\r\nRole=R1"));
        entry.SetAfterOpenScript(QStringLiteral("select 1\r\nfrom rdb$database"));
        lines.append(entry.GetProfileString());
    }
    lines.append(QStringLiteral("Old=*IB\\FB|/db/o.fdb|Firebird||2||"));
    // The harness splits its input at line feeds, so one seed can carry several entries. The line
    // breaks in the parameters and in the script must come out of GetProfileString in another
    // form, or an entry would be cut in two.
    Seed(root + QStringLiteral("/profileline"), QStringLiteral("lines.txt"),
         lines.join(u'\n').toUtf8());
    // An old-form line whose parameters hold a password: written without it.
    Seed(root + QStringLiteral("/profileline"), QStringLiteral("password.txt"), "=||password=x");

    const QString sql = FuzzFile(QByteArray(), QStringLiteral("sql"));
    TDovSQLHistory history(sql);
    // No save is called here: the seed relies on AddItem to have written the file by the time
    // FileBytes reads it.
    history.AddItem(1, QStringLiteral("select *\r\nfrom t"));
    // Begins like a line of the file format itself, so the history has to keep such a statement
    // apart from its own markers.
    history.AddItem(2, QStringLiteral("##DOVENDHI looks like a marker"));
    Seed(root + QStringLiteral("/history"), QStringLiteral("history.sql"), FileBytes(sql));

    TDovQuery query;
    TDovFromTable *from = query.GetStatement()->GetFromTables()->Add();
    from->SetTableName(QStringLiteral("ORDERS"));
    from->SetTableAlias(QStringLiteral("O"));
    TDovQueryColumn *column = query.GetStatement()->GetColumns()->Add();
    column->SetTableAlias(QStringLiteral("O"));
    column->SetExpression(QStringLiteral("TOTAL"));
    column->SetOrderByIndex(0);
    const QString dvq = FuzzFile(QByteArray(), QStringLiteral("dvq"));
    // The plain counterpart of JoinedQuery: one table and one sorted column. It must be read back
    // on the next line, before JoinedQuery saves to the same path.
    query.SaveToFile(dvq);
    Seed(root + QStringLiteral("/queryfile"), QStringLiteral("orders.dvq"), FileBytes(dvq));
    Seed(root + QStringLiteral("/queryfile"), QStringLiteral("joined.dvq"), JoinedQuery());

    const QList<TEngineProfilePtr> &profiles = FuzzProfiles();
    for (int i = 0; i < profiles.size(); ++i) {
        const TDBEngineProfile &profile = *profiles[i];
        const QString engine = profile.GetEngineName();
        Seed(root + QStringLiteral("/profile"), engine + QStringLiteral(".dbp"),
             FileBytes(profile.ProfileFileName()));
        const QByteArray pick(1, char(i));
        // The one shop schema is turned to each engine in turn, and its field types are brought up
        // to date before any script is made, so that no types of the engine before are left in the
        // text.
        shop.SetTargetDB(engine);
        profile.UpdateSQLFieldTypes(&shop);
        Seed(root + QStringLiteral("/ddl"), engine + QStringLiteral(".sql"),
             pick + profile.GetCreateSchemaSQL(&shop).toUtf8());
        Seed(root + QStringLiteral("/scriptgen"), engine + QStringLiteral(".dbs"),
             pick + shop.SaveToString());
        // These bytes are the same for each engine; only the pick differs, because the harness
        // sets the target engine and the field types itself after loading.
        Seed(root + QStringLiteral("/scriptgen"), engine + QStringLiteral("-everykind.dbs"),
             pick + everyKindDbs);
        // The picks are small indexes, so the top bit of the first byte is clear and the harness
        // cuts these scripts without a SET TERM line.
        Seed(root + QStringLiteral("/sqlscript"), engine + QStringLiteral(".sql"),
             pick + profile.GetCreateSchemaSQL(&shop).toUtf8());
    }
    // Scripts of each way a statement ends: SET TERM lines around a
    // procedure (first byte 0x81: Firebird, with SET TERM), a trigger body
    // and dollar-quoted function bodies (2, SQLite; 1, PostgreSQL), and the
    // "##" directives that change the markers and the delimiter (0).
    const std::pair<const char *, QByteArray> scripts[] = {
        {"setterm.sql", "\x81" "create table t (a integer);\nSET TERM ^ ;\ncreate procedure p as "
                        "begin insert into t values (1); end^\nSET TERM ; ^\n"
                        "commit; /* ; */ -- ;\n"},
        {"trigger.sql", "\x02" "create table t (a);\ncreate trigger r after insert on t begin "
                        "update t set a = 'x;y'; select case when 1 then 2 end; end;\n"
                        "select \"a;b\", [c;d], `e;f` from t;\n"},
        {"dollar.sql", "\x01" "create function f() returns int as $$ select 1; $$ language sql;\n"
                       "do $body$ begin perform 'a$$'; end $body$;\nselect E'\\\\';\n"},
        {"directives.sql", QByteArray(1, 0) + "## delimiter: GO; comments: #\nselect 1 GO\n"
                                              "# comment GO\n## setterm: set delimiter\n"
                                              "set delimiter !\nselect 2!\n"},
    };
    // 0x81 is 129, and 129 % 3 is 0, the first profile, while its top bit turns SET TERM on. The
    // escape stands in a literal of its own, since the c of create would be read as a hex digit.
    // The zero byte is made with QByteArray(1, 0), because a plain C string would end there.
    for (const auto &[name, data] : scripts)
        Seed(root + QStringLiteral("/sqlscript"), QString::fromLatin1(name), data);

    // Scripts: each sample method as a method (first byte 0), an expression
    // (1), and the sample macro file (2).
    const QString samples = QStringLiteral(ORVANE_SCRIPT_SAMPLES);
    // The byte in front is taken modulo 3 by the harness and then removed, so the method's text
    // starts right after it.
    for (const QString &name : QDir(samples).entryList({QStringLiteral("*.pas")}, QDir::Files))
        Seed(root + QStringLiteral("/script"), name,
             QByteArray(1, 0) + FileBytes(samples + u'/' + name));
    Seed(root + QStringLiteral("/script"), QStringLiteral("expression.txt"),
         QByteArray(1, 1) + "(1 + 2) * 3 or 'a' + #65 + $FF");
    // F calls itself with a + 1 and has no condition to stop, so a run depends on the step limit
    // the harness sets. With the arguments 1 and 2 the loop goes from 1 to 10, skips even numbers
    // and raises each odd one into its own except part.
    Seed(root + QStringLiteral("/script"), QStringLiteral("program.pas"),
         QByteArray(1, 0) + "function F(a, b); var i; begin result := 0; for i := a to b * 5 do "
                            "try if i mod 2 = 0 then continue; result := result + i; raise i "
                            "except result := result + exception end; F(a + 1, b) end;");
    Seed(root + QStringLiteral("/script"), QStringLiteral("Macros.dov"),
         QByteArray(1, 2) + FileBytes(samples + QStringLiteral("/Macros.dov")));
    // SQL macro regions: a definition, an insertion using it and one that fails.
    Seed(root + QStringLiteral("/macros"), QStringLiteral("regions.sql"),
         "-- $$DEFINE_MACRO\n/* function Cols(n); var i; begin result := ''; for i := 1 to n do "
         "result := result + 'c' + IntToStr(i) + #13#10 end; */\n-- $$DEFINE_MACRO_END\n"
         "create table t (\n  -- $$INSERT_MACRO Cols(3)\n  old\n    -- $$INSERT_MACRO_END\n"
         ");\n-- $$INSERT_MACRO Missing(1)\n-- $$INSERT_MACRO_END\n");
    // The system functions on large, negative and out-of-range arguments.
    const char *const packageCalls[] = {
        "StringReplace(RepeatStr(1000, 'ab'), 'a', RepeatStr(100, 'x'))",
        "FormatVar('x', RepeatStr(3, '%0:-20s|'))",
        "FormatDateTime('dddd mmmm yyyy c t am/pm', Now) + FormatDateTime('mmm', 1e12)",
        "QuotedStr(RepeatStr(10, '''')) + AdjustLineBreaks('a'#10'b'#13) + WrapText('a b c', 1)",
        "VarToStrEx(VarArrayRedim(VarArrayOf(1, 'a', VarArrayCreate(2)), 5))",
        "IncMonth(EncodeDate(2000, 1, 31), -2147483648) + DayOfWeek(-1e300)",
        "FillStr(5, '-') + IntToHex(-1, 40) + Copy('abc', -5, 2147483647) + FloatToStr(1e308)",
    };
    QByteArray calls;
    // Each call gets an insertion region of its own, and all of them go into one seed.
    for (const char *call : packageCalls)
        calls += QByteArray("-- $$INSERT_MACRO ") + call + "\n-- $$INSERT_MACRO_END\n";
    Seed(root + QStringLiteral("/macros"), QStringLiteral("packages.sql"), calls);
    // CSV files: well-formed, and each way a file goes wrong (text after a
    // closing quote, a quote never closed, a NUL byte, UTF-16), read with
    // commas and double quotes (first byte 0).
    const std::pair<const char *, QByteArray> csvFiles[] = {
        {"people.csv", "NAME,CITY,BORN\r\n\"Smith\",\"Paris, France\",12/05/1970\r\n"
                       "Ann,\"Rome\"\"s\",1.5\r\n\"two\r\nlines\",,\r\n"},
        {"afterquote.csv", "NAME,CITY\r\n\"Smith\" ,\"Paris\"\r\n\"abc\"def,x\r\n"},
        {"unclosed.csv", "NAME,CITY\r\nAnn,Rome\r\n\"broken,x\r\nBob,Oslo\r\n"},
        {"nul.csv", QByteArrayLiteral("NAME,CITY\r\nB\0b,Oslo\r\nCid,Nice\r\n")},
        {"utf16.csv", QByteArrayLiteral("\xff\xfeN\0,\0C\0\r\0\n\0A\0,\0B\0\r\0\n\0")},
    };
    // The files with zero bytes in them are given as QByteArrayLiteral, which keeps the full
    // length; converted from a plain C string they would end at the first zero.
    for (const auto &[name, data] : csvFiles)
        Seed(root + QStringLiteral("/csv"), QString::fromLatin1(name), QByteArray(1, 0) + data);

    // Documentation templates: the standard one, and one whose sections run
    // one another, write files of their own and evaluate expressions.
    Seed(root + QStringLiteral("/template"), QStringLiteral("standard.html"),
         FileBytes(QStringLiteral(ORVANE_REPORTS "/Standard/report.html")));
    // The two #EXEC lines at the foot start TableDefs and Relationships, and TableDefs runs
    // FieldDefs from inside itself, so a nested section is reached too. The #FILE part takes its
    // file name from the value of Name.
    Seed(root + QStringLiteral("/template"), QStringLiteral("sections.html"),
         "<html><title>{%PageTitle%}</title>\n<!-- #END HEADER -->\n"
         "<!-- #BEGIN FieldDefs #TOPIC Fields -->\n<li>{%RecNo%} {%Name%} {%=1+2%}</li>\n"
         "<!-- #END -->\n<!-- #BEGIN TableDefs #FILE {%Name%}.html #REF {%Name%} -->\n"
         "<h1>{%Name%}</h1>\n<!-- #EXEC FieldDefs -->\n<!-- #END -->\n"
         "<!-- #BEGIN Relationships -->\n{%DetailCardinality%}\n<!-- #END -->\n"
         "<!-- #EXEC TableDefs -->\n<!-- #EXEC Relationships -->\n</html>\n");

    // Project groups: two projects, one with a name and one by its path.
    const QString group = FuzzFile(QByteArray(), QStringLiteral("dsg"));
    TDovProjectGroup projects;
    projects.DatabaseName = QStringLiteral("Sales");
    TDovDSDProject *named = projects.AddProject();
    named->ProjectName = QStringLiteral("Shop");
    named->FullPath = QStringLiteral("/data/shop.dsd");
    projects.AddProject()->RelativePath = QStringLiteral("sub/orders.dbs");
    projects.SaveToFile(group);
    Seed(root + QStringLiteral("/projectgroup"), QStringLiteral("group.dsg"), FileBytes(group));

    // Comes last because it needs working database engines. If one of them fails, the run ends
    // there, but the seeds of the other harnesses have already been written.
    CatalogSeeds(root + QStringLiteral("/catalogimport"));
    return 0;
}
