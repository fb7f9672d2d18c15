// Room on the heap for a large document, backed by huge pages. Reading a
// schema of thousands of tables makes hundreds of thousands of small heap
// blocks (the objects' private data, strings, hash nodes); each new 4 KB page
// they touch costs the process a page fault, which on a virtual machine is the
// larger part of reading the file. The program calls this once at start.
#pragma once

#include "rtl/export.h"

class TBackingThread;

// Leaves a free stretch of some tens of megabytes at the top of the heap,
// advised for huge pages, so that blocks made there first touch memory one
// 2 MB page at a time. Pages are only backed as they are touched. Does nothing
// where the C library's heap is not the one this knows how to prepare.
ORVANE_RTL_EXPORT void ReserveHeapInHugePages();

// Once the reserve is nearly used up, or the heap has grown past it, lays
// out another one the same way at the top of the heap; otherwise, before the
// program has asked for a reserve, and on any other thread than the one that
// asked, does nothing. Cheap enough to
// call each time a document takes a new block of memory for its objects, so
// that a document larger than one reserve goes on touching huge pages instead
// of a small page at a time.
ORVANE_RTL_EXPORT void KeepHeapReserve();

// Whether the blocks this thread takes come from a heap with a reserve.
ORVANE_RTL_EXPORT bool HeapReserveHere();

// Hands the thread the free stretch of the reserve ahead of the heap's use,
// and after that, each time the item pool takes a block, where the heap has
// reached, and each reserve laid out next; null ends it. Only on the thread
// that asked for the reserve.
ORVANE_RTL_EXPORT void BackHeapReserveWith(TBackingThread *Thread);

// Backs the huge page at Page if it lies in the stretch of the last reserve,
// never while a reserve is laid out; false where the system cannot.
ORVANE_RTL_EXPORT bool BackHeapReservePage(const char *Page);
