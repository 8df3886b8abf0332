// The main polling loop.
#pragma once

namespace kv {

struct Kivo;

// One pass of the loop, in its fixed order.
void MainLoopPass(Kivo& k);
// Passes until the program is asked to end (Q, the window closed, the
// run time over), then the end-of-program steps.
void RunMainLoop(Kivo& k);
// Restores the TNC and the port addresses and saves the backup.
void EndProgram(Kivo& k);
// An error no code expects: the diagnostic screen, a line of input, and
// the program asked to end.
void FatalError(Kivo& k, int number);

}  // namespace kv
