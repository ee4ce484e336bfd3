// The kinds of value an option takes: how help writes it (WxH, N, even|odd|none), what a value
// must be (the text of the error for a wrong one), how it is read, and how a default is printed.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "minihost/app/arguments/choice_table.h"
#include "minihost/app/arguments/value_parsers.h"
#include "minihost/core/frame_rate.h"

namespace minihost::app {

template <typename T>
struct ValueKind {
  std::string metavar;      // the value's form in help and usage: WxH
  std::string description;  // what a value must be: "--size takes DESCRIPTION, not '...'"
  std::function<std::optional<T>(const std::string&)> parse;
  // The text of a value, for help's defaults; empty when a default is only said in words.
  std::function<std::string(const T&)> print;
};

// Any text: a file, a folder, a pattern.
ValueKind<std::string> TextValue(std::string metavar, std::string description);
ValueKind<ImageSize> ImageSizeValue();
ValueKind<RenderQuad> QuadValue(std::string metavar = "X0,Y0,X1,Y1");
ValueKind<FrameRange> FrameRangeValue();
// A frame rate by name (25, 29.97), a whole number or N/D, at which a frame has a whole number
// of ticks (4800 a second), at least kMinimumTicksPerFrame.
ValueKind<FrameRate> FrameRateValue();

// A whole number from minimum to maximum.
template <typename T>
ValueKind<T> WholeNumberValue(std::string metavar, T minimum = std::numeric_limits<T>::lowest(),
                              T maximum = std::numeric_limits<T>::max()) {
  std::string description = "a whole number";
  if (maximum != std::numeric_limits<T>::max()) {
    description += " from " + std::to_string(minimum) + " to " + std::to_string(maximum);
  } else if (minimum != std::numeric_limits<T>::lowest()) {
    description += " of at least " + std::to_string(minimum);
  }
  return {std::move(metavar), description,
          [minimum, maximum](const std::string& text) -> std::optional<T> {
            std::optional<T> value = ParseWholeNumber<T>(text);
            if (!value || *value < minimum || *value > maximum) return std::nullopt;
            return value;
          },
          [](const T& value) { return std::to_string(value); }};
}

// A finite number that T holds (a double too large for a float is refused, not made infinite).
template <typename T>
ValueKind<T> FiniteNumberValue(std::string metavar) {
  return {std::move(metavar), "a finite number",
          [](const std::string& text) -> std::optional<T> {
            std::optional<double> value = ParseFiniteNumber(text);
            if (!value || std::fabs(*value) > std::numeric_limits<T>::max()) return std::nullopt;
            return static_cast<T>(*value);
          },
          [](const T& value) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
            return std::string(text);
          }};
}

// One of the table's names; help writes the value as the list of names.
template <typename T>
ValueKind<T> ChoiceValue(const ChoiceTable<T>& table) {
  std::string list = table.List();
  return {list, list, [&table](const std::string& text) { return table.Parse(text); },
          [&table](const T& value) { return NameOrNumber(table, value); }};
}

}  // namespace minihost::app
