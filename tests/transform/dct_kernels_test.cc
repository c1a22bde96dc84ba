// Every fast block transform against the reference, bit for bit, forward and inverse.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/transform/blocks.h"
#include "transform/transform.h"

namespace tarnel {

// Holds each fast DCT kernel to the reference transforms, requiring identical output samples.
// fastKernels supplies the kernels under test, and every comparison goes through expectSame, which
// runs a kernel once on packed blocks and once in place inside a wider picture row. The inputs are
// random classes, fixed extreme blocks and coefficients made by the reference forward transform,
// with fixed seeds so that a failure can be repeated. A last test checks which kernel the library
// selects.
void PrintTo(const DctKernelInfo& k, std::ostream* os) {
    *os << k.name;
}

namespace {

using test::Block;

struct InputClass {
    const char* name;
    std::function<Block(std::mt19937&)> make;
};

// Small samples whose sum is 4 mod 8, so the DC lands next to a half; an inverse input whose
// DC is 4 mod 8 puts every output sample next to a half.
Block nearHalf(std::mt19937& rng) {
    Block b = test::uniformBlock(rng, -20, 20);
    int sum = 0;
    for (int16_t s : b) sum += s;
    // The double remainder brings a negative sum into 0..7. For a sum of -3 it gives 5, so b[0]
    // changes by -1 and the new sum of -4 is 4 mod 8. The change lies between -3 and 4, so the
    // sample stays small.
    b[0] = int16_t(b[0] + 4 - ((sum % 8) + 8) % 8);
    return b;
}

Block sparseNearHalf(std::mt19937& rng) {
    Block b{};
    b[0] = int16_t(8 * std::uniform_int_distribution<int>(-300, 300)(rng) + 4);
    // Index 0 is left out so that the DC set above survives. The drawn value may be 0, which
    // leaves a block with DC alone.
    b[std::uniform_int_distribution<int>(1, 63)(rng)] =
        int16_t(std::uniform_int_distribution<int>(-3, 3)(rng));
    return b;
}

Block extremes(std::mt19937& rng) {
    Block b;
    for (int16_t& s : b) s = rng() & 1 ? int16_t(32767) : int16_t(-32768);
    return b;
}

const std::vector<InputClass>& inputClasses() {
    // One generator runs through the classes in this order, so adding or moving a class changes
    // the blocks drawn for those after it.
    static const std::vector<InputClass> list = {
        {"full range", [](std::mt19937& r) { return test::uniformBlock(r, -32768, 32767); }},
        {"samples", [](std::mt19937& r) { return test::uniformBlock(r, 0, 255); }},
        {"small", [](std::mt19937& r) { return test::uniformBlock(r, -3, 3); }},
        {"near half", nearHalf},
        {"sparse near half", sparseNearHalf},
        {"extremes", extremes},
    };
    return list;
}

// Fixed blocks at the ends of the range: flat, and the checkerboards with the largest
// high-frequency energy.
std::vector<Block> fixedBlocks() {
    std::vector<Block> list;
    for (int16_t v : {int16_t(-32768), int16_t(32767), int16_t(0)}) {
        Block b;
        b.fill(v);
        list.push_back(b);
    }
    for (int16_t high : {int16_t(32767), int16_t(-32768)}) {
        Block b;
        for (int i = 0; i < kDctBlockSamples; ++i) {
            // The opposite end is -1 - high because -high doesn't fit for -32768: here 32767 pairs
            // with -32768 both ways. Rows have an even length, so i has the parity of its column,
            // and adding the row number makes the checkerboard.
            b[i] = ((i / kDctSize) + i) % 2 ? high : int16_t(-1 - high);
        }
        list.push_back(b);
    }
    return list;
}

class DctKernel : public ::testing::TestWithParam<DctKernelInfo> {};

void expectSame(DctBlockKernel fast, DctBlockKernel reference, const Block& in) {
    Block expected, actual;
    reference(in.data(), kDctSize, expected.data(), kDctSize);
    fast(in.data(), kDctSize, actual.data(), kDctSize);
    ASSERT_EQ(actual, expected) << ::testing::PrintToString(in);
    // In place, and with strides of a picture row.
    std::vector<int16_t> wide(kDctSize * kCanvasWidth, 0);
    // Strides count samples, not bytes, so row r of the block starts at r * kCanvasWidth.
    for (int i = 0; i < kDctBlockSamples; ++i) {
        wide[(i / kDctSize) * kCanvasWidth + i % kDctSize] = in[i];
    }
    // Source and destination are the same, so a kernel that stores results over samples it has yet
    // to read gives a different block.
    fast(wide.data(), kCanvasWidth, wide.data(), kCanvasWidth);
    for (int i = 0; i < kDctBlockSamples; ++i) {
        ASSERT_EQ(wide[(i / kDctSize) * kCanvasWidth + i % kDctSize], expected[i]);
    }
}

TEST_P(DctKernel, MatchesReferenceOnRandomBlocks) {
    const DctKernelInfo& k = GetParam();
    std::mt19937 rng(2024);
    for (const InputClass& c : inputClasses()) {
        SCOPED_TRACE(c.name);
        for (int n = 0; n < 20000; ++n) {
            const Block in = c.make(rng);
            expectSame(k.forward, forwardDctReference, in);
            expectSame(k.inverse, inverseDctReference, in);
            // An ASSERT in expectSame leaves only that function. Without this check one broken
            // kernel would report failures for thousands of further blocks.
            if (HasFatalFailure()) return;
        }
    }
}

TEST_P(DctKernel, MatchesReferenceOnFixedBlocks) {
    const DctKernelInfo& k = GetParam();
    for (const Block& in : fixedBlocks()) {
        expectSame(k.forward, forwardDctReference, in);
        expectSame(k.inverse, inverseDctReference, in);
    }
}

// Coefficients as the forward transform leaves them, and those after a coarse quantizer,
// are what the inverse meets in the coder.
TEST_P(DctKernel, InverseMatchesReferenceOnCoefficients) {
    const DctKernelInfo& k = GetParam();
    std::mt19937 rng(7);
    for (int n = 0; n < 20000; ++n) {
        Block coefficients;
        forwardDctReference(test::uniformBlock(rng, -255, 255).data(), kDctSize,
                            coefficients.data(), kDctSize);
        expectSame(k.inverse, inverseDctReference, coefficients);
        // The first argument runs from 1 to 31 and both calls get the same one. They work in
        // place, so the unquantized coefficients are compared before this.
        quantizeBlock(int16_t(1 + n % 31), 0, coefficients.data());
        dequantizeBlock(int16_t(1 + n % 31), 0, coefficients.data());
        expectSame(k.inverse, inverseDctReference, coefficients);
        if (HasFatalFailure()) return;
    }
}

std::vector<DctKernelInfo> fastKernels() {
    const DctKernelInfo* list;
    const int count = availableDctKernels(&list);
    // Entry 0 is the reference and would only be compared with itself. With no fast kernel the
    // list is empty.
    return std::vector<DctKernelInfo>(list + 1, list + count);
}

// GoogleTest needs unique test names made of letters, digits and underscores, so kernel names must
// keep to that.
INSTANTIATE_TEST_SUITE_P(Fast, DctKernel, ::testing::ValuesIn(fastKernels()),
                         [](const auto& info) { return std::string(info.param.name); });
// GoogleTest otherwise fails the run when a parameterized suite has no instances, as happens where
// only the reference is available.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DctKernel);

TEST(DctKernelChoice, ReferenceWhenRequestedElseFastest) {
    const DctKernelInfo* list;
    const int count = availableDctKernels(&list);
    ASSERT_GE(count, 1);
    EXPECT_EQ(list[0].forward, &forwardDctReference);
    EXPECT_EQ(list[0].inverse, &inverseDctReference);
    // The selection expects the fastest kernel last, so the order of the list matters when one is
    // added.
    const DctKernelInfo& expected = referenceKernelsOnly() ? list[0] : list[count - 1];
    EXPECT_EQ(forwardDctKernel(), expected.forward);
    EXPECT_EQ(inverseDctKernel(), expected.inverse);
}

}  // namespace
}  // namespace tarnel
