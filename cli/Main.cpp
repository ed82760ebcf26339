// VeltranaCmd: the console program.
#include <csignal>
#include <string>
#include <vector>

#include "CommandError.h"
#include "Console.h"
#include "VeltranaCmd.h"

int main(int argc, char** argv) {
  // A reader of standard output that goes away (VeltranaCmd ... | head -1)
  // must not end the run before the files are written.
  std::signal(SIGPIPE, SIG_IGN);
  veltrana::ERRORSYS();
  veltrana::MAIN(std::vector<std::string>(argv + 1, argv + argc));
  return veltrana::FinalExitCode();
}
