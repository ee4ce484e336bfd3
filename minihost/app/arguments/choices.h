// The named values of the program's options, each one table that parses the option and prints
// the setting back (help, the edit command's settings, the render summary).
#pragma once

#include <cstdint>

#include "minihost/app/arguments/choice_table.h"
#include "minihost/render/frame_image_writer.h"
#include "minihost/render/render_settings.h"

namespace minihost::app {

// The class of map that --map makes.
enum class MapClass { kField, kPlain };

// The texture's settings as its settings interface numbers them.
const ChoiceTable<int32_t>& FieldOrderChoices();    // even 0, odd 1: the footage's field order
const ChoiceTable<int32_t>& EndConditionChoices();  // loop 0, pingpong 1, hold 2
const ChoiceTable<int32_t>& FilterChoices();        // pyramidal 0, sat 1, none 2
const ChoiceTable<int32_t>& AlphaSourceChoices();   // image 0, rgb 2, none 3
const ChoiceTable<int32_t>& MonoOutputChoices();    // rgb 0, alpha 1

// What --field-order takes: the texture's orders, and auto (the footage's own, declared or
// detected), which the command resolves to one of them before the map gets it.
constexpr int32_t kFieldOrderAuto = -1;
const ChoiceTable<int32_t>& FieldOrderOptionChoices();  // even 0, odd 1, auto kFieldOrderAuto

const ChoiceTable<MapClass>& MapClassChoices();         // field, plain
const ChoiceTable<RenderFields>& RenderFieldsChoices();  // even, odd, none: the output's order
const ChoiceTable<OutputDepth>& DepthChoices();          // 8, 16 bits per channel

}  // namespace minihost::app
