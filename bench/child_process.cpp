/*
 * Starts a program through the launcher and waits for it, then takes the figures from a small
 * result file that the launcher leaves beside the log. RunChild fills its answer only when every
 * step worked, so a caller needs to test just the status. LastLine then gives callers the
 * program's final message for their error texts.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

extern char **environ;

namespace bench {

ChildRun RunChild(const std::vector<std::string> &arguments,
                  const std::string &logFile, const cpu_set_t *processors) {
  ChildRun run;
  // The launcher runs the program as its own child and writes its figures here.
  const std::string resultFile = logFile + ".run";
  // Figures left by an earlier run with the same log must not pass for this one's.
  std::remove(resultFile.c_str());
  std::vector<std::string> launched{KESTRUM_BENCH_LAUNCHER, resultFile};
  launched.insert(launched.end(), arguments.begin(), arguments.end());
  // The pointers reach into the strings of launched, which must stay unchanged until the spawn.
  std::vector<char *> argv;
  for (const std::string &argument : launched)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Actions run in the order added, so standard output is already the log when standard error is
  // joined to it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                   O_RDONLY, 0);
  // A spawned child takes the spawning thread's processors: this thread's are
  // set for the spawn and given back after it.
  cpu_set_t own;
  const bool pinned = processors != nullptr &&
                      sched_getaffinity(0, sizeof own, &own) == 0 &&
                      sched_setaffinity(0, sizeof *processors, processors) == 0;
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  if (pinned)
    sched_setaffinity(0, sizeof own, &own);
  posix_spawn_file_actions_destroy(&actions);
  // A child that ran without the requested processors is still waited for, so that no zombie
  // stays, but its figures are dropped.
  if (spawned != 0 || (processors != nullptr && !pinned)) {
    if (spawned == 0)
      waitpid(child, nullptr, 0);
    return run;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return run;
  std::ifstream result(resultFile);
  // Read into a second object, so that a short or missing result file leaves run at status -1.
  ChildRun measured;
  if (result >> measured.status >> measured.seconds >> measured.peakKiB >>
      measured.minorFaults)
    run = measured;
  return run;
}

std::string LastLine(const std::string &file) {
  std::ifstream in(file);
  std::string line;
  std::string last;
  while (std::getline(in, line)) {
    if (!line.empty())
      last = line;
  }
  return last;
}

} // namespace bench
