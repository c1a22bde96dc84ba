// The source sequences, converted from the module data on first use.
#include <cstring>

#include "material/material.h"

namespace tarnel {
namespace {

// The synthetic square: 48 x 48 samples of 200 at column 16 + 8i, row 8 + 4i in frame i.
constexpr int kSquareSize = 48;
constexpr int16_t kSquareLevel = 200;

}  // namespace

// Where a carried sequence's frames of 8-bit samples lie on the canvas.
struct CarriedLayout {
    const char* type;
    const char* name;
    int x, y, width, height;
};

namespace {

constexpr CarriedLayout kClaire{"CIF", "claire", 0, 0, kCanvasWidth, kCanvasHeight};
constexpr CarriedLayout kBasket{"QCIF", "basket", kWindowX, kWindowY, kWindowWidth, kWindowHeight};

}  // namespace

Picture* SourceStore::frames(int sequence) {
    if (sequence < kSyntheticSequence || sequence > kQcifSequence) return nullptr;
    const int s = sequence - 1;
    if (!converted_[s]) {
        // Zeroed: basket's frames and the synthetic square are 0 outside what is drawn.
        Picture::createZeroedSet(frames_[s], kFrameCount, kCanvasWidth, kCanvasHeight);
        switch (sequence) {
            case kSyntheticSequence:
                drawSynthetic();
                break;
            case kCifSequence:
                convertCarried(s, kClaire);
                break;
            default:
                convertCarried(s, kBasket);
                break;
        }
        converted_[s] = true;
    }
    return frames_[s];
}

bool SourceStore::failed(int sequence) const {
    return sequence >= kSyntheticSequence && sequence <= kQcifSequence && failed_[sequence - 1];
}

// The lookup is made for every frame; a block too short for 25 frames is refused as a whole,
// so nothing is ever read past its end.
const uint8_t* SourceStore::frameData(const char* type, const char* name, size_t frameBytes) const {
    DataBlock block{};
    if (data_.lookup(type, name, &block) && block.bytes && block.size >= frameBytes * kFrameCount)
        return block.bytes;
    return nullptr;
}

void SourceStore::convertCarried(int s, const CarriedLayout& layout) {
    const size_t frameBytes = size_t(layout.width) * size_t(layout.height);
    for (int i = 0; i < kFrameCount; ++i) {
        const uint8_t* bytes = frameData(layout.type, layout.name, frameBytes);
        if (!bytes) {
            failed_[s] = true;
            continue;
        }
        const uint8_t* src = bytes + i * frameBytes;
        for (int y = 0; y < layout.height; ++y, src += layout.width) {
            int16_t* row = frames_[s][i].rows[layout.y + y] + layout.x;
            for (int x = 0; x < layout.width; ++x) row[x] = src[x];
        }
    }
}

void SourceStore::drawSynthetic() {
    for (int i = 0; i < kFrameCount; ++i) {
        Picture& frame = frames_[kSyntheticSequence - 1][i];
        const int left = 16 + 8 * i;
        const int top = 8 + 4 * i;
        for (int y = top; y < top + kSquareSize; ++y)
            for (int x = left; x < left + kSquareSize; ++x) frame.rows[y][x] = kSquareLevel;
    }
}

SourceStore& carriedSources() {
    static SourceStore store(carriedData());
    return store;
}

}  // namespace tarnel
