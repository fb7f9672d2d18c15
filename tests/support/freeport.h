// A loopback port for a server of a test's own.
#pragma once

// A loopback port that nothing listens on at the moment; 0 when none is found.
int FreeLoopbackPort();
