// The names of the temporary files outputs are written under, and the removal of those left by
// processes that ended without removing them (a kill -9, a crash, a lost node).
//
// A name is ".mh-HOST-NS-PID-RANDOM.tmp": the host it was made on, the process-id namespace
// and the process id of its maker, and 96 random bits. Two processes never pick the same name,
// whether or not they share a process id (one per container, farm nodes sharing a folder), and
// a name tells this host and namespace whether its maker is still running.
#pragma once

#include <string>

namespace minihost {

// A new temporary name of this process.
std::string NewTemporaryName();

// The start of every temporary name the process pid of this host and namespace makes:
// ".mh-HOST-NS-PID-".
std::string TemporaryNamePrefix(long pid);

// Removes the temporary files in the folder open as folderFd whose maker was a process of this
// host and namespace that no longer runs. Files of other hosts and namespaces, of processes
// still running, and anything else in the folder are left alone.
void RemoveStaleTemporaries(int folderFd);

}  // namespace minihost
