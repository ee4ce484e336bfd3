/*
 * Keeps a number within limits and turns it to and from text; configuring and taking a new value
 * both go through one clamp, so the stored value follows the current limits and integer mode.
 */
#include "minihost/ui/spinner_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace minihost::ui {
namespace {

// Decimals a float spinner shows: enough for steps down to a thousandth.
constexpr int kFloatDecimals = 3;

}  // namespace

void SpinnerValue::Configure(bool isInteger, double lowest, double highest, double stepSize) {
  integer = isInteger;
  minimum = std::isfinite(lowest) ? lowest : 0.0;
  maximum = std::isfinite(highest) ? highest : 0.0;
  // Runs after limits that are not finite have been replaced: a lowest of 5 with an infinite
  // highest gives a maximum of 0, which is raised to 5 here.
  if (maximum < minimum) maximum = minimum;
  step = std::isfinite(stepSize) && stepSize > 0.0 ? stepSize : 1.0;
  if (integer) step = std::max(1.0, std::round(step));
  value = Clamp(value);
}

bool SpinnerValue::Take(double v) {
  // Needed before the clamp: std::fmax ignores a NaN operand, so Clamp would turn it into the
  // minimum.
  if (std::isnan(v)) return false;
  value = Clamp(v);
  return true;
}

double SpinnerValue::Clamp(double v) const {
  double clamped = std::fmin(std::fmax(v, minimum), maximum);
  return integer ? std::round(clamped) : clamped;
}

int SpinnerValue::IntValue() const {
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  // Held in range before the cast, as converting a double beyond int is undefined behaviour: 3e9
  // gives 2147483647.
  return static_cast<int>(std::fmin(std::fmax(std::round(value), kLow), kHigh));
}

std::string SpinnerValue::Text() const {
  char buffer[64];
  if (integer) {
    std::snprintf(buffer, sizeof buffer, "%d", IntValue());
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", kFloatDecimals, value);
  std::string text = buffer;
  // Trailing zeros go, but one decimal stays: "1.0", "0.25".
  while (text.size() > 1 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  return text;
}

std::optional<double> SpinnerValue::Parse(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // strtod skips leading blanks itself. It also accepts "inf" and turns "1e999" into infinity,
  // which the finite test refuses.
  if (end == begin || !std::isfinite(v)) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return std::nullopt;
  return v;
}

}  // namespace minihost::ui
