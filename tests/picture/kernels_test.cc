// The vectorized kernels against the plain reference ones, bit for bit.
#include "picture/kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tarnel {
namespace {

// Both ends of the 16-bit range with their neighbours, where sums and differences start to
// overflow, plus values around zero and the byte limit 255.
constexpr int16_t kExtremes[] = {-32768, -32767, -32766, -256, -1, 0, 1, 255, 32766, 32767};

// Half extremes, half uniform over the whole 16-bit range, so every saturation edge is hit.
std::vector<int16_t> samples(std::mt19937& rng, size_t count) {
    std::uniform_int_distribution<int> any(-32768, 32767);
    std::uniform_int_distribution<size_t> pick(0, std::size(kExtremes) - 1);
    std::vector<int16_t> v(count);
    // The low bit of one draw picks the branch and a second draw picks the value. The generator is
    // taken by reference, so successive calls go on through its sequence and return different
    // data.
    for (auto& s : v) s = rng() & 1 ? int16_t(any(rng)) : kExtremes[pick(rng)];
    return v;
}

// Counts around the vector steps, odd ones, and the canvas; offset 1 makes every run unaligned.
constexpr int32_t kCounts[] = {
    0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 100, kCanvasSamples, kCanvasSamples + 5};

// Runs both kernel tables on equal inputs and requires equal outputs, so the reference table
// defines the right answer and no expected values are written here.
class KernelsMatchReference : public testing::Test {
protected:
    const PictureKernels& reference = pictureReferenceKernels();
    const PictureKernels& fast = pictureFastKernels();
    // The seed is fixed and gtest builds a new fixture for each test, so the draws of one test do
    // not depend on whether the other ran.
    std::mt19937 rng{20240611};
};

TEST_F(KernelsMatchReference, LinearRuns) {
    for (int32_t count : kCounts) {
        for (int offset : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "count " << count << " offset " << offset);
            // The extra sample leaves room for count samples at offset 1. It also lies outside the
            // run, last at offset 0 and first at offset 1, and since whole vectors are compared, a
            // stray write by one table shows.
            const std::vector<int16_t> input = samples(rng, size_t(count) + 1);
            const std::vector<int16_t> other = samples(rng, size_t(count) + 1);
            const int16_t constants[] = {kExtremes[rng() % std::size(kExtremes)], int16_t(rng())};
            for (int16_t value : constants) {
                std::vector<int16_t> a = input, b = input;
                reference.addConstant(a.data() + offset, count, value);
                fast.addConstant(b.data() + offset, count, value);
                ASSERT_EQ(a, b) << "addConstant " << value;

                // Works on the buffers addConstant left, which the assertion above has just shown
                // to be equal.
                reference.fill(a.data() + offset, count, value);
                fast.fill(b.data() + offset, count, value);
                ASSERT_EQ(a, b) << "fill " << value;
            }
            std::vector<int16_t> a = input, b = input;
            // With 1 - offset the second operand starts at the other offset, so the two runs are
            // never aligned alike.
            reference.subtract(a.data() + offset, other.data() + 1 - offset, count);
            fast.subtract(b.data() + offset, other.data() + 1 - offset, count);
            ASSERT_EQ(a, b) << "subtract";

            // Ordered, reversed (low wins) and equal bounds.
            const int16_t bounds[][2] = {{0, 255}, {int16_t(rng()), int16_t(rng())}, {7, 7}};
            for (const auto& [low, high] : bounds) {
                a = input;
                b = input;
                reference.clip(a.data() + offset, other.data() + 1 - offset, count, low, high);
                fast.clip(b.data() + offset, other.data() + 1 - offset, count, low, high);
                ASSERT_EQ(a, b) << "clip " << low << " " << high;
                // Source and destination are the same run here, holding the result of the clip
                // above. Reversed bounds still leave work: with low 10 and high 5, a sample that
                // was set to 5 is now below low and becomes 10.
                reference.clip(a.data() + offset, a.data() + offset, count, low, high);
                fast.clip(b.data() + offset, b.data() + offset, count, low, high);
                ASSERT_EQ(a, b) << "clip in place " << low << " " << high;
            }

            a = input;
            b = input;
            reference.copy(a.data() + offset, other.data(), count);
            fast.copy(b.data() + offset, other.data(), count);
            ASSERT_EQ(a, b) << "copy";
        }
    }
}

TEST_F(KernelsMatchReference, MotionCompensateWholeFrames) {
    std::uniform_int_distribution<int> near(-16, 15);
    // A displacement of 400 exceeds both 352 columns and 288 rows, so some blocks read from wholly
    // outside the reference.
    std::uniform_int_distribution<int> far(-400, 400);
    for (BlockGrid grid : {kCanvasGrid, kWindowGrid}) {
        for (Compensation kind : {Compensation::subtract, Compensation::copy, Compensation::add}) {
            Picture destinationA(kCanvasWidth, kCanvasHeight);
            Picture destinationB(kCanvasWidth, kCanvasHeight);
            Picture ref(kCanvasWidth, kCanvasHeight);
            const std::vector<int16_t> d = samples(rng, kCanvasSamples);
            const std::vector<int16_t> r = samples(rng, kCanvasSamples);
            // Both destinations need the same starting samples because subtract and add combine
            // the reference with what is already there.
            std::copy(d.begin(), d.end(), destinationA.data());
            std::copy(d.begin(), d.end(), destinationB.data());
            std::copy(r.begin(), r.end(), ref.data());
            // Mostly nearby vectors, some far outside the picture to take the edge path.
            std::vector<MotionVector> vectors(kBlocksPerFrame);
            for (auto& v : vectors) {
                // Seven draws in eight give a near vector. The braces evaluate their elements left
                // to right, so the two draws have a fixed order.
                v = rng() % 8 ? MotionVector{near(rng), near(rng)}
                              : MotionVector{far(rng), far(rng)};
            }
            reference.compensate(destinationA, ref, vectors.data(), grid, kind);
            fast.compensate(destinationB, ref, vectors.data(), grid, kind);
            ASSERT_TRUE(std::equal(destinationA.data(), destinationA.data() + kCanvasSamples,
                                   destinationB.data()))
                << "grid " << grid.size << " kind " << int(kind);
        }
    }
}

TEST(KernelSelection, ReferenceSwitchPicksTheTable) {
    // Compares addresses, so pictureKernels must return a reference to one of the two tables and
    // not to a copy. The expected table follows the switch, so the test holds in either setting.
    EXPECT_EQ(&pictureKernels(),
              referenceKernelsOnly() ? &pictureReferenceKernels() : &pictureFastKernels());
}

}  // namespace
}  // namespace tarnel
