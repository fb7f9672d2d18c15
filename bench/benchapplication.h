#pragma once

class QApplication;

// The benchmarks' application object, on the offscreen platform unless
// another is set. It is made once and left to the end of the process: Qt
// tears its devices down first, and an application destroyed after them
// crashes at exit.
QApplication *BenchApplication();
// The same with the application object Make builds over the arguments (the
// program's own, say); the first call of either makes it.
QApplication *BenchApplication(QApplication *(*Make)(int &Argc, char **Argv));
