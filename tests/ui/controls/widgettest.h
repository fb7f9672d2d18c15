// Widget tests run inside one application object, made before the first test.
#pragma once

#include <QApplication>
#include <QImage>
#include <QString>
#include <QWidget>

// Grabs a widget and keeps the picture beside the test data when the
// environment variable ORVANE_GRAB_DIR names a folder (for looking at it).
void GrabWidget(QWidget &Widget, const QString &Name);
// The stored reference picture of that name, or a null image.
QImage ReferenceImage(const QString &Name);
// Compares a widget with its stored reference picture.
bool MatchesReference(QWidget &Widget, const QString &Name);
