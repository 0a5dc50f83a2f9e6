// Ctrl-C at kestrix-run's prompt: it cancels the line being typed, or the
// statement running (the plug-in stops a solve and hands the interrupt on),
// and the prompt goes on with every model kept.
#pragma once

namespace kestrix_run {

// From now on SIGINT only sets a flag, and interrupts a wait for input.
void catch_interrupts();
// Whether an interrupt came since the last ask.
bool take_interrupt();
// Waits until standard input has a line (or its end) to read; false when an
// interrupt came first, however close to the wait it came.
bool wait_for_input();

}  // namespace kestrix_run
