// Makes the file system seem to offer no unnamed temporary files to this
// process and its children: every openat() that asks for one fails with
// EOPNOTSUPP, as it does where the file system has none, so that the file
// writer takes its fallback, a hidden named file. For a child process (the
// filter cannot be taken off again), which StartChild starts.
#pragma once

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace veltrana::test_files {

// Installs the seccomp filter; false when it could not be installed.
inline bool RefuseUnnamedFiles() {
  constexpr uint32_t kUnnamedFlag = O_TMPFILE & ~O_DIRECTORY;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedFlag, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Starts a child process without core files, where the file system seems to
// offer no unnamed files when `refuseUnnamedFiles` says so (it exits with
// 126 when the filter cannot be installed), and runs `inChild` there, which
// ends the process. Gives the child's process id.
template <class InChild>
pid_t StartChild(bool refuseUnnamedFiles, InChild inChild) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (refuseUnnamedFiles && !RefuseUnnamedFiles()) _exit(126);
    inChild();
    _exit(127);
  }
  return child;
}

// The wait status of the child once it has ended.
inline int WaitFor(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

}  // namespace veltrana::test_files
