// The committed material: the files, the embedded copies, the fields' guarantees, and that
// the motion search run on the committed frames gives back the committed fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "material/material.h"

namespace tarnel {
namespace {

// Holds the stored sample and vector files against what the program carries and against what the
// motion search computes from them. Each CarriedMaterial test runs once per row of kMaterials, and
// SetUp reads that row's two files anew. Tests that use the file bytes assert their size first,
// because the later loops and comparisons index them without checks. The closing test stands apart
// and feeds random frames to the search.
std::vector<uint8_t> readData(const std::string& name) {
    // A file that cannot be opened gives an empty vector and no error here; the size assertions in
    // the tests catch it.
    std::ifstream file(std::string(TARNEL_SOURCE_DIR) + "/material/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Builds the value from single bytes, so the host's byte order does not matter. The shifts are
// done unsigned because the top byte reaches the sign bit: F8 FF FF FF becomes 0xFFFFFFF8, which
// is -8.
int32_t littleEndian32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                uint32_t{p[3]} << 24);
}

// One sequence and what is expected of it. field is a function pointer, so building the table does
// not fetch the field; the tests call it.
struct Material {
    const char* name;
    const char* type;
    const MotionField& (*field)();
    int width, height;  // of the frames as stored
    MotionSearch search;
    int lowest, highest;                  // sample range the sequence should keep within
    double minDifference, maxDifference;  // mean absolute difference of consecutive frames
};

// The search pair is block size, then range: {8, 16} means 8x8 blocks with components from -16 to
// 15.
const Material kMaterials[] = {
    {"claire", "CIF", cifField, kCanvasWidth, kCanvasHeight, {8, 16}, 16, 240, 1.3, 2.8},
    {"basket", "QCIF", qcifField, kWindowWidth, kWindowHeight, {4, 8}, 0, 255, 4.0, 9.0},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in messages instead of
// the struct's raw bytes.
void PrintTo(const Material& m, std::ostream* os) {
    *os << m.name;
}

class CarriedMaterial : public ::testing::TestWithParam<Material> {
protected:
    void SetUp() override {
        frames = readData(std::string(GetParam().name) + ".y");
        fieldBytes = readData(std::string(GetParam().name) + ".mv");
    }
    size_t frameBytes() const { return static_cast<size_t>(GetParam().width) * GetParam().height; }
    std::vector<uint8_t> frames, fieldBytes;
};

TEST_P(CarriedMaterial, EmbeddedBytesAreTheCommittedFiles) {
    const Material& m = GetParam();
    ASSERT_EQ(frames.size(), frameBytes() * kFrameCount);
    ASSERT_EQ(fieldBytes.size(), sizeof(MotionField));
    DataBlock block{};
    ASSERT_TRUE(carriedData().lookup(m.type, m.name, &block));
    // Must come before the comparison below, which reads frames.size() bytes from the block.
    ASSERT_EQ(block.size, frames.size());
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(), block.bytes));
}

TEST_P(CarriedMaterial, FieldIsTheLittleEndianTable) {
    const MotionField& field = GetParam().field();
    ASSERT_EQ(fieldBytes.size(), sizeof(MotionField));
    for (int f = 0; f < kFrameCount; ++f)
        for (int r = 0; r < kBlockRows; ++r)
            for (int c = 0; c < kBlockCols; ++c) {
                // A vector takes 8 bytes, dx then dy; a row of 44 takes 352 and a frame of 36 rows
                // 12672. Frame 1, row 2, column 3 starts at 12672 + 704 + 24 = 13400.
                const uint8_t* at = fieldBytes.data() + f * 12672 + r * 352 + c * 8;
                ASSERT_EQ(field.vectors[f][r][c].dx, littleEndian32(at))
                    << f << " " << r << " " << c;
                ASSERT_EQ(field.vectors[f][r][c].dy, littleEndian32(at + 4))
                    << f << " " << r << " " << c;
            }
}

TEST_P(CarriedMaterial, FieldKeepsItsGuarantees) {
    const Material& m = GetParam();
    const MotionField& field = m.field();
    const int b = m.search.blockSize, range = m.search.range;
    // Frame 0 has no earlier frame to refer to, so its vectors must be zero.
    for (const MotionVector* v = field.frame(0); v != field.frame(0) + kBlocksPerFrame; ++v)
        ASSERT_TRUE(v->dx == 0 && v->dy == 0);
    for (int f = 1; f < kFrameCount; ++f) {
        for (int r = 0; r < kBlockRows; ++r) {
            for (int c = 0; c < kBlockCols; ++c) {
                const MotionVector v = field.vectors[f][r][c];
                // The range is half open: with range 16, -16 is allowed and 16 is not.
                ASSERT_TRUE(v.dx >= -range && v.dx < range && v.dy >= -range && v.dy < range)
                    << f << " " << r << " " << c;
                // The referenced block lies inside the stored frame: the canvas for claire,
                // the window for basket.
                const int x = c * b + v.dx, y = r * b + v.dy;
                // For claire's last column, x starts at 43 * 8 = 344 and 344 + 8 already reaches
                // the width of 352, so dx may not be positive there.
                ASSERT_TRUE(x >= 0 && y >= 0 && x + b <= m.width && y + b <= m.height)
                    << f << " " << r << " " << c;
            }
        }
    }
}

TEST_P(CarriedMaterial, SearchOnTheCommittedFramesGivesTheCommittedField) {
    const Material& m = GetParam();
    ASSERT_EQ(frames.size(), frameBytes() * kFrameCount);
    // The field takes 25 * 12672 = 316800 bytes, so it lives on the heap rather than the stack.
    auto field = std::make_unique<MotionField>();
    estimateSequenceMotion(frames.data(), m.width, m.height, m.search, *field);
    const MotionField& carried = m.field();
    for (int f = 0; f < kFrameCount; ++f)
        for (int r = 0; r < kBlockRows; ++r)
            for (int c = 0; c < kBlockCols; ++c) {
                ASSERT_EQ(field->vectors[f][r][c].dx, carried.vectors[f][r][c].dx)
                    << f << " " << r << " " << c;
                ASSERT_EQ(field->vectors[f][r][c].dy, carried.vectors[f][r][c].dy)
                    << f << " " << r << " " << c;
            }
}

TEST_P(CarriedMaterial, MotionCompensationPaysOff) {
    const Material& m = GetParam();
    ASSERT_EQ(frames.size(), frameBytes() * kFrameCount);
    const FieldCost cost =
        measureField(frames.data(), m.width, m.height, m.search.blockSize, m.field());
    // In whole numbers, the vectors must save at least 30 percent: a zero-vector cost of 1000
    // allows at most 700.
    EXPECT_LE(cost.withVectors * 10, cost.withZero * 7)
        << cost.withVectors << " vs " << cost.withZero;
    // Each block of frames 1 to 24 falls into exactly one of the three classes: 24 * 1584 = 38016
    // in total.
    EXPECT_EQ(cost.better + cost.worse + cost.equal, 24 * kBlocksPerFrame);
    // A full search always has (0, 0) among its candidates.
    EXPECT_EQ(cost.worse, 0);
}

TEST_P(CarriedMaterial, LooksLikeItsKindOfVideo) {
    const Material& m = GetParam();
    ASSERT_EQ(frames.size(), frameBytes() * kFrameCount);
    // Dereferencing both iterators needs a non-empty vector, which the size assertion guarantees.
    const auto [low, high] = std::minmax_element(frames.begin(), frames.end());
    EXPECT_GE(*low, m.lowest);
    EXPECT_LE(*high, m.highest);
    // The extremes must also come within 8 of the limits: claire's minimum lies in 16 to 24 and
    // its maximum in 232 to 240.
    EXPECT_LE(*low, m.lowest + 8);
    EXPECT_GE(*high, m.highest - 8);
    uint64_t difference = 0;
    // Starts at the second frame and compares each sample with the one at the same place a frame
    // earlier. The bytes promote to int, so the difference can go negative before abs.
    for (size_t i = frameBytes(); i < frames.size(); ++i)
        difference += static_cast<uint64_t>(std::abs(frames[i] - frames[i - frameBytes()]));
    const double mean =
        static_cast<double>(difference) / static_cast<double>(frames.size() - frameBytes());
    EXPECT_GE(mean, m.minDifference);
    EXPECT_LE(mean, m.maxDifference);
}

INSTANTIATE_TEST_SUITE_P(Sequences, CarriedMaterial, ::testing::ValuesIn(kMaterials),
                         [](const ::testing::TestParamInfo<Material>& info) {
                             // Becomes the suffix of the test name, so it must be unique and made
                             // of characters GoogleTest accepts there.
                             return std::string(info.param.name);
                         });

TEST(SequenceMotion, FieldStartsWithZeroFrame) {
    std::vector<uint8_t> frames(static_cast<size_t>(kFrameCount) * kWindowWidth * kWindowHeight);
    // A fixed seed gives the same frames on each run.
    std::mt19937 random(3);
    for (auto& s : frames) s = static_cast<uint8_t>(random());
    auto field = std::make_unique<MotionField>();
    // make_unique zeroes the field, so without these nonzero vectors the check would pass even if
    // the search never wrote frame 0.
    for (auto& v : field->vectors[0][0]) v = {5, 5};
    estimateSequenceMotion(frames.data(), kWindowWidth, kWindowHeight, {4, 8}, *field);
    for (const MotionVector* v = field->frame(0); v != field->frame(0) + kBlocksPerFrame; ++v)
        ASSERT_TRUE(v->dx == 0 && v->dy == 0);
}

}  // namespace
}  // namespace tarnel
