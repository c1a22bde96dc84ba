// Importing a clip into a slot of the control: reading luma frames from a file, taking 25 of
// them at the slot's rate from a start time, and scaling each to cover the slot.
//
// The `.y4m` and raw `.yuv` readers and the scaler are our own and built for every host, so a
// `.y4m` gives the same frames natively and in the module. Every other format is decoded by
// FFmpeg's libraries (native hosts only; see decodeVideo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "material/material.h"
#include "material/sizes.h"
#include "motion/motion.h"

namespace tarnel {

// Sides above this are refused as absurd, whatever the format says.
inline constexpr int kMaxImportSide = 8192;

// The two slots a clip can replace: 2 (CIF, 352 x 288 at 15 fps, instead of "claire") and 3
// (QCIF, 176 x 144 at 30 fps, instead of "basket", shown in its window).
struct ImportSlot {
    int number;
    int width;
    int height;
    int rate;  // frames per second
};
inline constexpr ImportSlot kCifSlot{2, kCanvasWidth, kCanvasHeight, 15};
inline constexpr ImportSlot kQcifSlot{3, kWindowWidth, kWindowHeight, 30};

// The slot of number 2 or 3, nullptr for any other number.
const ImportSlot* importSlot(int number);

struct FrameRate {
    int64_t num;  // frames per `den` seconds; both positive
    int64_t den;
};

// Luma planes of a clip at its own size, width x height bytes each, rows without gaps; the
// pointers refer into the bytes the reader was given.
struct LumaClip {
    int width = 0;
    int height = 0;
    FrameRate rate{0, 1};
    bool fullRange = false;  // luma 0 ... 255 (y4m XCOLORRANGE=FULL) rather than 16 ... 235
    std::vector<const uint8_t*> frames;
};

// A whole `.y4m` file: 8-bit samples in any chroma layout (420jpeg, 420paldv, 420mpeg2, 420,
// 422, 444, 444alpha, 411, mono), W, H and F required, every frame complete; the extension
// XCOLORRANGE=FULL marks full-range luma. On failure `error` names the problem.
bool readY4m(std::span<const uint8_t> bytes, LumaClip& clip, std::string& error);

// A whole raw file of 8-bit 4:2:0 planar frames (Y, then U and V of (W+1)/2 x (H+1)/2).
bool readRawYuv(std::span<const uint8_t> bytes, int width, int height, FrameRate rate,
                LumaClip& clip, std::string& error);

// The index of each of the 25 source frames shown at start + k / slot.rate seconds
// (k = 0 ... 24): the frame whose interval [n, n + 1) / rate holds that time. False, with
// `error`, for a negative start or a clip that ends before the last of those times.
bool pickFrames(int frameCount, FrameRate rate, double start, const ImportSlot& slot,
                int (&indices)[kFrameCount], std::string& error);

// Scales a width x height plane to cover outWidth x outHeight: aspect kept, the overflow
// cropped equally on both sides, by a separable cubic filter widened when shrinking so it
// averages the area each output sample covers. Fixed-point, so every build gives the same
// bytes; a plane already at the output size is copied unchanged.
void coverScale(const uint8_t* samples, int width, int height, ptrdiff_t stride, uint8_t* out,
                int outWidth, int outHeight);

// The 25 frames an import uses: slot.width x slot.height bytes each, frame 0 first.
struct SlotFrames {
    const ImportSlot* slot = nullptr;
    std::vector<uint8_t> samples;

    const uint8_t* frame(int i) const {
        return samples.data() + static_cast<size_t>(i) * slot->width * slot->height;
    }
};

// Called after each frame made ready (done of total); returning false cancels.
using ImportProgress = std::function<bool(int done, int total)>;

// BT.601 studio-range luma of R, G, B, A pixels (rows without gaps), as a decoder's luma
// plane would hold it: Y = 16 + (66 R + 129 G + 25 B + 128) / 256, rounded down (16 ... 235).
void lumaFromRgba(const uint8_t* rgba, int width, int height, uint8_t* luma);

// Full-range luma (0 ... 255, as JPEG pictures and many cameras store it) mapped in place to
// the studio range 16 ... 235 of the carried sequences: 16 + round(219 v / 255).
void studioFromFullRange(uint8_t* luma, size_t count);

// Picks and scales the slot's 25 frames out of a clip read by readY4m or readRawYuv, in the
// studio range whatever the clip's.
bool slotFramesFromClip(const LumaClip& clip, const ImportSlot& slot, double start,
                        SlotFrames& frames, std::string& error,
                        const ImportProgress& progress = {});

// Decodes the slot's 25 frames from any file FFmpeg's libraries read, scaled by libswscale,
// in the studio range whatever the video's pixel format and range (full-range YUV, gray and
// RGB are mapped to it; 8-bit studio-range luma is taken as it is) and upright as players
// show it (a stream's rotation is applied in quarter turns). Native builds only (the
// tarnel_import_video library). The decoder is the module tarnel-video.so in the running
// program's folder, loaded on the first call; without it every call fails, saying so.
bool decodeVideo(const std::string& path, const ImportSlot& slot, double start, SlotFrames& frames,
                 std::string& error, const ImportProgress& progress = {});

// What the search of an import found and cost, over frames 1 ... 24.
struct FieldReport {
    SearchMethod method = SearchMethod::full;
    SearchWork work;
    uint64_t sadWithZero = 0;     // total SAD with (0, 0) everywhere
    uint64_t sadWithVectors = 0;  // total SAD with the field's vectors

    double gainPercent() const {
        return sadWithZero ? 100.0 * (1.0 - static_cast<double>(sadWithVectors) / sadWithZero)
                           : 0.0;
    }
};

// The field of the slot's frames by the carried fields' rules: slot 2 in 8x8 blocks over the
// canvas with components -16 ... 15, slot 3 in 4x4 blocks over the window with -8 ... 7; every
// reference inside the frame; frame 0 zero. `progress` is told after each of the 24 frames
// searched; returning false cancels (false, field unspecified).
bool searchSlotField(const SlotFrames& frames, SearchMethod method, MotionField& field,
                     FieldReport& report, const ImportProgress& progress = {});

// The same one frame at a time, for hosts that report progress between frames: frame f
// (1 ... 24) of the field; then measureSlotField over the whole field fills the report's sums.
SearchWork searchSlotFrame(const SlotFrames& frames, SearchMethod method, int f,
                           MotionField& field);
void measureSlotField(const SlotFrames& frames, const MotionField& field, FieldReport& report);

// The frames as a `.y4m` at the slot's size and rate (4:2:0 with neutral chroma, so any
// player shows them as they are imported); reading it back gives the same frames.
std::vector<uint8_t> writeY4m(const SlotFrames& frames);

// A field in the carried fields' format: 25 x 36 x 44 x (dx, dy), int32 little-endian.
std::vector<uint8_t> writeField(const MotionField& field);

}  // namespace tarnel
