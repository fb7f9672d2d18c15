// Routines that the grid view, its editor and other controls share: check
// cell values, the blended row colour, the 9 x 9 grid images, the cell dialog
// hook and the display of an error raised while a cell is written.
#pragma once

#include "ui/grids/export.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <exception>
#include <functional>

class QPainter;
class QRect;
class QWidget;

// True for "T" or "True" in any letter case, and for exactly "1".
ORVANE_UI_GRIDS_EXPORT bool TextToBool(const QString &Text);
// "True" or "False".
ORVANE_UI_GRIDS_EXPORT QString BoolToText(bool Value);
// Steps a check cell's text to its next value: null -> false -> true ->
// null (AllowNull) or false. Text becomes "", "False" or "True".
ORVANE_UI_GRIDS_EXPORT void NextCheckValue(QString &Text, bool AllowNull);
// A light tint of A toward B, used for the other cells of the current row.
ORVANE_UI_GRIDS_EXPORT QColor BlendColors(const QColor &A, const QColor &B);

// The grid images, 9 x 9 pixels each.
enum TGridImage { giDialog, giDropDown, giMinus, giPlus };
ORVANE_UI_GRIDS_EXPORT const QList<QImage> &GridImages();
// Draws one image vertically centred in Rect, at its left or centred
// horizontally.
ORVANE_UI_GRIDS_EXPORT void DrawCellImage(QPainter &Canvas, const QRect &Rect,
                                          const QList<QImage> &ImageList, bool CenterH, int Index);

// The default dialog of dialog cells: edits Text under Caption and answers
// whether Text was changed. Empty unless the application sets it.
using TCellDialogProc = std::function<bool(QString &Text, const QString &Caption)>;
ORVANE_UI_GRIDS_EXPORT extern TCellDialogProc CellDialogProc;

// Shows an error that ended a cell edit started by the user (a refused value)
// over Sender. The application or a test may replace the display; the
// default is a modal warning box.
using TCellErrorProc = std::function<void(QWidget *Sender, const std::exception &Error)>;
ORVANE_UI_GRIDS_EXPORT extern TCellErrorProc CellErrorProc;
ORVANE_UI_GRIDS_EXPORT void ShowCellError(QWidget *Sender, const std::exception &Error);
// Runs one step of a user gesture: an error it raises is shown with
// ShowCellError instead of travelling into the event loop; EAbort stays silent.
ORVANE_UI_GRIDS_EXPORT void RunGuarded(QWidget *Sender, const std::function<void()> &Step);
