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

// The warning line, naming image, both orders and the option to give, when a field texture of
// order (0 even, 1 odd) disagrees with what image declares or clearly shows; "" for footage
// whose order cannot be told, or that cannot be read (the render reports that itself). Studies
// the footage (once per process), so it may run on a thread of its own while the caller does
// other work, as long as nothing else studies footage meanwhile.
std::string FieldOrderMismatchWarning(const Command& command, int32_t order,
                                      const std::string& image);

}  // namespace minihost::app
