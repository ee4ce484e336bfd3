/*
 * Converts between rate text, reduced fractions and ticks per frame. Parsed numbers pass through
 * ReducedFrameRate, which enforces positive terms that fit 32 bits, while the named rates are
 * stored already reduced. Going to ticks and back loses the 1001 denominator: 30000/1001 gives 160
 * ticks, and 160 ticks gives 30/1.
 */
#include "minihost/core/frame_rate.h"

#include <charconv>
#include <numeric>
#include <string_view>
#include <system_error>


namespace minihost {
namespace {

constexpr int64_t kTicksPerSecond = 4800;

struct NamedRate {
  const char* name;
  FrameRate rate;
};

// The rates video is made at, by the names users give them.
constexpr NamedRate kNamedRates[] = {
    {"23.976", {24000, 1001}}, {"23.98", {24000, 1001}}, {"24", {24, 1}},
    {"25", {25, 1}},           {"29.97", {30000, 1001}}, {"30", {30, 1}},
    {"48", {48, 1}},           {"50", {50, 1}},          {"59.94", {60000, 1001}},
    {"60", {60, 1}},
};

std::optional<int64_t> WholeNumber(std::string_view text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, failure] = std::from_chars(text.data(), end, value);
  // The whole text must be digits, with an optional leading minus: "25x" stops early and is
  // refused, as is a value too large for 64 bits.
  if (text.empty() || failure != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<FrameRate> ReducedFrameRate(int64_t num, int64_t den) {
  if (num <= 0 || den <= 0) return std::nullopt;
  const int64_t divisor = std::gcd(num, den);
  num /= divisor;
  den /= divisor;
  // Checked after reducing, so large terms with a common divisor can still pass.
  if (num > INT32_MAX || den > INT32_MAX) return std::nullopt;
  return FrameRate{static_cast<int32_t>(num), static_cast<int32_t>(den)};
}

std::optional<FrameRate> ParseFrameRate(const std::string& text) {
  for (const NamedRate& named : kNamedRates) {
    // Names go first because WholeNumber refuses a decimal point.
    if (text == named.name) return named.rate;
  }
  const size_t slash = text.find('/');
  if (slash == std::string::npos) {
    std::optional<int64_t> whole = WholeNumber(text);
    return whole ? ReducedFrameRate(*whole, 1) : std::nullopt;
  }
  std::optional<int64_t> num = WholeNumber(std::string_view(text).substr(0, slash));
  std::optional<int64_t> den = WholeNumber(std::string_view(text).substr(slash + 1));
  if (!num || !den) return std::nullopt;
  return ReducedFrameRate(*num, *den);
}

std::optional<int> TicksPerFrameOfRate(const FrameRate& rate) {
  if (rate.num <= 0 || rate.den <= 0) return std::nullopt;
  int64_t num = rate.num;
  int64_t den = rate.den;
  // N * 1000 / 1001 runs at the ticks of N.
  if (den == 1001 && num % 1000 == 0) {
    // 24000/1001 becomes 24/1 and so gives 200 ticks.
    num /= 1000;
    den = 1;
  }
  const int64_t ticks = kTicksPerSecond * den;
  // A rate of 7/1 gives nothing, since 4800 leaves a remainder of 5.
  if (ticks % num != 0) return std::nullopt;
  const int64_t perFrame = ticks / num;
  if (perFrame > INT32_MAX) return std::nullopt;
  return static_cast<int>(perFrame);
}

FrameRate FrameRateOfTicks(int ticksPerFrame) {
  // Zero or negative ticks count as 1, which gives 4800/1.
  return ReducedFrameRate(kTicksPerSecond, ticksPerFrame > 0 ? ticksPerFrame : 1)
      .value_or(FrameRate{});
}

std::string FrameRateText(const FrameRate& rate) {
  if (rate.den == 1) return std::to_string(rate.num);
  return std::to_string(rate.num) + "/" + std::to_string(rate.den);
}

}  // namespace minihost
