// One conversion of the windowed program, from the main window's panes and
// file boxes to the engine and back, and the swap of input and output.
#pragma once

#include "MainWindow.h"
#include "Sys.h"

namespace veltrana {

// A conversion when wMain.running is false; a request to stop the running
// conversion when it is true.
void CONVERTSTART(MainWindow& wMain, Sys& oSys);

// Swaps the input and output choices, file names and box contents.
void CONVERTCYCLE(MainWindow& wMain);

}  // namespace veltrana
