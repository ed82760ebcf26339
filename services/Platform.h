// Operating-system queries of the services: the running program's folder,
// the user's Documents folder, the current folder and the system's name.
#pragma once

#include <string>

namespace veltrana {

// Full path of the running program.
std::string ExecutablePath();
// The user's Documents folder: XDG_DOCUMENTS_DIR of the XDG user folders,
// else $HOME/Documents when it exists, else $HOME.
std::string DocumentsFolder();
// The process's current folder, without a trailing "/" (except "/").
std::string CurrentFolder();
// The operating system's name text: system name and release, then a blank.
std::string OsName();

}  // namespace veltrana
