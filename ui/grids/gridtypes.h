// Types shared by the grid view, its in-place editor and the views built on
// it: show options, cell edit types and states, the cell edit information and
// the smaller enumerations of columns and rows.
#pragma once

#include "rtl/objects/controltypes.h"

#include <QFlags>
#include <QStringList>

enum TDovListViewShowOption : quint16 {
    soVerticalGrid = 0x0001,
    soHorizontalGrid = 0x0002,
    soCaption = 0x0004,
    soHeader = 0x0008,
    soMarker = 0x0010,
    soRowSelect = 0x0020,
    soAlwaysShowEditor = 0x0040,
    soTextAutoSelect = 0x0080,
    soAutoWidth = 0x0100,
    soMultiSort = 0x0200,
    soDropDownMenu = 0x0400,
    soTabs = 0x0800,
    soRowMoved = 0x1000,
    soColMoved = 0x2000,
    soNoHideScrollBar = 0x4000,
    soColSizing = 0x8000,
};
Q_DECLARE_FLAGS(TDovListViewShowOptions, TDovListViewShowOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDovListViewShowOptions)

// The options a new grid starts with (mask 0x816B).
inline constexpr TDovListViewShowOptions DefaultShowOptions =
    TDovListViewShowOptions(soVerticalGrid | soHorizontalGrid | soHeader | soRowSelect |
                            soAlwaysShowEditor | soAutoWidth | soColSizing);

// How a cell is edited. The order matters: above etCheck a cell is edited in
// place, from etValueList on it has a button.
enum TDovEditType {
    etNone,
    etCheck,
    etValue,
    etValueList,
    etValueListOnly,
    etDialog,
    etDialogOnly
};

enum TDovCellState : quint8 { csReadOnly = 0x01, csDisabled = 0x02, csEmpty = 0x04 };
Q_DECLARE_FLAGS(TDovCellStates, TDovCellState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDovCellStates)

enum TItemSortOption { isoNone, isoAsc, isoDesc };
enum TColumnSizingOption { csoNone, csoAutoWidth, csoFixed };
enum TNumberedRow { nrNone, nrAscending, nrDescending };
enum TAutoAddRow { arNone, arFirst, arAlways };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// What GetCellEditInfo tells about a cell. Callers start from a cleared
// record; ValueList is filled only when the caller passes a list.
struct TCellEditInfo
{
    TDovEditType EditType = etNone;
    qint64 Min = 0;
    qint64 Max = 0;
    QStringList *ValueList = nullptr;
    bool Nullable = false;
};

// Where a point of the grid lies, and what the mouse is doing; the mouse
// state uses the first seven values.
enum TGridZone {
    gzIdle,
    gzCaption,
    gzHeader,
    gzHeaderBorder,
    gzSizing,
    gzColDrag,
    gzRowDrag,
    gzCells,
    gzMarker
};
