// The files a command reads and the files it writes, told apart before anything is written: an
// output under the name of an input (the map's movie, its list or a frame of it, the scene)
// would replace what the command is still reading, and two outputs under one name would
// replace each other.
#pragma once

#include <memory>
#include <string>

namespace minihost {

// Files are added in turn: the inputs, then each output, which is checked against every input
// and every output kept before it. One output is the same file as another when they are one
// file on the disk (one inode, whatever the names) or one path once resolved.
class OutputCollisions {
 public:
  OutputCollisions();
  ~OutputCollisions();
  OutputCollisions(const OutputCollisions&) = delete;
  OutputCollisions& operator=(const OutputCollisions&) = delete;

  // role says what the file is to the command: "the map's image", "the saved scene".
  void AddInput(const std::string& role, const std::string& path);
  // Empty when path is none of the files added; otherwise the one line that refuses it:
  // "cannot write PATH: it is ROLE (PATH), which this command reads; choose another name".
  // keep adds it for the outputs that follow; the many frame files of a range, which cannot be
  // one another, are checked without being kept.
  std::string CheckOutput(const std::string& role, const std::string& path, bool keep);

 private:
  struct State;
  std::unique_ptr<State> state;
};

}  // namespace minihost
