// VeltranaCmd: the console program.
#include <string>
#include <vector>

#include "CommandError.h"
#include "Console.h"
#include "VeltranaCmd.h"

int main(int argc, char** argv) {
  veltrana::ERRORSYS();
  veltrana::MAIN(std::vector<std::string>(argv + 1, argv + argc));
  return veltrana::CurrentExitCode();
}
