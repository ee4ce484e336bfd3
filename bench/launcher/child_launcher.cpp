// kestrum-bench-launcher RESULT PROGRAM [ARGUMENT...]: runs PROGRAM (a full path) as its child,
// waits for it and writes one line to the file RESULT: the exit status (-1 unless it ended
// normally), the wall time in seconds, the peak resident size in KiB and the minor page faults.
//
// The benchmark starts every measured program through this small process because Linux counts
// into a program's peak resident size the peak of the process image it replaced: a program
// started straight from the benchmark would be charged with the benchmark's own peak (its
// decoded frames, its data sets). Forked from this launcher, it starts from a megabyte or two.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kestrum-bench-launcher RESULT PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  if (child < 0) {
    std::perror("kestrum-bench-launcher: fork");
    return 2;
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("kestrum-bench-launcher: wait4");
    return 2;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::FILE* result = std::fopen(argv[1], "w");
  if (result == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  // Linux reports the peak resident size in kibibytes.
  std::fprintf(result, "%d %.6f %ld %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, seconds,
               usage.ru_maxrss, usage.ru_minflt);
  return std::fclose(result) == 0 ? 0 : 2;
}
