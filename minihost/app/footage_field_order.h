// The field order of a map's footage on the command line: --field-order auto, and the warning
// that render prints when the texture's order disagrees with the footage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/mtlbase.h"
#include "minihost/analysis/field_order_choice.h"
#include "minihost/app/command.h"

namespace minihost::app {

// The threads a study of footage reads its frames with (render sets its --threads; by default
// every processor the process may use).
void SetFootageStudyThreads(int threads);

// What image declares and what its frames show, studied once per process: auto and the
// warning of the same command share one detection. Null with *error when a frame cannot be read.
const analysis::FootageFieldOrder* StudyFootageOnce(const std::string& image, std::string* error);

// Sets *order (0 even, 1 odd) for --field-order auto and prints the choice and its reason as
// one line on standard output. Answers false with *error (what to give instead) when the
// footage declares no order and its frames show none clearly, or cannot be read.
bool ChooseAutoFieldOrder(const std::string& image, std::optional<int32_t>* order,
                          std::string* error);

// The field order the map holds (0 even, 1 odd), as it stores it; none for a map that is not
// the field texture or that cannot be stored.
std::optional<int32_t> MapFieldOrder(Texmap& map);

// Prints one warning line on standard error, naming image, both orders and the option to
// give, when the field texture's order disagrees with what image declares or clearly shows.
// Nothing is printed for other maps, for footage whose order cannot be told, or when the
// footage cannot be read (the render reports that itself).
void WarnOfFieldOrderMismatch(const Command& command, Texmap& map, const std::string& image);

}  // namespace minihost::app
