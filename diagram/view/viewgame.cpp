// The hidden falling-blocks game of the view: Ctrl+Shift+Enter over the only
// selected table box, when its table is named "blocks", covers the box with
// a game that takes every key until Esc, a page change or the loss of focus.
#include "diagram/document/diagrampage.h"
#include "diagram/view/diagramcontrol.h"
#include "diagram/view/fallingblocks.h"

#include <QFocusEvent>

namespace {

const QString SGameName = QStringLiteral("ee");

TFallingBlocks *RunningGame(const QWidget *Port)
{
    return Port->findChild<TFallingBlocks *>(SGameName, Qt::FindDirectChildrenOnly);
}

// While the game runs, the window's shortcuts (Delete, F2 ...) leave its
// keys alone: they reach the view as key presses.
class TGameKeys : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(Watched, Event);
        Event->accept();
        return true;
    }
};

bool IsBlocksTableBox(const TDiagramObject *Shape)
{
    return Shape && Shape->inherits("TDiagramTableView") &&
           Shape->property("TableName")
                   .toString()
                   .compare(QLatin1String("blocks"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TDiagramControl::GameKey(int Key, Qt::KeyboardModifiers Shift)
{
    if (TFallingBlocks *game = RunningGame(viewport())) {
        switch (Key) {
        case Qt::Key_Escape:
            FreeGame();
            break;
        case Qt::Key_Left:
            game->MoveLeft();
            break;
        case Qt::Key_Right:
            game->MoveRight();
            break;
        case Qt::Key_Up:
            game->RotatePiece(0);
            break;
        case Qt::Key_Down:
            game->Drop();
            break;
        case Qt::Key_F2:
            game->NewGame();
            break;
        default:
            break;
        }
        return true;
    }
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    if (!enter || Shift != (Qt::ControlModifier | Qt::ShiftModifier) || GetSelectionCount() != 1 ||
        !IsBlocksTableBox(GetSelected(0)))
        return false;
    const TRect bounds = ConvertRect(GetSelected(0)->GetBoundsRect(), false);
    auto *game = new TFallingBlocks(viewport());
    game->setObjectName(SGameName);
    game->SetGridColor(clSilver);
    game->SetBlockSize(16);
    game->setGeometry(bounds.ToQRect());
    game->SetRows((bounds.Height() - 1) / game->GetBlockSize());
    game->SetColumns((bounds.Width() - 1) / game->GetBlockSize());
    installEventFilter(new TGameKeys(game));
    game->SetDrawGrid(true);
    game->SetUseDefaultPieces(true);
    game->show();
    game->NewGame();
    return true;
}

void TDiagramControl::FreeGame()
{
    delete RunningGame(viewport());
}

void TDiagramControl::focusOutEvent(QFocusEvent *Event)
{
    FreeGame();
    QAbstractScrollArea::focusOutEvent(Event);
}
