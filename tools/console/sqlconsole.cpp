#include "tools/console/sqlconsole.h"

#include "tools/console/sqlutils.h"

#include "data/connections/databasedescription.h"
#include "data/memory/datasetmodel.h"
#include "rtl/data/dataset.h"
#include "rtl/objects/stringlist.h"
#include "rtl/text/exceptions.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

TfrmSQLConsole::TfrmSQLConsole(TDovDatabaseDescription *Database, QWidget *parent)
    : QWidget(parent), FDatabase(Database)
{
    setWindowTitle(QStringLiteral("SQL Console - %1").arg(Database->DatabaseName));
    auto *layout = new QVBoxLayout(this);
    auto *toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter);
    FEditor = new QPlainTextEdit(splitter);
    FEditor->setObjectName(QStringLiteral("SQLEditor"));
    FEditor->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    FPanes = new QTabWidget(splitter);
    FLogView = new QPlainTextEdit(FPanes);
    FLogView->setReadOnly(true);
    FLogView->setFont(FEditor->font());
    FPanes->addTab(FLogView, QStringLiteral("Execute log"));
    FResultView = new QTableView(FPanes);
    FModel = new TDataSetModel(FResultView);
    FResultView->setModel(FModel);
    FPanes->addTab(FResultView, QStringLiteral("Result Set"));
    FMetaData = new QTableWidget(0, 3, FPanes);
    FMetaData->setHorizontalHeaderLabels(
        {QStringLiteral("Field Name"), QStringLiteral("Data Type"), QStringLiteral("Size")});
    FMetaData->horizontalHeader()->setStretchLastSection(true);
    FMetaData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FPanes->addTab(FMetaData, QStringLiteral("Meta Data"));
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);
    FStatus = new QLabel(this);
    layout->addWidget(FStatus);

    QAction *command = toolBar->addAction(QStringLiteral("Execute Command"), this,
                                          &TfrmSQLConsole::ExecuteCommand);
    command->setShortcut(QKeySequence(Qt::Key_F9));
    QAction *script =
        toolBar->addAction(QStringLiteral("Execute Script"), this, &TfrmSQLConsole::ExecuteScript);
    script->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    FLog.OnChange = [this](TDovLog *Log) {
        FLogView->setPlainText(Log->Lines()->Text());
        FLogView->moveCursor(QTextCursor::End);
    };
}

TfrmSQLConsole::~TfrmSQLConsole()
{
    FModel->SetDataSet(nullptr);
}

QString TfrmSQLConsole::StatusText() const
{
    return FStatus->text();
}

void TfrmSQLConsole::Run(const std::function<void(QString &Status)> &Execute)
{
    FModel->SetDataSet(nullptr);
    QString status;
    try {
        Execute(status);
    } catch (const EAbort &) {
    } catch (const Exception &) {
        // The log holds the error; the console stays as it is.
        FPanes->setCurrentWidget(FLogView);
    }
    FStatus->setText(status);
    ShowResult();
}

void TfrmSQLConsole::ShowResult()
{
    FModel->SetDataSet(FResultSet.get());
    FMetaData->setRowCount(0);
    if (!FResultSet) {
        FPanes->setCurrentWidget(FLogView);
        return;
    }
    const QMetaEnum types = QMetaEnum::fromType<DB::TFieldType>();
    for (int i = 0; i < FResultSet->FieldCount(); ++i) {
        const TField *field = FResultSet->Fields(i);
        FMetaData->insertRow(i);
        FMetaData->setItem(i, 0, new QTableWidgetItem(field->FieldName()));
        FMetaData->setItem(
            i, 1,
            new QTableWidgetItem(QString::fromLatin1(types.valueToKey(int(field->DataType())))));
        FMetaData->setItem(i, 2, new QTableWidgetItem(QString::number(field->Size())));
    }
    FPanes->setCurrentWidget(FResultView);
}

void TfrmSQLConsole::ExecuteCommand()
{
    Run([this](QString &Status) {
        ExecuteSQLCommand(FDatabase, FEditor->toPlainText(), FResultSet, Status, &FLog);
    });
}

void TfrmSQLConsole::ExecuteScript()
{
    bool askMore = true;
    const TSQLErrorEvent onError = [this, &askMore](TDovDatabaseDescription *,
                                                    const QString &Message, int) {
        if (!askMore)
            return false;
        const int answer =
            OnAskContinue
                ? OnAskContinue(Message)
                : QMessageBox::question(this, windowTitle(), Message,
                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
        askMore = answer != QMessageBox::YesToAll;
        return answer == QMessageBox::No;
    };
    Run([&](QString &Status) {
        ExecuteSQLStatements(FDatabase, FEditor->toPlainText(), FResultSet, Status, onError, &FLog);
    });
}
