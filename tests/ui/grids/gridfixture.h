// A shown, focused test grid and the mouse and key steps the tests drive it
// with.
#pragma once

#include "testgrid.h"
#include "ui/grids/gridhelpers.h"
#include "ui/grids/valueeditor.h"

#include "tests/support/testpaths.h"
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Compares a grabbed widget with its reference picture in the test data:
// same size and at most 1 % of the pixels differing (the caret may blink).
// The grab is also written to the temporary folder for a look.
inline void ExpectLikeReference(const QImage &Shot, const QString &Name)
{
    Shot.save(QDir::temp().filePath(Name));
    const QImage reference(TestPaths::TestData(Name));
    ASSERT_FALSE(reference.isNull()) << Name.toStdString();
    const QImage shot = Shot.convertToFormat(reference.format());
    ASSERT_EQ(shot.size(), reference.size());
    qint64 differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            differing += shot.pixel(x, y) != reference.pixel(x, y);
    EXPECT_LE(differing * 100, qint64(shot.width()) * shot.height()) << Name.toStdString();
}

class GridFixture : public ::testing::Test
{
protected:
    void Make(int Cols, int Rows, TDovListViewShowOptions Options = DefaultShowOptions)
    {
        FGrid = std::make_unique<TTestGrid>(Cols, Rows);
        FGrid->SetShowOptions(Options & ~soAutoWidth);
        FGrid->resize(400, 300);
        FGrid->show();
        FGrid->setFocus();
        QApplication::setActiveWindow(FGrid.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FGrid.get()));
        FErrors.clear();
        CellErrorProc = [this](QWidget *, const std::exception &Error) {
            FErrors << QString::fromUtf8(Error.what());
        };
    }
    void TearDown() override
    {
        CellErrorProc = nullptr;
        FGrid.reset();
    }

    QWidget *View() const { return FGrid->viewport(); }
    TDovValueEditor *Editor() const { return FGrid->Editor(); }
    QPoint Cur() const { return QPoint(FGrid->CurCol(), FGrid->CurRow()); }
    // The centre of a cell in viewport coordinates.
    QPoint CellCentre(int Col, int Row) const
    {
        return FGrid->GetCellRect(Col, Row, true).center();
    }
    void Key(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : static_cast<QWidget *>(FGrid.get());
        QTest::keyClick(target, Qt::Key(Key), Modifiers);
    }
    void Press(const QPoint &At) { QTest::mousePress(View(), Qt::LeftButton, {}, At); }
    void Release(const QPoint &At) { QTest::mouseRelease(View(), Qt::LeftButton, {}, At); }
    void Click(const QPoint &At) { QTest::mouseClick(View(), Qt::LeftButton, {}, At); }
    // A move with the left button held.
    void Drag(const QPoint &To)
    {
        QMouseEvent move(QEvent::MouseMove, To, View()->mapToGlobal(To), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View(), &move);
    }

    std::unique_ptr<TTestGrid> FGrid;
    QStringList FErrors;
};
