/*
 * Holds the names of option values in fixed tables, one per setting, for ChoiceTable to parse,
 * list and print. Each table is a local static, built on the first call and then handed out by
 * reference for the rest of the run. Row order matters: List prints in it, and if two rows shared
 * a value, Name would answer the first.
 */
#include "minihost/app/arguments/choices.h"

namespace minihost::app {

const ChoiceTable<int32_t>& FieldOrderChoices() {
  static const ChoiceTable<int32_t> table{{"even", 0}, {"odd", 1}};
  return table;
}

const ChoiceTable<int32_t>& FieldOrderOptionChoices() {
  static const ChoiceTable<int32_t> table{{"even", 0}, {"odd", 1}, {"auto", kFieldOrderAuto}};
  return table;
}

const ChoiceTable<int32_t>& EndConditionChoices() {
  static const ChoiceTable<int32_t> table{{"loop", 0}, {"pingpong", 1}, {"hold", 2}};
  return table;
}

const ChoiceTable<int32_t>& FilterChoices() {
  static const ChoiceTable<int32_t> table{{"pyramidal", 0}, {"sat", 1}, {"none", 2}};
  return table;
}

// "rgb" parses to 2 and no name parses to 1; NameOrNumber shows a stored 1 as the number.
const ChoiceTable<int32_t>& AlphaSourceChoices() {
  // Alpha source 1 is a setting the texture keeps but never offers.
  static const ChoiceTable<int32_t> table{{"image", 0}, {"rgb", 2}, {"none", 3}};
  return table;
}

const ChoiceTable<int32_t>& MonoOutputChoices() {
  static const ChoiceTable<int32_t> table{{"rgb", 0}, {"alpha", 1}};
  return table;
}

const ChoiceTable<MapClass>& MapClassChoices() {
  static const ChoiceTable<MapClass> table{{"field", MapClass::kField},
                                           {"plain", MapClass::kPlain}};
  return table;
}

const ChoiceTable<RenderFields>& RenderFieldsChoices() {
  static const ChoiceTable<RenderFields> table{
      {"even", RenderFields::kEven}, {"odd", RenderFields::kOdd}, {"none", RenderFields::kNone}};
  return table;
}

const ChoiceTable<OutputDepth>& DepthChoices() {
  static const ChoiceTable<OutputDepth> table{{"8", OutputDepth::k8}, {"16", OutputDepth::k16}};
  return table;
}

}  // namespace minihost::app
