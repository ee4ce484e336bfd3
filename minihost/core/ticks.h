// Setting the host's frame rate (GetTicksPerFrame of host/ticks.h answers it).
#pragma once

namespace minihost {

constexpr int kDefaultTicksPerFrame = 160;
// Fewer ticks than this cannot hold the two fields of a frame.
constexpr int kMinimumTicksPerFrame = 2;

// Sets the ticks of one frame for the whole process. Refuses (answers false and changes
// nothing) a value below kMinimumTicksPerFrame.
bool SetTicksPerFrame(int ticks);

}  // namespace minihost
