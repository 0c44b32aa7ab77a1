// Back to the brand step for a new order, or the end of the program.
#pragma once

#include "window/controls.h"

namespace shoeshop::order {

void cmdReorder_Click(Controls &c);
void cmdClear_Click(Controls &c);
void cmdExit_Click(Controls &c);

// Ends the process at once: no handler of the program runs afterwards, not even a tick that is
// already due. Closing the window ends the program this way too.
void endProgram();

using ProgramEnd = void (*)();
// Lets a test watch the end without ending itself; returns the end it replaces. The program
// never calls it.
ProgramEnd replaceProgramEndForTesting(ProgramEnd end);

} // namespace shoeshop::order
