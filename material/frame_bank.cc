#include <cstring>

#include "material/material.h"

namespace tarnel {
namespace {

constexpr size_t kCifFrameBytes = kCanvasSamples;
constexpr size_t kQcifFrameBytes = kWindowSamples;

// The synthetic square: 48 x 48 samples of 200 at column 16 + 8i, row 8 + 4i in frame i.
constexpr int kSquareSize = 48;
constexpr int16_t kSquareLevel = 200;

}  // namespace

const char* sequenceName(int sequence) {
    switch (sequence) {
        case kSyntheticSequence:
            return "synthetic";
        case kCifSequence:
            return "claire";
        case kQcifSequence:
            return "basket";
        default:
            return nullptr;
    }
}

int32_t sequenceFrameRate(int sequence) {
    switch (sequence) {
        case kSyntheticSequence:
            return 25;
        case kCifSequence:
            return 15;
        case kQcifSequence:
            return 30;
        default:
            return 0;
    }
}

FrameBank::FrameBank(const ModuleData& data, Tone& tone) : data_(data), tone_(tone) {
    for (int i = 0; i < kFrameCount; ++i) {
        qcifFrames[i].create(kCanvasWidth, kCanvasHeight);
        loadQcifFrame(i);
        cifFrames[i].create(kCanvasWidth, kCanvasHeight);
        loadCifFrame(i);
        syntheticFrames[i].create(kCanvasWidth, kCanvasHeight);
        makeSyntheticFrame(i);
        workPictures[i].create(kCanvasWidth, kCanvasHeight);
        workPictures[i].fill(0);
        for (DisplayBuffer& display : displayBuffers) {
            display.frames[i].create(kCanvasWidth, kCanvasHeight);
            display.frames[i].fill(0);
        }
        frameLabels[i][0] = '\0';
        std::memset(syntheticField.vectors[i], 0, sizeof syntheticField.vectors[i]);
    }
    buildSyntheticField(syntheticField);
}

// The lookup is made for every frame; a block too short for 25 frames is refused as a whole,
// so nothing is ever read past its end.
const uint8_t* FrameBank::frameData(const char* type, const char* name, size_t frameBytes,
                                    bool& toneSounded) {
    DataBlock block{};
    if (data_.lookup(type, name, &block) && block.bytes && block.size >= frameBytes * kFrameCount)
        return block.bytes;
    // One tone per sequence, not one per frame: every frame of it fails alike.
    if (!toneSounded) tone_.sound(1000, 500);
    toneSounded = true;
    return nullptr;
}

void FrameBank::loadCifFrame(int i) {
    Picture& frame = cifFrames[i];
    const uint8_t* bytes = frameData("CIF", "claire", kCifFrameBytes, cifToneSounded_);
    if (!bytes) {
        frame.fill(0);
        return;
    }
    const uint8_t* src = bytes + i * kCifFrameBytes;
    for (int y = 0; y < kCanvasHeight; ++y, src += kCanvasWidth) {
        int16_t* row = frame.rows[y];
        for (int x = 0; x < kCanvasWidth; ++x) row[x] = src[x];
    }
}

void FrameBank::loadQcifFrame(int i) {
    Picture& frame = qcifFrames[i];
    frame.fill(0);
    const uint8_t* bytes = frameData("QCIF", "basket", kQcifFrameBytes, qcifToneSounded_);
    if (!bytes) return;
    const uint8_t* src = bytes + i * kQcifFrameBytes;
    for (int y = 0; y < kWindowHeight; ++y, src += kWindowWidth) {
        int16_t* row = frame.rows[kWindowY + y] + kWindowX;
        for (int x = 0; x < kWindowWidth; ++x) row[x] = src[x];
    }
}

void FrameBank::makeSyntheticFrame(int i) {
    Picture& frame = syntheticFrames[i];
    frame.fill(0);
    const int left = 16 + 8 * i;
    const int top = 8 + 4 * i;
    for (int y = top; y < top + kSquareSize; ++y)
        for (int x = left; x < left + kSquareSize; ++x) frame.rows[y][x] = kSquareLevel;
}

Picture* FrameBank::sourceFrames(int sequence) {
    if (imported(sequence)) return imported_[sequence - kCifSequence]->frames;
    switch (sequence) {
        case kSyntheticSequence:
            return syntheticFrames;
        case kCifSequence:
            return cifFrames;
        case kQcifSequence:
            return qcifFrames;
        default:
            return nullptr;
    }
}

const MotionField* FrameBank::motionField(int sequence) const {
    if (imported(sequence)) return &imported_[sequence - kCifSequence]->field;
    switch (sequence) {
        case kSyntheticSequence:
            return &syntheticField;
        case kCifSequence:
            return &cifField();
        case kQcifSequence:
            return &qcifField();
        default:
            return nullptr;
    }
}

DisplayBuffer* FrameBank::displayBuffer(int target) {
    return target >= 0 && target < kDisplayBufferCount ? &displayBuffers[target] : nullptr;
}

}  // namespace tarnel
