// The one entry of tarnel-video.so, the module that decodes with FFmpeg's libraries. Hosts do
// not call it: decodeVideo loads the module on first use and calls it.
#pragma once

#include <string>

#include "import/import.h"

namespace tarnel {

inline constexpr char kVideoModuleFile[] = "tarnel-video.so";
inline constexpr char kVideoEntryName[] = "tarnelDecodeVideo";

}  // namespace tarnel

// decodeVideo's work. Unmangled so the loader finds it by name; it passes C++ objects, which
// holds because the module is built with the program, by the same compiler.
extern "C" __attribute__((visibility("default"))) bool tarnelDecodeVideo(
    const std::string& path, const tarnel::ImportSlot& slot, double start,
    tarnel::SlotFrames& frames, std::string& error, const tarnel::ImportProgress& progress);
