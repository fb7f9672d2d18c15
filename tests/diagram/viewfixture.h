// A diagram view on screen for the view tests: a document with one page shown
// in a real TDiagramControl of 420 x 320 pixels, whose blink timer the test
// steps by hand.
#pragma once

#include "testview.h"

#include "diagram/view/diagramcontrol.h"
#include "diagram/view/viewtimer.h"

#include <QTest>
#include <gtest/gtest.h>

class TManualTimer : public TViewTimer
{
public:
    void Start() override { FActive = true; }
    void Stop() override { FActive = false; }
    bool IsActive() const override { return FActive; }
    void Fire()
    {
        if (FActive && OnTimer)
            OnTimer();
    }

private:
    bool FActive = false;
};

// One document shown in one view.
class TShownDiagram
{
public:
    TShownDiagram();
    ~TShownDiagram() { View.SetDiagram(nullptr); }
    TTestShape *AddShape(const TRect &Bounds, const QString &Caption = {});
    // The client point of a page point.
    QPoint At(QPoint PagePoint) const { return View.ConvertPoint(PagePoint, false); }
    QStringList Names() const;

    TDiagram Diagram;
    TDiagramControl View;
    TDiagramPage *Page;
    TManualTimer *Timer;
    QStringList Warnings;
    QList<std::pair<TDiagramObject *, TDiagramObject *>> Links;
};

// Keeps a picture for a person to look at when ORVANE_TEST_OUTPUT names a folder.
void KeepImage(const QImage &Image, const QString &Name);

class ViewTest : public ::testing::Test
{
protected:
    // Mouse and keys on the view.
    QWidget *Port() const { return F.View.viewport(); }
    void Press(QPoint P, Qt::KeyboardModifiers Mods = {}, Qt::MouseButton B = Qt::LeftButton)
    {
        QTest::mousePress(Port(), B, Mods, P);
    }
    void Move(QPoint P, Qt::MouseButtons Buttons = Qt::LeftButton, Qt::KeyboardModifiers Mods = {});
    void Release(QPoint P, Qt::KeyboardModifiers Mods = {}, Qt::MouseButton B = Qt::LeftButton)
    {
        QTest::mouseRelease(Port(), B, Mods, P);
    }
    void Click(QPoint P, Qt::KeyboardModifiers Mods = {}, Qt::MouseButton B = Qt::LeftButton)
    {
        Press(P, Mods, B);
        Release(P, Mods, B);
    }
    // A press, moves in steps and a release.
    void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Mods = {});
    void Key(int K, Qt::KeyboardModifiers Mods = {}) { QTest::keyClick(&F.View, Qt::Key(K), Mods); }
    QString Caption(int Index) const { return F.Page->GetUndoStack()->Strings(Index); }

    TShownDiagram F;
};
