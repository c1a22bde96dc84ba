/*
 * Flattens a recorded paint into 32-bit words and describes that layout as JSON. The word and
 * operation names are indexed by the same enums that place the values, so the list and its
 * description agree only while the name tables keep enum order. Texts and images go in as
 * addresses into the recording, which must stay unchanged while the list is read.
 */
#include "hosts/web/display_list.h"

#include <string_view>

#include "json/json.h"

namespace tarnel {

namespace {

// In EntryWord order.
constexpr std::string_view kWordNames[kEntryWords] = {
    "op", "time", "colour", "left",       "top",   "right",  "bottom",
    "x",  "y",    "text",   "textLength", "image", "buffer", "frame"};

// In DrawOp order.
constexpr std::string_view kOpNames[] = {"setTextColor",   "setTextBackground", "drawText",
                                         "drawTextInRect", "fillRect",          "copyImage"};
// Catches a name missing or left over, but not two swapped, and relies on copyImage being the last
// DrawOp.
static_assert(std::size(kOpNames) == static_cast<size_t>(DrawOp::copyImage) + 1);

// Red 255, green 128, blue 0 gives 0xFF8000.
int32_t packColour(Rgb c) {
    return (c.r << 16) | (c.g << 8) | c.b;
}

int32_t address(const void* p) {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(p));
}

}  // namespace

void writeDisplayList(const RecordingSurface& paint, const PaintReport& report, int64_t start,
                      std::vector<int32_t>& list) {
    // Two commands take 1 + 2 * 14 = 29 words. Zeroing them leaves image, buffer and frame at 0
    // for operations that copy no image. Growing the list may move it, so an earlier data pointer
    // must not be kept.
    list.assign(1 + kEntryWords * paint.commands.size(), 0);
    list[0] = static_cast<int32_t>(paint.commands.size());
    int32_t* e = list.data() + 1;
    int32_t images = 0;
    for (const DrawCommand& d : paint.commands) {
        e[kWordOp] = static_cast<int32_t>(d.op);
        // The start is subtracted before narrowing, so only the paint's own duration has to fit 32
        // bits.
        e[kWordTime] = static_cast<int32_t>(d.time - start);
        e[kWordColour] = packColour(d.colour);
        e[kWordLeft] = d.rect.left;
        e[kWordTop] = d.rect.top;
        e[kWordRight] = d.rect.right;
        e[kWordBottom] = d.rect.bottom;
        e[kWordX] = d.x;
        e[kWordY] = d.y;
        e[kWordText] = address(d.text.data());
        e[kWordTextLength] = static_cast<int32_t>(d.text.size());
        if (d.op == DrawOp::copyImage) {
            e[kWordImage] = address(paint.images[d.image].data());
            e[kWordBuffer] = report.presentedBuffer;
            // Counts image copies, not commands: if the first frame is 10, the third copy is frame
            // 12 whatever was drawn between.
            e[kWordFrame] = report.frames.first + images;
            images++;
        }
        e += kEntryWords;
    }
}

std::string displayListLayoutJson() {
    JsonWriter json;
    json.beginObject();
    json.key("entryWords").number(int32_t{kEntryWords});
    json.key("words").beginObject();
    for (int32_t i = 0; i < kEntryWords; ++i) json.key(kWordNames[i]).number(i);
    json.endObject();
    json.key("ops").beginObject();
    for (size_t i = 0; i < std::size(kOpNames); ++i) json.key(kOpNames[i]).number(i);
    json.endObject();
    json.key("canvasWidth").number(kCanvasWidth);
    json.key("canvasHeight").number(kCanvasHeight);
    json.key("frameCount").number(kFrameCount);
    json.key("imageBytes").number(kImageBytes);
    json.endObject();
    return json.text();
}

}  // namespace tarnel
