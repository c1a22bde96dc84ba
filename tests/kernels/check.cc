// The checking harness of the kernel tables and the layers' routes: every family, every slot
// this build and processor fill, against the family's reference entry on random and extreme
// input, bit for bit; every route's fast table against its reference the same way.
//
//   check_kernels            check every filled slot and route; exit 1 on a difference
//   check_kernels --bench    also time each slot and route against its reference
//
// It also checks the choice: kernels() and every route hold the reference under
// TARNEL_REFERENCE=1, and otherwise each family's last filled slot and each route's fast table.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernels/inter_quantizer.h"
#include "kernels/kernels.h"
#include "kernels/route.h"
#include "material/sizes.h"
#include "modes/routes.h"
#include "stats/routes.h"
#include "stats/vlc_entry.h"
#include "tests/stats/stats_test_util.h"
#include "tests/support/pictures.h"

namespace tarnel {
namespace {

// The first difference found, or empty.
struct Failure {
    // Names the call and the input that differed. A check that returns {} leaves it empty, which
    // converts to false and counts as a pass.
    std::string what;
    explicit operator bool() const { return !what.empty(); }
};

// Reports the first index at which the vectors part. std::mismatch gets no end for actual, so
// actual must be at least as long as expected; callers size both alike.
template <class T>
Failure differs(const std::vector<T>& expected, const std::vector<T>& actual,
                const std::string& what) {
    if (expected == actual) return {};
    const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin()).first;
    return {what + " differs at " + std::to_string(at - expected.begin())};
}

// Both sides of the places where arithmetic turns: the ends of the 16-bit range, zero, and the
// byte limits, such as 127 and 128 or 255 and 256.
constexpr int16_t kExtremes[] = {-32768, -32767, -32766, -257, -256, -255, -129, -128,  -72,  -1,
                                 0,      1,      127,    128,  255,  256,  300,  32766, 32767};

// Half extremes, half uniform over the whole 16-bit range, so every saturation edge is hit.
std::vector<int16_t> samples(std::mt19937& rng, size_t count) {
    std::uniform_int_distribution<int> any(-32768, 32767);
    std::vector<int16_t> v(count);
    for (auto& s : v) s = rng() & 1 ? int16_t(any(rng)) : kExtremes[rng() % std::size(kExtremes)];
    return v;
}

// ---- picture --------------------------------------------------------------------------------

Failure checkPicture(const PictureKernels& ref, const PictureKernels& k, std::mt19937& rng) {
    // Counts around the vector steps, odd ones, and the canvas; offset 1 makes runs unaligned.
    const int32_t counts[] = {
        0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 100, kCanvasSamples, kCanvasSamples + 5};
    for (int32_t count : counts) {
        for (int offset : {0, 1}) {
            const std::string at =
                " count " + std::to_string(count) + " offset " + std::to_string(offset);
            // One sample more than count, so a run at offset 1 still ends inside the vector.
            // Whichever sample lies outside the run is compared too, which shows a write before or
            // after it.
            const std::vector<int16_t> input = samples(rng, size_t(count) + 1);
            const std::vector<int16_t> other = samples(rng, size_t(count) + 1);
            const int16_t constants[] = {kExtremes[rng() % std::size(kExtremes)], int16_t(rng())};
            for (int16_t value : constants) {
                std::vector<int16_t> a = input, b = input;
                ref.addConstant(a.data() + offset, count, value);
                k.addConstant(b.data() + offset, count, value);
                if (Failure f = differs(a, b, "addConstant" + at)) return f;
                // fill runs on what addConstant left. The two sides are equal by then, so a
                // difference found here belongs to fill alone.
                ref.fill(a.data() + offset, count, value);
                k.fill(b.data() + offset, count, value);
                if (Failure f = differs(a, b, "fill" + at)) return f;
            }
            std::vector<int16_t> a = input, b = input;
            // The source takes the opposite offset: destination 0 goes with source 1, and
            // destination 1 with source 0. The two runs are thus never equally placed, and a
            // kernel cannot rely on one alignment for both.
            ref.subtract(a.data() + offset, other.data() + 1 - offset, count);
            k.subtract(b.data() + offset, other.data() + 1 - offset, count);
            if (Failure f = differs(a, b, "subtract" + at)) return f;
            // Ordered, reversed (low wins) and equal bounds; apart and in place.
            const int16_t bounds[][2] = {
                {0, 255}, {int16_t(rng()), int16_t(rng())}, {7, 7}, {255, 0}};
            for (const auto& [low, high] : bounds) {
                a = b = input;
                ref.clip(a.data() + offset, other.data() + 1 - offset, count, low, high);
                k.clip(b.data() + offset, other.data() + 1 - offset, count, low, high);
                if (Failure f = differs(a, b, "clip" + at)) return f;
                ref.clip(a.data() + offset, a.data() + offset, count, low, high);
                k.clip(b.data() + offset, b.data() + offset, count, low, high);
                if (Failure f = differs(a, b, "clip in place" + at)) return f;
            }
            a = b = input;
            // Here the source stays at its start, so offset 0 copies between equally placed runs
            // and offset 1 between shifted ones.
            ref.copy(a.data() + offset, other.data(), count);
            k.copy(b.data() + offset, other.data(), count);
            if (Failure f = differs(a, b, "copy" + at)) return f;
            a = b = input;
            ref.copyUncached(a.data() + offset, other.data() + 1 - offset, count);
            k.copyUncached(b.data() + offset, other.data() + 1 - offset, count);
            if (Failure f = differs(a, b, "copyUncached" + at)) return f;
            // A run of one value, and the same with one sample changed anywhere in it.
            std::vector<int16_t> run(size_t(count) + 1, input[0]);
            // Step -1 probes the untouched run, where the answer comes from the fill value alone.
            // The cap of 70 covers several vector steps while keeping the canvas-sized counts from
            // a number of probes that grows with their length.
            for (int32_t changed = -1; changed < std::min(count, 70); ++changed) {
                std::vector<int16_t> probe = run;
                // Flipping one bit guarantees that the sample really changes, and the bit moves
                // with the position: sample 5 changes by 32, sample 15 in its sign bit. A
                // comparison that looks at only part of a sample would miss some of these.
                if (changed >= 0) probe[size_t(offset + changed)] ^= int16_t(1 << (changed % 16));
                if (ref.holdsOnly(probe.data() + offset, count, input[0]) !=
                    k.holdsOnly(probe.data() + offset, count, input[0]))
                    return {"holdsOnly" + at + " changed " + std::to_string(changed)};
            }
        }
    }

    // Near vectors reach 16 samples at most; far ones reach 400 in either direction. One draw in
    // eight below takes the far pair.
    std::uniform_int_distribution<int> near(-16, 15), far(-400, 400);
    for (BlockGrid grid : {kCanvasGrid, kWindowGrid}) {
        for (Compensation kind : {Compensation::subtract, Compensation::copy, Compensation::add}) {
            // Both destinations get the same random content because adding and subtracting build
            // on what is already there. With zeros in them, a kernel that confused copy with add
            // would pass.
            Picture a(kCanvasWidth, kCanvasHeight), b(kCanvasWidth, kCanvasHeight),
                reference(kCanvasWidth, kCanvasHeight);
            const std::vector<int16_t> d = samples(rng, kCanvasSamples);
            const std::vector<int16_t> r = samples(rng, kCanvasSamples);
            std::copy(d.begin(), d.end(), a.data());
            std::copy(d.begin(), d.end(), b.data());
            std::copy(r.begin(), r.end(), reference.data());
            // Mostly nearby vectors, some far outside the picture to take the edge path.
            std::vector<MotionVector> vectors(kBlocksPerFrame);
            for (auto& v : vectors)
                v = rng() % 8 ? MotionVector{near(rng), near(rng)}
                              : MotionVector{far(rng), far(rng)};
            ref.compensate(a, reference, vectors.data(), grid, kind);
            k.compensate(b, reference, vectors.data(), grid, kind);
            // The whole canvas is compared for both grids, so samples that a grid does not cover
            // must also end up as the reference leaves them.
            if (!std::equal(a.data(), a.data() + kCanvasSamples, b.data()))
                return {"compensate grid " + std::to_string(grid.size) + " kind " +
                        std::to_string(int(kind))};
        }
    }
    return {};
}

// ---- grey -----------------------------------------------------------------------------------

Failure checkGrey(const GreyKernels& ref, const GreyKernels& k, std::mt19937& rng) {
    // The largest offset, 7, and the largest count, 4096, need 4103 samples; 4112 are there.
    std::vector<int16_t> input = samples(rng, 4096 + 16);
    // Every count around the vector width and every start offset within one vector.
    for (int offset = 0; offset < 8; ++offset) {
        for (int count : {0, 1, 7, 8, 9, 15, 16, 17, 63, 4096}) {
            // Room for four bytes a sample and eight more, filled with a known pattern. Output
            // starts at byte 1, so the destination is unaligned, and the bytes around it are
            // compared as well: a store that is too wide shows up.
            std::vector<uint8_t> a(count * 4 + 8, 0xaa), b(count * 4 + 8, 0xaa);
            ref.greyRun(a.data() + 1, input.data() + offset, count);
            k.greyRun(b.data() + 1, input.data() + offset, count);
            if (Failure f = differs(
                    a, b,
                    "greyRun offset " + std::to_string(offset) + " count " + std::to_string(count)))
                return f;
        }
    }
    return {};
}

// ---- dct ------------------------------------------------------------------------------------

using Block = std::vector<int16_t>;  // 64 samples

// Both bounds are inclusive and must fit 16 bits, since each drawn int is narrowed to int16_t.
Block uniformBlock(std::mt19937& rng, int low, int high) {
    std::uniform_int_distribution<int> value(low, high);
    Block b(kDctBlockSamples);
    for (int16_t& s : b) s = int16_t(value(rng));
    return b;
}

// Small samples whose sum is 4 mod 8, so the DC lands next to a half; an inverse input whose
// DC is 4 mod 8 puts every output sample next to a half.
Block nearHalf(std::mt19937& rng) {
    Block b = uniformBlock(rng, -20, 20);
    int sum = 0;
    for (int16_t s : b) sum += s;
    // The inner expression turns the sum into a remainder from 0 to 7 even when it is negative.
    // For a sum of -3, -3 % 8 is -3, plus 8 gives 5, so b[0] changes by 4 - 5 = -1 and the sum
    // becomes -4, which is 4 mod 8.
    b[0] = int16_t(b[0] + 4 - ((sum % 8) + 8) % 8);
    return b;
}

Block sparseNearHalf(std::mt19937& rng) {
    Block b(kDctBlockSamples, 0);
    // The DC is 8m + 4 with m from -300 to 300, so it runs from -2396 to 2404. One other
    // coefficient from -3 to 3 then pushes the samples slightly to either side of the half, or
    // leaves them on it when it is 0.
    b[0] = int16_t(8 * std::uniform_int_distribution<int>(-300, 300)(rng) + 4);
    b[std::uniform_int_distribution<int>(1, 63)(rng)] =
        int16_t(std::uniform_int_distribution<int>(-3, 3)(rng));
    return b;
}

// Coefficients only where both the row and the column are in the given bit sets (bit i: row
// or column i), from [low, high]: the parts of a block that quantization leaves zero, which the
// inverse transform may skip.
struct ZeroPattern {
    unsigned rows, columns;
};
constexpr ZeroPattern kZeroPatterns[] = {
    {0x0F, 0xFF},  // rows 4-7 zero
    {0xFF, 0x0F},  // columns 4-7 zero
    {0x0F, 0x0F},  // both
    {0xF0, 0xFF},  // rows 0-3 zero
    {0xF0, 0x0F},  // rows 0-3 and columns 4-7 zero
    {0xFF, 0xF0},  // columns 0-3 zero
    {0x01, 0x01},  // the DC alone
    {0x10, 0x01},  // one coefficient in row 4
    {0x01, 0x10},  // one coefficient in column 4
};

// A coefficient is drawn only when its row bit and its column bit are both set. For {0x10, 0x01}
// that is row 4, column 0, index 32, and the other 63 stay 0. Drawn values may be 0 too, so a
// block can have more zeros than its pattern asks for.
Block zeroPatterned(std::mt19937& rng, ZeroPattern pattern, int low, int high) {
    std::uniform_int_distribution<int> value(low, high);
    Block b(kDctBlockSamples, 0);
    for (int r = 0; r < kDctSize; ++r)
        for (int c = 0; c < kDctSize; ++c)
            if ((pattern.rows >> r & 1) && (pattern.columns >> c & 1))
                b[r * kDctSize + c] = int16_t(value(rng));
    return b;
}

// Only the two ends of the range, with random signs, so sums inside a transform grow far larger
// than uniform samples usually make them.
Block extremeBlock(std::mt19937& rng) {
    Block b(kDctBlockSamples);
    for (int16_t& s : b) s = rng() & 1 ? int16_t(32767) : int16_t(-32768);
    return b;
}

// Flat blocks at the ends of the range, and the checkerboards with the largest
// high-frequency energy.
std::vector<Block> fixedBlocks() {
    std::vector<Block> list;
    for (int16_t v : {int16_t(-32768), int16_t(32767), int16_t(0)}) list.emplace_back(64, v);
    for (int16_t high : {int16_t(32767), int16_t(-32768)}) {
        Block b(kDctBlockSamples);
        // Since i is row * 8 + column, its parity is the column's, and adding the row gives a
        // checkerboard. The other colour is -1 - high: -32768 for 32767, and 32767 for -32768, so
        // neither one overflows.
        for (int i = 0; i < kDctBlockSamples; ++i)
            b[i] = ((i / kDctSize) + i) % 2 ? high : int16_t(-1 - high);
        list.push_back(b);
    }
    return list;
}

// Apart, in place, and with the strides of a picture row.
Failure sameTransform(DctBlockKernel ref, DctBlockKernel k, const Block& in, const char* way) {
    // The reference runs once, with separate buffers, and its result serves both comparisons. The
    // kernel therefore has to give the same block whatever the stride and whether or not input and
    // output overlap.
    Block expected(kDctBlockSamples), actual(kDctBlockSamples);
    ref(in.data(), kDctSize, expected.data(), kDctSize);
    k(in.data(), kDctSize, actual.data(), kDctSize);
    if (Failure f = differs(expected, actual, way)) return f;
    std::vector<int16_t> wide(kDctSize * kCanvasWidth, 0);
    for (int i = 0; i < kDctBlockSamples; ++i)
        wide[(i / kDctSize) * kCanvasWidth + i % kDctSize] = in[i];
    // Source and destination are the same block inside a row-wide picture. A kernel that stores a
    // row before it has read all the rows it still needs would fail here and pass above.
    k(wide.data(), kCanvasWidth, wide.data(), kCanvasWidth);
    for (int i = 0; i < kDctBlockSamples; ++i)
        actual[i] = wide[(i / kDctSize) * kCanvasWidth + i % kDctSize];
    return differs(expected, actual, std::string(way) + " in place");
}

Failure checkDct(const DctKernels& ref, const DctKernels& k, std::mt19937& rng) {
    // std::function lets plain functions and lambdas share one array. With 20000 blocks from each
    // of the six makers and the five fixed ones, 120005 blocks go through both transforms.
    const std::function<Block(std::mt19937&)> classes[] = {
        [](std::mt19937& r) { return uniformBlock(r, -32768, 32767); },
        [](std::mt19937& r) { return uniformBlock(r, 0, 255); },
        [](std::mt19937& r) { return uniformBlock(r, -3, 3); },
        nearHalf,
        sparseNearHalf,
        extremeBlock,
    };
    std::vector<Block> inputs = fixedBlocks();
    for (const auto& make : classes)
        for (int n = 0; n < 20000; ++n) inputs.push_back(make(rng));
    for (const Block& in : inputs) {
        if (Failure f = sameTransform(ref.forward, k.forward, in, "forward")) return f;
        if (Failure f = sameTransform(ref.inverse, k.inverse, in, "inverse")) return f;
    }
    // Full-range, small and extreme values in each zero pattern.
    for (const ZeroPattern& pattern : kZeroPatterns) {
        // The last two pairs have equal bounds, so every coefficient the pattern admits takes that
        // one extreme value. Nine patterns, four pairs and 2000 blocks make 72000 inverse
        // transforms.
        for (const auto& [low, high] :
             {std::pair{-32768, 32767}, {-3, 3}, {32767, 32767}, {-32768, -32768}}) {
            for (int n = 0; n < 2000; ++n) {
                const Block in = zeroPatterned(rng, pattern, low, high);
                if (Failure f = sameTransform(ref.inverse, k.inverse, in, "inverse")) return f;
            }
        }
    }
    // Coefficients as the forward transform leaves them, and after a coarse quantizer, are
    // what the inverse meets in the coder.
    const QuantizerKernels& quantizer = *kernelSlot(kSlotReference).quantizer;
    // The reference produces the coefficients and quantizes them, so a difference here can only
    // come from the inverse being checked. The steps cycle through 1 to 31.
    for (int n = 0; n < 20000; ++n) {
        Block coefficients(kDctBlockSamples);
        ref.forward(uniformBlock(rng, -255, 255).data(), kDctSize, coefficients.data(), kDctSize);
        if (Failure f = sameTransform(ref.inverse, k.inverse, coefficients, "inverse")) return f;
        quantizer.quantize(int16_t(1 + n % 31), BlockCoding::inter, coefficients.data());
        quantizer.dequantize(int16_t(1 + n % 31), BlockCoding::inter, coefficients.data());
        if (Failure f = sameTransform(ref.inverse, k.inverse, coefficients, "inverse")) return f;
    }
    return {};
}

// ---- quantizer ------------------------------------------------------------------------------

// Every 16-bit value at every coefficient position, the DC included, for small, odd, even,
// negative and extreme steps under both rules.
Failure checkQuantizer(const QuantizerKernels& ref, const QuantizerKernels& k, std::mt19937&) {
    // Negative steps and zero are part of the list: a slot has to reproduce the reference's result
    // for those as well, not just for steps that look sensible.
    const int16_t steps[] = {1, 2, 3, 7, 8, 10, 31, 32, 255, 1000, 32767, -1, -2, -9, -32768, 0};
    for (int16_t step : steps) {
        for (BlockCoding coding : {BlockCoding::inter, BlockCoding::intra}) {
            const std::string at = " step " + std::to_string(step) +
                                   (coding == BlockCoding::intra ? " intra" : " inter");
            for (int n = 0; n < 65536; ++n) {
                Block in(kDctBlockSamples);
                // Adding a constant modulo 65536 only permutes the values, so as n runs through
                // its range each position meets every 16-bit value exactly once. Neighbouring
                // positions hold different values: with n = 65535 and i = 63 the sum 130488 wraps
                // to -584.
                for (int i = 0; i < kDctBlockSamples; ++i) in[i] = int16_t(n + 1031 * i);
                Block a = in, b = in;
                ref.quantize(step, coding, a.data());
                k.quantize(step, coding, b.data());
                // The plain comparison comes first because differs() needs a message built for it.
                // Sixteen steps, two rules and 65536 blocks would otherwise build over two million
                // strings for nothing.
                if (a != b) return differs(a, b, "quantize" + at);
                // Dequantizing starts again from the raw input, not from the quantized block, so
                // it also meets levels that quantize would not have produced at this step.
                a = b = in;
                ref.dequantize(step, coding, a.data());
                k.dequantize(step, coding, b.data());
                if (a != b) return differs(a, b, "dequantize" + at);
            }
        }
    }
    return {};
}

// ---- inter quantizer ------------------------------------------------------------------------

Failure checkInterQuantizer(const InterQuantizerKernels& ref, const InterQuantizerKernels& k,
                            std::mt19937& rng) {
    const int16_t steps[] = {1,  2,  3,  4,   5,   7,    8,    10,    16,    31,
                             32, 63, 64, 100, 255, 1000, 4097, 16384, 32766, 32767};
    std::vector<std::vector<int16_t>> contents;
    // Every 16-bit value once, then 13 more samples so that the total of 65549 is not a multiple
    // of eight. Indices above 32767 wrap to the negative values in the cast.
    std::vector<int16_t> every(65536 + 13);
    for (size_t i = 0; i < every.size(); ++i) every[i] = int16_t(i);
    contents.push_back(every);
    contents.push_back(samples(rng, 4099));
    contents.emplace_back(1000, int16_t(-32768));
    contents.emplace_back(1000, int16_t(32767));
    for (int16_t step : steps) {
        const InterQuantizer q(step);
        for (const std::vector<int16_t>& input : contents) {
            // Whole runs, a run of one row of a block, and odd counts that leave a tail.
            const int32_t total = int32_t(input.size());
            // Eight is a whole step for a kernel that takes eight samples at a time, 15 leaves a
            // tail of seven, 7 is tail alone, and 0 must touch nothing and still give the
            // reference's answer.
            for (int32_t count : {total, total - 3, 8, 15, 7, 0}) {
                const std::string at =
                    " step " + std::to_string(step) + " count " + std::to_string(count);
                std::vector<int16_t> a = input, b = input;
                // The levels start at 5 on both sides, so an entry past count that one side
                // writes, or one inside it that a side leaves out, shows in the comparison.
                std::vector<int16_t> levelsA(input.size(), 5), levelsB(input.size(), 5);
                const bool anyA = ref.quantizeShowingLevels(q, a.data(), levelsA.data(), count);
                const bool anyB = k.quantizeShowingLevels(q, b.data(), levelsB.data(), count);
                if (Failure f = differs(a, b, "quantizeShowingLevels" + at)) return f;
                if (Failure f = differs(levelsA, levelsB, "levels" + at)) return f;
                // The boolean is checked apart from the samples: a kernel can write the right
                // output and still gather its answer wrongly, for instance by leaving out the
                // tail.
                if (anyA != anyB) return {"quantizeShowingLevels' answer" + at};
                a = b = input;
                // The variant without levels gets the untouched input again, because the call
                // above has already replaced a and b with its output.
                if (ref.quantize(q, a.data(), count) != k.quantize(q, b.data(), count))
                    return {"quantize's answer" + at};
                if (Failure f = differs(a, b, "quantize" + at)) return f;
            }
        }
    }
    // One sample outside the dead zone, in the vector part or in the tail.
    const InterQuantizer q(8);
    for (int position : {0, 7, 8, 12, 14}) {
        for (int16_t value : {int16_t(-24), int16_t(23)}) {
            int16_t a[15] = {}, b[15] = {};
            a[position] = b[position] = value;
            if (ref.quantize(q, a, 15) != k.quantize(q, b, 15))
                return {"lone level at " + std::to_string(position)};
        }
    }
    return {};
}

// ---- dead zone ------------------------------------------------------------------------------

Failure checkDeadZone(const DeadZoneKernels& ref, const DeadZoneKernels& k, std::mt19937& rng) {
    const int32_t limits[] = {0, 1, 2, 7, 8, 23, 24, 95, 1000, 11583, kDeadZoneScreenLimit};
    const int amplitudes[] = {1, 3, 12, 200, 4000, 32768};
    constexpr int kStride = 12;  // rows do not lie back to back
    // Eight rows of twelve samples, of which the block uses the first eight in each. The fill
    // covers the four between rows too, so a kernel that ignored the stride would take in foreign
    // samples and could answer differently.
    int16_t block[8 * kStride];
    for (int32_t limit : limits) {
        const std::string at = " limit " + std::to_string(limit);
        for (int amplitude : amplitudes) {
            for (int trial = 0; trial < 200; ++trial) {
                for (int16_t& s : block) {
                    // The remainder is made an int before the subtraction, which would otherwise
                    // stay unsigned and never go negative. For amplitude 32768 the result runs
                    // from -32768 to 32768, hence the clamp.
                    const int v = int(rng() % (2 * amplitude + 1)) - amplitude;
                    s = int16_t(std::clamp(v, -32768, 32767));
                }
                if (ref.inDeadZone(block, kStride, limit) != k.inDeadZone(block, kStride, limit))
                    return {"random block" + at + " amplitude " + std::to_string(amplitude)};
            }
        }
        // Constant blocks have norm 8|v|: both sides of the limit; the extremes; one extreme
        // sample among zeros, whose square alone overflows 32 bits in pairs.
        const int16_t near = int16_t(std::min<int32_t>(limit / 8, 32767));
        for (int16_t v :
             {near, int16_t(near + 1), int16_t(-near), int16_t(-32768), int16_t(32767)}) {
            std::fill(std::begin(block), std::end(block), v);
            if (ref.inDeadZone(block, kStride, limit) != k.inDeadZone(block, kStride, limit))
                return {"constant block " + std::to_string(v) + at};
            std::fill(std::begin(block), std::end(block), int16_t(0));
            // The lone sample sits in row 5, column 3, away from the edges of the block, so it is
            // found only if the later rows and the stride are handled.
            block[5 * kStride + 3] = v;
            if (ref.inDeadZone(block, kStride, limit) != k.inDeadZone(block, kStride, limit))
                return {"lone sample " + std::to_string(v) + at};
        }
    }
    return {};
}

// ---- sad ------------------------------------------------------------------------------------

Failure checkSad(const SadKernels& ref, const SadKernels& k, std::mt19937& rng) {
    constexpr int kStride = 37;  // odd, so loads are unaligned
    // Nine rows and three spare bytes: the last of eight rows starts at 7 * 37 = 259, and with an
    // offset of up to 2 and eight samples it stays well inside the 336 bytes.
    std::vector<uint8_t> a(kStride * 9 + 3), b(kStride * 9 + 3);
    for (int size : {4, 8}) {
        const SadKernel r = size == 4 ? ref.sad4 : ref.sad8;
        const SadKernel f = size == 4 ? k.sad4 : k.sad8;
        const std::string at = "sad" + std::to_string(size);
        for (int trial = 0; trial < 2000; ++trial) {
            for (auto& s : a) s = uint8_t(rng());
            for (auto& s : b) s = uint8_t(rng());
            // The first block starts at 0, 1 or 2 in turn while the second stays at 1, so the two
            // are sometimes equally placed and sometimes not.
            const int offset = trial % 3;
            if (r(a.data() + offset, kStride, b.data() + 1, kStride) !=
                f(a.data() + offset, kStride, b.data() + 1, kStride))
                return {at + " random"};
        }
        // Largest possible sum, and an all-equal block.
        std::fill(a.begin(), a.end(), 255);
        std::fill(b.begin(), b.end(), 0);
        // This one compares with the known sum, for the reference too: 255 * 16 = 4080 for size 4
        // and 255 * 64 = 16320 for size 8. Two kernels that share a mistake would agree with each
        // other but not with this.
        if (f(a.data(), kStride, b.data(), kStride) != 255u * size * size ||
            r(a.data(), kStride, b.data(), kStride) != 255u * size * size)
            return {at + " largest sum"};
        std::fill(b.begin(), b.end(), 255);
        // The first picture is still all 255 from the step before, so filling the second with 255
        // makes every difference zero.
        if (f(a.data(), kStride, b.data(), kStride) != 0) return {at + " equal blocks"};
    }
    return {};
}

// ---- huffman --------------------------------------------------------------------------------

// Probability lists: from counts as the tables get them, raw floats with many exact ties, all
// equal, halving, and the smallest list.
std::vector<std::vector<float>> probabilityLists(std::mt19937& random) {
    std::vector<std::vector<float>> lists;
    for (int32_t n : {2, 3, 4, 5, 17, 64, 256, 1000}) {
        std::vector<int32_t> weights(static_cast<size_t>(n));
        int32_t total = 0;
        // The assignment happens before the addition, so c gets a weight from 1 to 9 and the same
        // weight goes into the total. No weight is 0, and so no probability is either.
        for (int32_t& c : weights) total += c = 1 + int32_t(random() % 9);
        std::vector<float> fromCounts, ties, equal, halving;
        for (int32_t c : weights) fromCounts.push_back(float(double{1.0} * c / total));
        for (int32_t i = 0; i < n; ++i) {
            // Only 0.125, 0.25 and 0.375 occur, which fills the list with exact ties and makes the
            // order in which equal entries are merged visible in the codes. These lists need not
            // sum to 1.
            ties.push_back(0.125f * float(1 + random() % 3));
            equal.push_back(1.0f / float(n));
            // The values go 1/2, 1/4, 1/8 and so on, each larger than all later ones together,
            // which gives the most lopsided tree. The exponent stops at -120, so the floats stay
            // normal; in longer lists the entries from index 119 on are all equal.
            halving.push_back(std::ldexp(1.0f, -std::min(i + 1, 120)));
        }
        lists.insert(lists.end(), {fromCounts, ties, equal, halving});
    }
    return lists;
}

Failure checkHuffman(const HuffmanKernels& ref, const HuffmanKernels& k, std::mt19937& rng) {
    for (const std::vector<float>& list : probabilityLists(rng)) {
        const int32_t n = int32_t(list.size());
        std::vector<int32_t> vectors(list.size());
        std::vector<VlcEntry> a(list.size()), b(list.size());
        // Each entry points at its own element of vectors, which serves as its identity: if
        // makeCode moves entries about, the pointer still tells which one it is. Both sides point
        // into the same array, so the pointers can be compared directly.
        for (size_t i = 0; i < list.size(); ++i) a[i] = b[i] = VlcEntry{&vectors[i], 0, 0};
        // makeCode writes to the probabilities it is given, so each side gets a copy of its own.
        // What is left in them is compared after the codes, which holds a kernel to the same
        // merging steps and not only to the same result.
        std::vector<float> pa = list, pb = list;
        ref.makeCode(n, pa.data(), a.data());
        k.makeCode(n, pb.data(), b.data());
        for (size_t i = 0; i < list.size(); ++i)
            if (a[i].vector != b[i].vector || a[i].length != b[i].length || a[i].code != b[i].code)
                return {"entry " + std::to_string(i) + " of " + std::to_string(n)};
        if (pa != pb) return {"working probabilities of " + std::to_string(n)};
    }
    return {};
}

// ---- histogram ------------------------------------------------------------------------------

struct Tables {
    // Four separate count tables of the same length, all starting at zero. A kernel may spread
    // samples over them as it likes, so only their sums can be compared.
    explicit Tables(size_t range) : t(4, std::vector<int32_t>(range, 0)) {}
    std::vector<std::vector<int32_t>> t;
    // Hands out the four table addresses as one array. The array lives in this object, so the
    // pointer is good only while the object lives and until pointers() is called again.
    int32_t* const* pointers() {
        p = {t[0].data(), t[1].data(), t[2].data(), t[3].data()};
        return p.data();
    }
    // Only the sum of the four tables is defined: how samples spread over them is not.
    std::vector<int32_t> sums() const {
        std::vector<int32_t> sum(t[0].size());
        for (size_t k = 0; k < sum.size(); ++k) sum[k] = t[0][k] + t[1][k] + t[2][k] + t[3][k];
        return sum;
    }
    std::vector<int32_t*> p;
};

Failure checkHistogram(const HistogramKernels& ref, const HistogramKernels& k, std::mt19937& rng) {
    // Random bytes, long runs broken now and then (the run detection), a ramp, one value,
    // levels around zero, and the ends of the 16-bit range, at sizes around the vector steps
    // (eight and sixteen samples).
    std::vector<std::vector<int16_t>> inputs;
    for (size_t size : {size_t(1), size_t(7), size_t(8), size_t(13), size_t(15), size_t(16),
                        size_t(17), size_t(33), size_t(4099), size_t(kCanvasSamples)}) {
        std::vector<int16_t> bytes(size), runs(size), ramp(size), levels(size),
            wide = samples(rng, size);
        // Starts at 128 and changes about once in 97 samples, so most runs outlast a vector step,
        // while breaks still fall inside one now and then.
        int16_t value = 128;
        for (size_t i = 0; i < size; ++i) {
            bytes[i] = int16_t(rng() % 256);
            if (rng() % 97 == 0) value = int16_t(rng() % 256);
            runs[i] = value;
            ramp[i] = int16_t(i % 256);
            // Ten samples in eleven are 0; the rest are drawn from -7 to 7.
            levels[i] = rng() % 11 ? 0 : int16_t(int(rng() % 15) - 7);
        }
        inputs.insert(inputs.end(), {bytes, runs, ramp, levels, std::vector<int16_t>(size, 77),
                                     std::vector<int16_t>(size, -32768),
                                     std::vector<int16_t>(size, 32767), wide});
        // A byte picture with one sample outside 0..255: inside a run, at the end (past the
        // last whole vector step) and at the start.
        std::vector<int16_t> outside(size, 9);
        // 256 is the first value above a byte. After each case the sample goes back to 9, so
        // exactly one sample is outside at a time and its position alone decides whether the
        // kernel notices it. At size 1 all three places are the same sample.
        outside[size / 2] = 256;
        inputs.push_back(outside);
        outside[size / 2] = 9;
        outside[size - 1] = -1;
        inputs.push_back(outside);
        outside[size - 1] = 9;
        outside[0] = -32768;
        inputs.push_back(outside);
    }
    for (const std::vector<int16_t>& s : inputs) {
        const std::string at = " of " + std::to_string(s.size()) + " samples";
        // Both start from leftovers: the counts are overwritten, not added to.
        std::vector<int32_t> a(kHistogramByteBins, -5), b(kHistogramByteBins, 3);
        // The extent comes back with the byte counts and is compared first, because the range
        // count below takes its base and its table size from it.
        const SampleExtent ea = ref.countLowBytes(s.data(), s.size(), a.data());
        const SampleExtent eb = k.countLowBytes(s.data(), s.size(), b.data());
        if (ea.low != eb.low || ea.high != eb.high) return {"countLowBytes' extent" + at};
        if (Failure f = differs(a, b, "countLowBytes" + at)) return f;
        // One counter for each value from low to high, both included: an extent of -7 to 7 needs
        // 15. For input over the whole 16-bit range the tables grow to as many as 65536 entries.
        // They start at zero on both sides.
        Tables ra(size_t(ea.high - ea.low + 1)), rb(size_t(ea.high - ea.low + 1));
        ref.countRange(s.data(), s.size(), ea.low, ra.pointers());
        k.countRange(s.data(), s.size(), ea.low, rb.pointers());
        if (ra.sums() != rb.sums()) return {"countRange" + at};
    }
    return {};
}

// ---- block error ----------------------------------------------------------------------------

// Errors of every size against each limit: the screen's answer must flip where the reference's
// does.
std::vector<int16_t> errorSamples(std::mt19937& rng, size_t count) {
    // One amplitude is drawn for the whole picture, so its blocks are alike in size and a trial
    // lies mostly on one side of its limit. A quarter of the calls ignore it and return samples
    // over the full range.
    const int amplitudes[] = {1, 3, 12, 200, 4000, 32768};
    const int amplitude = amplitudes[rng() % std::size(amplitudes)];
    if (rng() % 4 == 0) return samples(rng, count);
    std::vector<int16_t> v(count);
    for (auto& s : v)
        s = int16_t(std::clamp(int(rng() % (2 * amplitude + 1)) - amplitude, -32768, 32767));
    return v;
}

// Blocks lie in pictures of an odd width, so rows are unaligned and not back to back; the
// whole picture is compared after each store: a store must touch its block alone.
Failure checkBlockError(const BlockErrorKernels& ref, const BlockErrorKernels& k,
                        std::mt19937& rng) {
    // A picture of 27 by 11 leaves room for a block at x from 0 to 19 and y from 0 to 3, which is
    // what the remainders below draw from.
    constexpr int kWidth = 27, kRows = 11;
    constexpr int32_t kLimits[] = {0, 1, 7, 23, 24, 95, 1000, 11583, kDeadZoneScreenLimit};
    alignas(16) int16_t error[64], expected[64], actual[64], shown[64];
    for (int trial = 0; trial < 3000; ++trial) {
        const std::vector<int16_t> picture = samples(rng, kWidth * kRows);
        const std::vector<int16_t> other = errorSamples(rng, kWidth * kRows);
        std::copy_n(samples(rng, 64).begin(), 64, error);
        const int x = int(rng() % (kWidth - 7)), y = int(rng() % (kRows - 7));
        const int px = int(rng() % (kWidth - 7)), py = int(rng() % (kRows - 7));
        const std::string at = " at " + std::to_string(x) + "," + std::to_string(y);
        // The prediction is the source less a small error, so blocks near each limit occur.
        std::vector<int16_t> predicted = picture;
        // The subtraction may leave the 16-bit range and wraps in the cast. Taking the prediction
        // from the source later wraps back, so at the same place the 16-bit error is exactly the
        // sample of other.
        for (size_t i = 0; i < picture.size(); ++i) predicted[i] = int16_t(picture[i] - other[i]);
        const int16_t* source = picture.data() + y * kWidth + x;
        // Odd trials predict from the same place and so meet the prepared error; even ones predict
        // from an unrelated place, where errors are usually large. There are nine limits, an odd
        // number, so each of them meets both kinds.
        const int16_t* prediction =
            predicted.data() + (trial % 2 ? y * kWidth + x : py * kWidth + px);
        const int32_t limit = kLimits[trial % std::size(kLimits)];
        // The error is compared whatever the answer is: a kernel may not leave the block
        // unfinished once it finds it inside the dead zone.
        const bool inA = ref.formError(source, kWidth, prediction, kWidth, limit, expected);
        const bool inB = k.formError(source, kWidth, prediction, kWidth, limit, actual);
        if (!std::equal(std::begin(expected), std::end(expected), std::begin(actual)))
            return {"formError" + at};
        if (inA != inB) return {"formError's answer" + at + " limit " + std::to_string(limit)};
#if defined(__wasm_simd128__)
        // The module's fused kernel: the screen's answer, then the reference's coefficients of
        // the error it formed; every fourth trial screens nothing.
        if (&k == &kBlockErrorWasm) {
            // A limit of -1 switches the screen off. The answer then has to be false even when the
            // error lies inside the zone, which is why inA counts below only if the fused limit is
            // not negative.
            const int32_t fusedLimit = trial % 4 == 3 ? -1 : limit;
            alignas(16) int16_t coefficients[64];
            const bool screened = wasm::formErrorForward(source, kWidth, prediction, kWidth,
                                                         fusedLimit, coefficients);
            if (screened != (fusedLimit >= 0 && inA))
                return {"formErrorForward's answer" + at + " limit " + std::to_string(fusedLimit)};
            // Turns the expected error into its coefficients in place. This has to come after the
            // comparison of the errors above, since the error is gone afterwards.
            kernelSlot(kSlotReference).dct->forward(expected, kDctSize, expected, kDctSize);
            if (!screened &&
                !std::equal(std::begin(expected), std::end(expected), std::begin(coefficients)))
                return {"formErrorForward" + at};
            // No screen takes even a zero error: its coefficients are all 0.
            std::fill(std::begin(coefficients), std::end(coefficients), int16_t(1));
            // The source serves as its own prediction, which makes every error 0. The coefficients
            // were set to 1 just before, so a kernel that returns without storing anything is
            // caught.
            if (wasm::formErrorForward(source, kWidth, source, kWidth, -1, coefficients) ||
                std::any_of(std::begin(coefficients), std::end(coefficients),
                            [](int16_t c) { return c != 0; }))
                return {"formErrorForward of a zero error with no screen" + at};
        }
#endif
        const int16_t* previous = picture.data() + py * kWidth + px;
        // Both output pictures start as the same copy and are compared whole, so one sample stored
        // outside the block shows, as does a block stored at the wrong stride. They are reset
        // before each of the store kernels.
        std::vector<int16_t> a = other, b = other;
        const size_t out = size_t(y) * kWidth + x;
        ref.storeDecoded(error, previous, kWidth, a.data() + out, kWidth);
        k.storeDecoded(error, previous, kWidth, b.data() + out, kWidth);
        if (Failure f = differs(a, b, "storeDecoded" + at)) return f;
        a = b = other;
        ref.storeClipped(previous, kWidth, a.data() + out, kWidth);
        k.storeClipped(previous, kWidth, b.data() + out, kWidth);
        if (Failure f = differs(a, b, "storeClipped" + at)) return f;
        a = b = other;
        ref.storeShiftedError(error, a.data() + out, kWidth);
        k.storeShiftedError(error, b.data() + out, kWidth);
        if (Failure f = differs(a, b, "storeShiftedError" + at)) return f;
        a = b = other;
        ref.storeClippedError(error, a.data() + out, kWidth);
        k.storeClippedError(error, b.data() + out, kWidth);
        if (Failure f = differs(a, b, "storeClippedError" + at)) return f;
        // Shown levels: mostly 128, a few rows with others, now and then any byte at all.
        const int others = int(rng() % 5) == 0 ? 64 : int(rng() % 6);
        std::fill(std::begin(shown), std::end(shown), int16_t(128));
        for (int n = 0; n < others; ++n) shown[rng() % 64] = int16_t(rng() % 256);
        // The counters start at 3 on both sides, which tells a kernel that adds to them from one
        // that overwrites them.
        std::vector<int32_t> countsA(256, 3), countsB(256, 3);
        ref.countShown(shown, countsA.data());
        k.countShown(shown, countsB.data());
        if (Failure f = differs(countsA, countsB, "countShown")) return f;
    }
    return {};
}

// ---- the walk -------------------------------------------------------------------------------

// One family: its name, its entry in a slot's set, its check, and a workload for timing.
struct Family {
    const char* name;
    // Gives the family's table in a set as an untyped pointer, null where the slot is not filled.
    // run() uses it both to skip empty slots and to compare by address which table was chosen.
    std::function<const void*(const KernelSet&)> entry;
    std::function<Failure(const KernelSet& ref, const KernelSet& k, std::mt19937&)> check;
    std::function<void(const KernelSet& k)> work;
};

// Hides the table type F behind functions that take a whole KernelSet, so that unlike families fit
// in one list. The check and the workload follow the member pointer without looking for null; the
// caller has to ask entry() first.
template <class F>
Family family(const char* name, const F* KernelSet::*member,
              Failure (*check)(const F&, const F&, std::mt19937&),
              std::function<void(const F&)> work) {
    return {name, [member](const KernelSet& s) -> const void* { return s.*member; },
            [member, check](const KernelSet& r, const KernelSet& k, std::mt19937& rng) {
                return check(*(r.*member), *(k.*member), rng);
            },
            [member, work](const KernelSet& k) { work(*(k.*member)); }};
}

// One predicted frame (frame 1) of a selection: two source frames, the previous decoded frame
// and the field's vectors, with the work picture and the display frame both sides write.
struct PredictedFrame {
    // Index 0 is the previous frame and index 1 the predicted one. Coding frame 1 reads the
    // earlier work picture and leaves its result in work[1] and target[1].
    Picture source[2], work[2], target[2];
    std::unique_ptr<MotionField> field = std::make_unique<MotionField>();

    // Natural-looking content (the previous source moved and a little noise, so that at small
    // steps most blocks are screened and some are not), or any 16-bit samples; basket's
    // selection keeps its sources 0 outside the window, as the bank does.
    PredictedFrame(std::mt19937& rng, bool windowed, bool anySamples) {
        for (Picture* p : {source, work, target})
            for (int k = 0; k < 2; ++k) p[k].create(kCanvasWidth, kCanvasHeight);
        std::uniform_int_distribution<int> near(-16, 15), far(-400, 400), noise(-3, 3);
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                // The window test is needed for both sources but not for work[0], which keeps its
                // content outside the window as well.
                const bool inside = x >= kWindowX && x < kWindowX + kWindowWidth && y >= kWindowY &&
                                    y < kWindowY + kWindowHeight;
                // A sloping pattern that wraps at 256: at x = 10, y = 20 it is 30 + 100 + 3 = 133.
                // The product term bends the slope, so blocks at different places are not exact
                // copies of each other.
                const int16_t value = int16_t((x * 3 + y * 5 + (x * y) / 64) % 256);
                source[0].rows[y][x] = windowed && !inside ? 0 : value;
                source[1].rows[y][x] =
                    windowed && !inside ? 0 : int16_t(std::clamp(value + noise(rng), 0, 255));
                // The noise is four times that of the source, up to 12 either way, and the clamp
                // leaves room beyond 0 and 255, so the decoded frame holds values that have to be
                // clipped for display.
                work[0].rows[y][x] = int16_t(std::clamp(value + 4 * noise(rng), -20, 275));
            }
        }
        if (anySamples) {
            for (Picture* p : {&source[0], &source[1], &work[0]}) {
                const std::vector<int16_t> v = samples(rng, kCanvasSamples);
                for (int k = 0; k < kCanvasSamples; ++k) {
                    const int x = k % kCanvasWidth, y = k / kCanvasWidth;
                    const bool inside = x >= kWindowX && x < kWindowX + kWindowWidth &&
                                        y >= kWindowY && y < kWindowY + kWindowHeight;
                    // The full-range samples replace the pattern in both sources and in the
                    // previous decoded frame. The sources stay 0 outside the window in the
                    // windowed case; work[0] is exempt from that.
                    p->data()[k] = windowed && !inside && p != &work[0] ? 0 : v[k];
                }
            }
        }
        for (auto& frame : field->vectors)
            for (auto& row : frame)
                for (auto& v : row)
                    v = rng() % 8 ? MotionVector{near(rng), near(rng)}
                                  : MotionVector{far(rng), far(rng)};
    }
    // The result points into this object's pictures and field, so it must not outlive them.
    // Without a display frame the last pointer is null, which is how the caller says that none is
    // wanted.
    ModeFrames frames(bool windowed, bool display) {
        return {source,   field.get(), windowed ? kWindowGrid : kCanvasGrid,
                windowed, work,        display ? target : nullptr};
    }
};

// The timing workloads: what the modes do most, on one canvas of samples.
struct Workload {
    // Has to stay the first member: members are initialized in the order they are declared, and
    // canvas, other and predicted all draw from this generator. The fixed seed gives each run of
    // the program the same workload.
    std::mt19937 rng{5};
    std::vector<int16_t> canvas = samples(rng, kCanvasSamples);
    std::vector<int16_t> other = samples(rng, kCanvasSamples);
    std::vector<int16_t> scratch = std::vector<int16_t>(kCanvasSamples);
    std::vector<uint8_t> image = std::vector<uint8_t>(size_t(kCanvasSamples) * 4);
    std::vector<uint8_t> luma = std::vector<uint8_t>(kCanvasSamples);
    Picture destination{kCanvasWidth, kCanvasHeight}, reference{kCanvasWidth, kCanvasHeight};
    std::vector<MotionVector> vectors = std::vector<MotionVector>(kBlocksPerFrame);
    std::vector<float> probabilities;
    Picture natural{kCanvasWidth, kCanvasHeight};
    PredictedFrame predicted{rng, false, false};
    Workload() {
        testing::drawPictureClass(natural, testing::PictureClass::natural);
        for (auto& s : luma) s = uint8_t(rng());
        for (auto& v : vectors) v = {int(rng() % 17) - 8, int(rng() % 17) - 8};
        std::copy(canvas.begin(), canvas.end(), reference.data());
        // Values from 0.0001 to 0.005 with a mean of 0.00255, so the 400 of them add up to about 1
        // without being normalized.
        for (int i = 0; i < 400; ++i) probabilities.push_back(float(1 + rng() % 50) / 10000.0f);
    }
    // Each 8x8 block of the canvas in turn.
    template <class Fn>
    void blocks(Fn fn) {
        // Calls fn with the top left sample of each block in scratch; the block's rows lie
        // kCanvasWidth samples apart, which is the stride fn has to use.
        for (int y = 0; y < kCanvasHeight; y += 8)
            for (int x = 0; x < kCanvasWidth; x += 8) fn(scratch.data() + y * kCanvasWidth + x);
    }
};

// The workload functions keep a reference to w and run after this returns, so w has to outlive the
// list. Several of them share scratch and overwrite it.
std::vector<Family> families(Workload& w) {
    return {
        family<PictureKernels>("picture", &KernelSet::picture, checkPicture,
                               [&w](const PictureKernels& k) {
                                   // Copying the canvas in first gives subtract and clip the same
                                   // input on each run. Without it, repeated runs would work on
                                   // their own earlier output.
                                   k.copy(w.scratch.data(), w.canvas.data(), kCanvasSamples);
                                   k.subtract(w.scratch.data(), w.other.data(), kCanvasSamples);
                                   k.clip(w.scratch.data(), w.scratch.data(), kCanvasSamples, 0,
                                          255);
                                   k.compensate(w.destination, w.reference, w.vectors.data(),
                                                kCanvasGrid, Compensation::subtract);
                               }),
        family<GreyKernels>("grey", &KernelSet::grey, checkGrey,
                            [&w](const GreyKernels& k) {
                                k.greyRun(w.image.data(), w.canvas.data(), kCanvasSamples);
                            }),
        family<DctKernels>("dct", &KernelSet::dct, checkDct,
                           [&w](const DctKernels& k) {
                               std::copy(w.canvas.begin(), w.canvas.end(), w.scratch.begin());
                               w.blocks([&k](int16_t* b) {
                                   k.forward(b, kCanvasWidth, b, kCanvasWidth);
                                   k.inverse(b, kCanvasWidth, b, kCanvasWidth);
                               });
                           }),
        family<QuantizerKernels>("quantizer", &KernelSet::quantizer, checkQuantizer,
                                 [&w](const QuantizerKernels& k) {
                                     std::copy(w.canvas.begin(), w.canvas.end(), w.scratch.begin());
                                     // Takes the canvas as back-to-back groups of 64 samples, not
                                     // as 8x8 blocks of a picture, because these kernels get one
                                     // contiguous block and no stride.
                                     for (int i = 0; i < kCanvasSamples; i += kDctBlockSamples) {
                                         k.quantize(8, BlockCoding::inter, w.scratch.data() + i);
                                         k.dequantize(8, BlockCoding::inter, w.scratch.data() + i);
                                     }
                                 }),
        family<InterQuantizerKernels>(
            "interQuantizer", &KernelSet::interQuantizer, checkInterQuantizer,
            [&w](const InterQuantizerKernels& k) {
                const InterQuantizer q(8);
                std::copy(w.canvas.begin(), w.canvas.end(), w.scratch.begin());
                // One row of a block at a time, so the cost of many short calls is part of what is
                // measured. The levels are stored in w.other, whose earlier content is lost to the
                // workloads that follow.
                for (int i = 0; i < kCanvasSamples; i += kDctSize)
                    k.quantizeShowingLevels(q, w.scratch.data() + i, w.other.data() + i, kDctSize);
            }),
        family<DeadZoneKernels>("deadZone", &KernelSet::deadZone, checkDeadZone,
                                [&w](const DeadZoneKernels& k) {
                                    int inside = 0;
                                    w.blocks([&](int16_t* b) {
                                        inside += k.inDeadZone(b, kCanvasWidth, 23);
                                    });
                                    // Storing the count gives the answers a visible use, so that
                                    // the calls cannot be dropped as having no effect. The sad,
                                    // blockError and stats workloads end in the same way.
                                    w.scratch[0] = int16_t(inside);
                                }),
        family<SadKernels>(
            "sad", &KernelSet::sad, checkSad,
            [&w](const SadKernels& k) {
                uint32_t sum = 0;
                // The second block lies 3 rows down and 5 columns right, so it reaches 11 rows and
                // 13 columns past x and y. The bound of 16 keeps it inside the picture.
                for (int y = 0; y + 16 <= kCanvasHeight; y += 8)
                    for (int x = 0; x + 16 <= kCanvasWidth; x += 8)
                        sum += k.sad8(w.luma.data() + y * kCanvasWidth + x, kCanvasWidth,
                                      w.luma.data() + (y + 3) * kCanvasWidth + x + 5, kCanvasWidth);
                w.scratch[0] = int16_t(sum);
            }),
        family<HuffmanKernels>("huffman", &KernelSet::huffman, checkHuffman,
                               [&w](const HuffmanKernels& k) {
                                   // makeCode changes the probabilities, so each run needs a new
                                   // copy. The copying and the allocations are timed along with
                                   // the kernel, on the reference's side too, which draws the
                                   // reported ratio towards 1.
                                   std::vector<float> p = w.probabilities;
                                   std::vector<int32_t> v(p.size());
                                   std::vector<VlcEntry> e(p.size());
                                   for (size_t i = 0; i < p.size(); ++i) e[i] = {&v[i], 0, 0};
                                   k.makeCode(int32_t(p.size()), p.data(), e.data());
                               }),
        family<HistogramKernels>("histogram", &KernelSet::histogram, checkHistogram,
                                 [&w](const HistogramKernels& k) {
                                     int32_t counts[kHistogramByteBins];
                                     std::vector<int16_t> bytes(w.luma.begin(), w.luma.end());
                                     k.countLowBytes(bytes.data(), bytes.size(), counts);
                                 }),
        family<BlockErrorKernels>("blockError", &KernelSet::blockError, checkBlockError,
                                  [&w](const BlockErrorKernels& k) {
                                      alignas(16) int16_t error[64];
                                      const int16_t* source = w.reference.data();
                                      const int16_t* prediction = w.other.data();
                                      int16_t* out = w.destination.data();
                                      int inside = 0;
                                      for (int y = 0; y < kCanvasHeight; y += 8) {
                                          for (int x = 0; x < kCanvasWidth; x += 8) {
                                              const int at = y * kCanvasWidth + x;
                                              inside += k.formError(source + at, kCanvasWidth,
                                                                    prediction + at, kCanvasWidth,
                                                                    23, error);
                                              k.storeDecoded(error, prediction + at, kCanvasWidth,
                                                             out + at, kCanvasWidth);
                                          }
                                      }
                                      w.scratch[0] = int16_t(inside);
                                  }),
    };
}

// ---- routes ---------------------------------------------------------------------------------

// One route: its name, whether the run takes the side the rule says, its check, and a workload
// for timing on either side.
struct RouteCheck {
    const char* name;
    // Settled when the list is built, by comparing the table in use with the one expected, while
    // the check and the workload run only when they are called.
    bool chosenRight;
    std::function<Failure()> check;
    std::function<void(bool fast)> work;
};

template <class Table>
RouteCheck routeCheck(const char* name, const Route<Table>& route, const Table& chosen,
                      Failure (*check)(const Table& ref, const Table& fast),
                      std::function<void(const Table&)> work) {
    // The comparison below is by address, so the chosen table must be one of the route's own two
    // and not a copy with equal content. The lambdas keep a reference to the route, which
    // therefore has to outlive them.
    const Table& expected = referenceKernelsOnly() ? route.reference : route.fast;
    return {name, &chosen == &expected,
            [&route, check] { return check(route.reference, route.fast); },
            [&route, work](bool fast) { work(fast ? route.fast : route.reference); }};
}

// What the statistics said, collected instead of written to standard error.
std::string said;
void collect(std::string_view message) {
    // The newline keeps messages apart, so two short messages do not compare equal to one long
    // one.
    said.append(message).push_back('\n');
}

// Goes from coarse to fine, and each step relies on the one before: the item counts are known to
// be equal by the time the loop indexes both trees. Entropy and probabilities are floating point
// and compared exactly, as the routes must agree to the bit.
Failure sameTrees(const StatTree& a, const StatTree& b, const std::string& at) {
    if (a.total != b.total || a.dimension != b.dimension || a.itemTotal != b.itemTotal ||
        a.itemCount != b.itemCount || a.entropy != b.entropy)
        return {"countOneComponent: totals, items or entropy" + at};
    if (test::nodesOf(a) != test::nodesOf(b)) return {"countOneComponent: nodes" + at};
    if (test::itemsOf(a) != test::itemsOf(b)) return {"countOneComponent: items" + at};
    for (int32_t i = 0; i < a.itemCount; ++i)
        if (a.items[i].probability != b.items[i].probability)
            return {"countOneComponent: probability of item " + std::to_string(i) + at};
    return {};
}

// Every picture class: the same tree, the same bits and the same diagnostics.
Failure checkStatsRoutes(const StatsRoutes& ref, const StatsRoutes& fast) {
    // Diagnostics go to said from here until the reset at the end. That is why a failure leaves
    // the loop with break and not with a return, which would leave the collector installed for
    // whatever runs next.
    setStatsDiagnosticSink(collect);
    Failure failure;
    for (const testing::PictureCase& c : testing::pictureCases()) {
        const std::string at = std::string(" on ") + c.name;
        Picture picture(c.width, c.height);
        testing::drawPictureClass(picture, c.content);
        StatTree a, b;
        if (ref.countOneComponent(a, picture) != fast.countOneComponent(b, picture))
            failure = {"countOneComponent: item count" + at};
        else
            failure = sameTrees(a, b, at);
        if (failure) break;
        HuffmanBits bits;
        // Drops what countOneComponent reported, so only the messages of pictureBits are compared.
        said.clear();
        const int32_t expected = (bits.*ref.pictureBits)(picture);
        // Kept aside because said is emptied and filled again by the fast side.
        const std::string expectedSaid = said;
        said.clear();
        if ((bits.*fast.pictureBits)(picture) != expected) failure = {"pictureBits" + at};
        if (said != expectedSaid) failure = {"pictureBits: diagnostics" + at};
        if (failure) break;
    }
    setStatsDiagnosticSink(nullptr);
    return failure;
}

// Both sides of each route on one predicted frame: the same work picture, display frame and
// bits for every kind, at steps that screen nothing, some or everything.
Failure checkModesRoutes(const ModesRoutes& ref, const ModesRoutes& fast) {
    std::mt19937 rng(77);
    const int16_t steps[] = {-32768, -1, 0, 1, 8, 31, 255, 32767};
    for (bool windowed : {false, true}) {
        for (bool anySamples : {false, true}) {
            // Copied before the generator is used, so building b draws the very numbers that a
            // drew and the two frames start out identical. The original has moved on by then, and
            // the next combination gets new content.
            std::mt19937 same = rng;
            PredictedFrame a(rng, windowed, anySamples);
            PredictedFrame b(same, windowed, anySamples);
            for (int16_t step : steps) {
                for (CodedPicture kind : {CodedPicture::decoded, CodedPicture::shiftedError,
                                          CodedPicture::clippedError}) {
                    const std::string at = std::string(windowed ? " windowed" : " canvas") +
                                           (anySamples ? " any samples" : "") + " step " +
                                           std::to_string(step) + " kind " +
                                           std::to_string(int(kind));
                    // Odd steps ask for a count and even ones pass null; only step 0 goes without
                    // a display frame. Both optional outputs are thus exercised with and without a
                    // receiver in a single loop over the steps.
                    const bool counted = step % 2 != 0, display = step != 0;
                    StreamRun runA, runB;
                    // Frame 1 is coded over and over on the same pictures. Each side writes its
                    // own work[1] and target[1], and since these were equal after the last round,
                    // leftovers cannot cause a difference by themselves.
                    const int32_t bitsA = ref.codeErrorFrame(a.frames(windowed, display), 1, step,
                                                             kind, counted ? &runA : nullptr);
                    const int32_t bitsB = fast.codeErrorFrame(b.frames(windowed, display), 1, step,
                                                              kind, counted ? &runB : nullptr);
                    if (bitsA != bitsB) return {"codeErrorFrame: bits" + at};
                    if (!std::equal(a.work[1].data(), a.work[1].data() + kCanvasSamples,
                                    b.work[1].data()))
                        return {"codeErrorFrame: work picture" + at};
                    // Compared only when a display frame was handed over; at step 0 target[1] was
                    // not passed to either side.
                    if (display &&
                        !std::equal(a.target[1].data(), a.target[1].data() + kCanvasSamples,
                                    b.target[1].data()))
                        return {"codeErrorFrame: display frame" + at};
                }
                Picture errorA(kCanvasWidth, kCanvasHeight), errorB(kCanvasWidth, kCanvasHeight);
                Picture levelsA(kCanvasWidth, kCanvasHeight), levelsB(kCanvasWidth, kCanvasHeight);
                // Both error pictures are copies of the same decoded frame, since codeError works
                // in place. The two level pictures receive what each side would show and are
                // compared with the errors.
                errorA.assign(a.work[0]);
                errorB.assign(a.work[0]);
                ref.codeError(errorA, step, &levelsA);
                fast.codeError(errorB, step, &levelsB);
                if (!std::equal(errorA.data(), errorA.data() + kCanvasSamples, errorB.data()) ||
                    !std::equal(levelsA.data(), levelsA.data() + kCanvasSamples, levelsB.data()))
                    return {"codeError step " + std::to_string(step)};
            }
        }
    }
    return {};
}

std::vector<RouteCheck> routes(Workload& w) {
    return {
        routeCheck<StatsRoutes>("stats", kStatsRoutes, statsRoutes(), checkStatsRoutes,
                                [&w](const StatsRoutes& r) {
                                    HuffmanBits bits;
                                    w.scratch[0] = int16_t((bits.*r.pictureBits)(w.natural));
                                }),
        routeCheck<ModesRoutes>("modes", kModesRoutes, modesRoutes(), checkModesRoutes,
                                [&w](const ModesRoutes& r) {
                                    // The first argument chooses the whole canvas and the second
                                    // asks for the display frame, so each timed run produces the
                                    // picture, the bits and the count.
                                    const ModeFrames f = w.predicted.frames(false, true);
                                    StreamRun run;
                                    r.codeErrorFrame(f, 1, 8, CodedPicture::decoded, &run);
                                }),
    };
}

// Nanoseconds per run of the workload, best of a few rounds.
double timeOf(const std::function<void()>& work) {
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        int runs = 0;
        const auto start = std::chrono::steady_clock::now();
        auto now = start;
        // The loop body comes before the test, so there is at least one run and the division below
        // never meets zero, however slow the work is.
        do {
            work();
            ++runs;
            now = std::chrono::steady_clock::now();
        } while (now - start < std::chrono::milliseconds(40));
        best = std::min(best, std::chrono::duration<double, std::nano>(now - start).count() / runs);
    }
    return best;
}

int run(bool bench) {
    // Declared before the lists that refer to it, and alive until they are done.
    Workload workload;
    const KernelSet& reference = kernelSlot(kSlotReference);
    const KernelSet& chosen = kernels();
    int failures = 0;
    for (const Family& f : families(workload)) {
        // Without a reference there is nothing to compare with, and the check would follow a null
        // pointer, so the family counts as a failure and is skipped.
        if (f.entry(reference) == nullptr) {
            std::printf("%-15s no reference entry\n", f.name);
            ++failures;
            continue;
        }
        // The choice: the reference under the switch, else the last filled slot.
        const void* expected = f.entry(reference);
        // Later slots replace earlier ones: if slots 1 and 2 are filled and 3 is empty, the table
        // of slot 2 is expected. With the switch on, the loop is left out and the reference stays.
        if (!referenceKernelsOnly())
            for (int s = kSlotReference + 1; s < kSlotCount; ++s)
                if (const void* e = f.entry(kernelSlot(s))) expected = e;
        // A wrong choice is counted but does not stop the family; its slots are still checked one
        // by one.
        if (f.entry(chosen) != expected) {
            std::printf("%-15s kernels() holds the wrong slot\n", f.name);
            ++failures;
        }
        // Measured once for each family, before the slots, and used as the numerator of each of
        // their ratios.
        const double referenceTime = bench ? timeOf([&] { f.work(reference); }) : 0;
        if (bench) std::printf("%-15s %-13s %10.0f ns\n", f.name, "reference", referenceTime);
        for (int s = kSlotReference + 1; s < kSlotCount; ++s) {
            const KernelSet& slot = kernelSlot(s);
            if (f.entry(slot) == nullptr) continue;
            // A fixed seed that depends on the slot: a failure comes back on the next run with the
            // same build, and different slots see different random input.
            std::mt19937 rng(20240611 + s);
            const Failure failure = f.check(reference, slot, rng);
            // The temporary string lives until the end of the full expression, so its c_str() is
            // still valid while printf reads it.
            std::printf("%-15s %-13s %s", f.name, kernelSlotName(s),
                        failure ? ("FAILED: " + failure.what).c_str() : "bit-identical");
            if (bench) {
                const double t = timeOf([&] { f.work(slot); });
                std::printf("  %10.0f ns  %5.2fx", t, referenceTime / t);
            }
            std::printf("\n");
            failures += failure ? 1 : 0;
        }
    }
    for (const RouteCheck& r : routes(workload)) {
        if (!r.chosenRight) {
            std::printf("%-15s the run takes the wrong route\n", r.name);
            ++failures;
        }
        // Compares both tables of the route whichever of them this run uses, so the fast one is
        // checked under the reference switch as well.
        const Failure failure = r.check();
        std::printf("%-15s %-13s %s", r.name, "route",
                    failure ? ("FAILED: " + failure.what).c_str() : "bit-identical");
        if (bench) {
            const double referenceTime = timeOf([&] { r.work(false); });
            const double t = timeOf([&] { r.work(true); });
            std::printf("  reference %10.0f ns, fast %10.0f ns  %5.2fx", referenceTime, t,
                        referenceTime / t);
        }
        std::printf("\n");
        failures += failure ? 1 : 0;
    }
    // The message for success has no conversion, so the extra argument is evaluated and ignored,
    // which printf allows.
    std::printf(failures ? "%d check(s) failed\n" : "every filled slot and route matches\n",
                failures);
    return failures ? 1 : 0;
}

}  // namespace
}  // namespace tarnel

int main(int argc, char** argv) {
    bool bench = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bench") == 0) {
            bench = true;
        } else {
            // An unknown argument ends the program before any check, with status 2, so that a
            // caller can tell a wrong command line from a failed check, which gives 1.
            std::fprintf(stderr, "check_kernels: unknown argument '%s' (only --bench)\n", argv[i]);
            return 2;
        }
    }
    return tarnel::run(bench);
}
