// Room on the heap for a large document, backed by huge pages. Reading a
// schema of thousands of tables makes hundreds of thousands of small heap
// blocks (the objects' private data, strings, hash nodes); each new 4 KB page
// they touch costs the process a page fault, which on a virtual machine is the
// larger part of reading the file. The program calls this once at start.
#pragma once

#include "rtl/export.h"

// Leaves a free stretch of some tens of megabytes at the top of the heap,
// advised for huge pages, so that blocks made there first touch memory one
// 2 MB page at a time. Pages are only backed as they are touched. Does nothing
// where the C library's heap is not the one this knows how to prepare.
ORVANE_RTL_EXPORT void ReserveHeapInHugePages();
