// Record types and constants of enhanced metafiles that TEmfDevice writes.
#pragma once

#include <QtGlobal>

// Holds the numbers the metafile format fixes for record types, modes, styles and stock objects,
// which the paint engine writes out unchanged.
enum TEmfRecordType : quint32 {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
};

constexpr quint32 EmfSignature = 0x464D4520; // " EMF"
constexpr quint32 EmfVersion = 0x10000;
// begin reserves this many bytes and end overwrites them, so it must equal the length of the
// header record built there.
constexpr quint32 EmfHeaderSize = 108;

// The high bit marks a stock object, which keeps it apart from the small handle indexes of created
// ones.
constexpr quint32 NULL_BRUSH = 0x80000005;
constexpr quint32 NULL_PEN = 0x80000008;
constexpr quint32 PS_SOLID = 0;
constexpr quint32 PS_DASH = 1;
constexpr quint32 PS_DOT = 2;
constexpr quint32 PS_DASHDOT = 3;
constexpr quint32 PS_DASHDOTDOT = 4;
constexpr quint32 BS_SOLID = 0;
constexpr quint32 TRANSPARENT_BK = 1;
constexpr quint32 ALTERNATE = 1;
constexpr quint32 WINDING = 2;
constexpr quint32 TA_BASELINE = 24;
constexpr quint32 GM_COMPATIBLE = 1;
constexpr quint32 SRCCOPY = 0x00CC0020;
constexpr quint32 DIB_RGB_COLORS = 0;
