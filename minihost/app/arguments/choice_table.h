// A named set of values for an option (even|odd|none): the one table both reads a name given on
// the command line and prints a value back by its name, so that what is accepted, what help
// lists and what the program prints cannot drift apart.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace minihost::app {

template <typename T>
class ChoiceTable {
 public:
  struct Entry {
    std::string_view name;
    T value;
  };

  ChoiceTable(std::initializer_list<Entry> names) : entries(names) {}

  // The value of name (names are exact, in lower case), or nothing.
  std::optional<T> Parse(std::string_view name) const {
    for (const Entry& entry : entries) {
      if (entry.name == name) return entry.value;
    }
    return std::nullopt;
  }

  // The first name of value, or nothing for a value that has no name.
  std::optional<std::string_view> Name(T value) const {
    for (const Entry& entry : entries) {
      if (entry.value == value) return entry.name;
    }
    return std::nullopt;
  }

  // Every name in table order, joined by separator: "even|odd|none".
  std::string List(std::string_view separator = "|") const {
    std::string list;
    for (const Entry& entry : entries) {
      if (!list.empty()) list += separator;
      list += entry.name;
    }
    return list;
  }

  const std::vector<Entry>& Entries() const { return entries; }

 private:
  std::vector<Entry> entries;
};

// The name of value, else the number itself: a setting that a stored file may hold outside the
// named ones is still shown.
template <typename T>
std::string NameOrNumber(const ChoiceTable<T>& table, T value) {
  std::optional<std::string_view> name = table.Name(value);
  return name ? std::string(*name) : std::to_string(static_cast<long long>(value));
}

}  // namespace minihost::app
