// The field order of a map's footage on the command line: --field-order auto, and the warning
// that the commands print when the texture's order disagrees with the footage.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "host/mtlbase.h"
#include "minihost/analysis/field_order_choice.h"
#include "minihost/app/command.h"

namespace minihost::app {

// The studies of one command: what each footage file declares and what its frames show,
// studied once, so that auto and the warning of the same command share one detection. Safe to
// use from several threads (the render studies beside its probe). A study is also kept in the
// user's cache folder (analysis/study_cache.h) and taken from there while the file is as it was.
class FootageStudies {
 public:
  // What a study is for, which decides what it reads.
  enum class Purpose {
    // Choosing the order (--field-order auto): kDefaultDetectionFrames frames spread over the
    // clip, the most evidence the user asked to be spent.
    kChoice,
    // Warning of an order given: kWarningFrames frames from the start, kept in the
    // decoded-frame cache, which are the frames a render from the start decodes first and then
    // takes from there. A study for the choice serves as well.
    kWarning,
  };
  static constexpr int kWarningFrames = 8;

  // threads: those a study reads its frames with; 0 every processor the process may use.
  explicit FootageStudies(int studyThreads = 0) : threads(studyThreads) {}

  // The study of image for purpose; null with *error when a frame cannot be read.
  const analysis::FootageFieldOrder* Study(const std::string& image, Purpose purpose,
                                           std::string* error);
  // A study of image already made, by this process or kept in the user's cache folder (one
  // for the choice, else one for the warning); null when there is none. Reads no frame.
  const analysis::FootageFieldOrder* Kept(const std::string& image);

 private:
  // The study for purpose already made here or kept in the cache folder; null when none.
  const analysis::FootageFieldOrder* Known(const std::string& image, Purpose purpose);
  analysis::FootageFieldOrder StudyAfresh(const std::string& image, Purpose purpose,
                                          std::string* error) const;

  const int threads;
  std::mutex mutex;  // held for a whole study: a second asker of the same file waits for it
  std::map<std::pair<std::string, Purpose>, std::unique_ptr<analysis::FootageFieldOrder>> studied;
};

// Sets *order (0 even, 1 odd) for --field-order auto and prints the choice and its reason as
// one line on standard output. Answers false with *error (what to give instead) when the
// footage declares no order and its frames show none clearly, or cannot be read.
bool ChooseAutoFieldOrder(FootageStudies& studies, const std::string& image,
                          std::optional<int32_t>* order, std::string* error);

// The field order the map holds (0 even, 1 odd), as it stores it; none for a map that is not
// the field texture or that cannot be stored.
std::optional<int32_t> MapFieldOrder(Texmap& map);

// The warning line, naming image, both orders and the option to give, when a field texture of
// order (0 even, 1 odd) disagrees with the order auto would take for image; "" for footage
// whose order cannot be told, or that cannot be read (the command reports that itself).
std::string FieldOrderMismatchWarning(FootageStudies& studies, const Command& command,
                                      int32_t order, const std::string& image);

// The same for a map as it stands: its own order and its footage (image, the map's file name);
// "" for maps of other kinds.
std::string MapFieldOrderWarning(FootageStudies& studies, const Command& command, Texmap& map,
                                 const char* image);

// Prints MapFieldOrderWarning, when there is one, as a line on standard error.
void PrintMapFieldOrderWarning(FootageStudies& studies, const Command& command, Texmap& map,
                               const char* image);

}  // namespace minihost::app
