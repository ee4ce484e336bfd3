// A spinner's value with its limits and step, and its text: what the spinner windows of both
// platforms hold (ui/spinner_control over the host's windows, the system's window class on
// Windows), so that both clamp, round, show and parse alike.
#pragma once

#include <optional>
#include <string>

namespace minihost::ui {

class SpinnerValue {
 public:
  // Limits that are not finite become 0, a maximum below the minimum the minimum, a step that
  // is not positive 1 (an integer spinner's step a whole number of at least 1); the value is
  // clamped to the new limits.
  void Configure(bool integer, double minimum, double maximum, double step);
  // Sets the value clamped to the limits (rounded for an integer spinner). A value that is not
  // a number leaves the spinner as it was and answers false.
  bool Take(double value);
  double Value() const { return value; }
  double Clamp(double v) const;
  bool IsInteger() const { return integer; }
  double Step() const { return step; }
  double Minimum() const { return minimum; }
  double Maximum() const { return maximum; }
  // The value rounded, and held within the int range (a float spinner's limits may lie past it).
  int IntValue() const;
  // The value as the bound edit shows it: "12"; "1.0", "0.25" (up to three decimals).
  std::string Text() const;
  // Parses what the user typed: a finite number, surrounding blanks allowed.
  static std::optional<double> Parse(const std::string& text);

 private:
  bool integer = true;
  double minimum = 0.0;
  double maximum = 0.0;
  double step = 1.0;
  double value = 0.0;
};

}  // namespace minihost::ui
