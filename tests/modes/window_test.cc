// The small sequence lives in a window of the canvas: only the window is predicted and only
// its levels are counted. Also the Huffman estimate of a frame's samples.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <queue>

#include "mode_fixture.h"

namespace tarnel::testing {
namespace {

constexpr int16_t kQcif = 3;

bool insideWindow(int x, int y) {
    return x >= kWindowX && x < kWindowX + kWindowWidth && y >= kWindowY &&
           y < kWindowY + kWindowHeight;
}

struct OutsideCase {
    int16_t mode;
    int16_t value;  // every sample outside the window, frames 1..24
};

class OutsideWindow : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideWindow, KeepsTheCanvas) {
    const OutsideCase c = GetParam();
    const ModeResult result = runOn(sharedBank(), c.mode, kQcif, 10);
    for (int i = 0; i < kFrameCount; ++i) {
        const int16_t expected = i == 0 ? 0 : c.value;
        int wrong = 0, inside = 0;
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                const int16_t v = frameOf(result.work, i)[y * kCanvasWidth + x];
                if (insideWindow(x, y))
                    inside += v != expected;
                else
                    wrong += v != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "frame " << i;
        EXPECT_GT(inside, 0) << "frame " << i;  // the window does carry the sequence
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, OutsideWindow,
                         ::testing::Values(OutsideCase{kModeCopyMv, 0},
                                           OutsideCase{kModeDiffMv, 128},
                                           OutsideCase{kModeQuantDiff, 128},
                                           OutsideCase{kModeQuant, 0}));

TEST(WindowCount, OnlyTheWindowIsCounted) {
    auto bank = makeBank();
    for (int16_t mode : {kModePredStream, kModeStream}) {
        const ModeResult plain = runOn(*bank, mode, kQcif, 6);
        // A pattern outside the window changes the transformed canvas, never the labels.
        for (int i = 0; i < kFrameCount; ++i)
            for (int y = 0; y < kCanvasHeight; ++y)
                for (int x = 0; x < kCanvasWidth; ++x)
                    if (!insideWindow(x, y))
                        bank->sourceFrames(kQcifSequence)[i].rows[y][x] = (x * 7 + y * 3 + i) & 255;
        const ModeResult patterned = runOn(*bank, mode, kQcif, 6);
        EXPECT_EQ(plain.labels, patterned.labels) << "mode " << mode;
        EXPECT_FALSE(plain.work == patterned.work) << "mode " << mode;
        for (int i = 0; i < kFrameCount; ++i)
            bank->sourceFrames(kQcifSequence)[i].rows[100][100] ^= 1;
        EXPECT_NE(plain.labels, runOn(*bank, mode, kQcif, 6).labels) << "mode " << mode;
        bank = makeBank();
    }
}

// The cost of an optimal prefix code: the sum of all merged weights, whatever the ties.
int64_t huffmanCost(const std::map<int, int64_t>& histogram) {
    std::priority_queue<int64_t, std::vector<int64_t>, std::greater<>> heap;
    for (const auto& [value, count] : histogram) heap.push(count);
    int64_t cost = 0;
    while (heap.size() > 1) {
        const int64_t a = heap.top();
        heap.pop();
        const int64_t b = heap.top();
        heap.pop();
        cost += a + b;
        heap.push(a + b);
    }
    return cost;
}

std::map<int, int64_t> histogram(const Picture& p, bool windowOnly) {
    std::map<int, int64_t> h;
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
            if (!windowOnly || insideWindow(x, y)) ++h[p.rows[y][x]];
    return h;
}

TEST(FirstFrameBits, HuffmanCostOfTheSamples) {
    FrameBank& bank = sharedBank();
    for (int16_t sequence : {1, 2, 3}) {
        const int64_t bits =
            huffmanCost(histogram(bank.sourceFrames(sequence)[0], sequence == kQcif));
        const int64_t vectors = motionVectorBits(bank.motionField(sequence)->frame(0));
        EXPECT_EQ(runOn(bank, kModePredStream, sequence, 10).labels[0], bitsLabel(bits));
        EXPECT_EQ(runOn(bank, kModeStream, sequence, 10).labels[0], bitsLabel(bits + vectors));
    }
}

// Samples outside 0..255 do not occur in the bank's frames, but a frame holding them is still
// counted exactly.
TEST(FirstFrameBits, ValuesBeyondEightBits) {
    auto bank = makeBank();
    Picture& first = bank->sourceFrames(kSyntheticSequence)[0];
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
            first.rows[y][x] = static_cast<int16_t>((x % 5) * 300 - 700 + (y & 1));
    EXPECT_EQ(runOn(*bank, kModePredStream, 1, 10).labels[0],
              bitsLabel(huffmanCost(histogram(first, false))));
}

TEST(FirstFrameBits, OneValueCostsNothing) {
    auto bank = makeBank();
    bank->sourceFrames(kCifSequence)[0].fill(93);
    EXPECT_EQ(runOn(*bank, kModePredStream, 2, 10).labels[0], "0 bits");
}

}  // namespace
}  // namespace tarnel::testing
