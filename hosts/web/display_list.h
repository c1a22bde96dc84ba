// A paint's display list as 32-bit words for JavaScript: a count, then one fixed-size entry
// per drawing operation, with texts and images left in wasm memory where JavaScript reads
// them. The layout is exported (tarnel_layout) and written into layout.js by the build, so the
// element never copies it by hand.
#pragma once

#include <cstdint>
#include <vector>

#include "control/control.h"
#include "platform/recording.h"

namespace tarnel {

// The words of one entry. Colours are 0xRRGGBB; text is an address and a length of 8-bit
// characters; image, buffer and frame are set for image copies only.
enum EntryWord : int32_t {
    kWordOp,
    kWordTime,  // ms since the start of the paint
    kWordColour,
    kWordLeft,
    kWordTop,
    kWordRight,
    kWordBottom,
    kWordX,
    kWordY,
    kWordText,
    kWordTextLength,
    kWordImage,  // address of 405,504 bytes B, G, R, 0
    kWordBuffer,
    kWordFrame,
    kEntryWords
};

// `list` := the count, then kEntryWords per command of `paint`. The k-th image copy is the
// k-th frame `report` says the paint presented.
void writeDisplayList(const RecordingSurface& paint, const PaintReport& report, int64_t start,
                      std::vector<int32_t>& list);

// The layout as one JSON object: entryWords, the word of each field, the number of each
// operation, and the canvas's sizes.
std::string displayListLayoutJson();

}  // namespace tarnel
