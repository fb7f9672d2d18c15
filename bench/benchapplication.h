#pragma once

class QApplication;

// The benchmarks' application object, on the offscreen platform unless
// another is set. It is made once and left to the end of the process: Qt
// tears its devices down first, and an application destroyed after them
// crashes at exit.
QApplication *BenchApplication();
