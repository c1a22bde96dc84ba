// Runs on searched vectors: full search gives back the carried fields of claire and basket
// (they were made by it) and so their results; every method keeps the fields' rules, and the
// run, its blocks and a sweep all code the searched field. Bits are not ordered between the
// methods (the least SAD is not the fewest bits: diamond codes claire and basket at step 8 in
// fewer bits than full), so only the SAD the search minimises is compared.
#include <gtest/gtest.h>

#include <cstring>

#include "lab/lab.h"
#include "mode_fixture.h"
#include "modes/modes.h"

namespace tarnel {
namespace {

using testing::sharedBank;

lab::Sequence sequenceOf(int number) {
    return *lab::bankSequence(sharedBank(), number);
}

void expectSameRun(const lab::RunResult& a, const lab::RunResult& b) {
    for (int i = 0; i < kFrameCount; ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i);
        const lab::FrameResult &x = a.frames[i], &y = b.frames[i];
        EXPECT_EQ(x.vectorBits, y.vectorBits);
        EXPECT_EQ(x.levelBits, y.levelBits);
        EXPECT_EQ(x.mse, y.mse);
        EXPECT_EQ(x.nonZeroLevels, y.nonZeroLevels);
        EXPECT_EQ(x.blocksCoded, y.blocksCoded);
    }
    EXPECT_EQ(a.totals.totalBits, b.totals.totalBits);
    EXPECT_EQ(a.totals.meanPsnr, b.totals.meanPsnr);
}

TEST(LabVectors, FullSearchGivesTheCarriedFieldsAndTheirResults) {
    for (int number : {kCifSequence, kQcifSequence}) {
        SCOPED_TRACE(sequenceName(number));
        const lab::Sequence s = sequenceOf(number);
        const auto searched = lab::searchField(s, SearchMethod::full);
        EXPECT_EQ(std::memcmp(searched.get(), s.field, sizeof(MotionField)), 0);
        for (lab::Loop loop : {lab::Loop::open, lab::Loop::closed}) {
            const lab::RunResult carried = lab::runTotals(s, {8, loop});
            const lab::RunResult full = lab::runTotals(s, {8, loop, {}, lab::Vectors::full});
            EXPECT_EQ(full.settings.vectors, lab::Vectors::full);
            expectSameRun(full, carried);
        }
    }
}

// The synthetic ring was drawn, not searched: its (-8, -4) blocks are matched as well by
// shorter vectors (the square and the background are flat), which full search prefers. So the
// field differs, but every block predicts exactly as well and the decoded frames are the same.
TEST(LabVectors, FullSearchOnTheSyntheticRingFindsShorterEqualMatches) {
    const lab::Sequence s = sequenceOf(kSyntheticSequence);
    const lab::Run carried(s, {8});
    const lab::Run full(s, {8, {}, {}, lab::Vectors::full});
    int differ = 0;
    for (int f = 1; f < kFrameCount; ++f) {
        const MotionVector* a = s.field->frame(f);
        const MotionVector* b = full.sequence().field->frame(f);
        for (int k = 0; k < kBlockRows * kBlockCols; ++k) {
            if (a[k].dx == b[k].dx && a[k].dy == b[k].dy) continue;
            ++differ;
            EXPECT_LT(b[k].dx * b[k].dx + b[k].dy * b[k].dy, a[k].dx * a[k].dx + a[k].dy * a[k].dy)
                << "frame " << f << " block " << k;
        }
        EXPECT_EQ(full.maps(f).sad, carried.maps(f).sad) << "frame " << f;
        EXPECT_EQ(std::memcmp(full.decoded(f).data(), carried.decoded(f).data(),
                              kCanvasSamples * sizeof(int16_t)),
                  0)
            << "frame " << f;
    }
    EXPECT_GT(differ, 0);
    EXPECT_LT(full.result().totals.vectorBits, carried.result().totals.vectorBits);
    EXPECT_EQ(full.result().totals.levelBits, carried.result().totals.levelBits);
}

TEST(LabVectors, SearchedFieldsKeepTheRulesAndAreWhatTheRunCodes) {
    const std::pair<lab::Vectors, SearchMethod> methods[] = {
        {lab::Vectors::threeStep, SearchMethod::threeStep},
        {lab::Vectors::diamond, SearchMethod::diamond}};
    for (int number = kSyntheticSequence; number <= kQcifSequence; ++number) {
        const lab::Sequence s = sequenceOf(number);
        const auto full = lab::searchField(s, SearchMethod::full);
        for (const auto& [vectors, method] : methods) {
            SCOPED_TRACE(::testing::Message()
                         << sequenceName(number) << " " << lab::vectorsName(vectors));
            const auto field = lab::searchField(s, method);
            std::string error;
            EXPECT_TRUE(checkSequenceField(number, *field, error)) << error;
            // A pattern search stops at local minima that full search passes on the natural
            // frames (on the synthetic ones diamond search finds full search's field).
            if (number != kSyntheticSequence) {
                EXPECT_NE(std::memcmp(field.get(), full.get(), sizeof(MotionField)), 0);
            }

            const lab::Run run(s, {8, lab::Loop::closed, {}, vectors});
            EXPECT_EQ(std::memcmp(run.sequence().field, field.get(), sizeof(MotionField)), 0);
            for (int i = 0; i < kFrameCount; ++i)
                EXPECT_EQ(run.result().frames[i].vectorBits, motionVectorBits(field->frame(i)))
                    << "frame " << i;
            const lab::BlockReport block = *lab::inspectBlock(run, 5, 10, 9);
            const int perSide = kDctSize / (s.windowed ? kWindowGrid : kCanvasGrid).size;
            const MotionVector first = field->vectors[5][9 * perSide][10 * perSide];
            EXPECT_EQ(block.vectors.front().dx, first.dx);
            EXPECT_EQ(block.vectors.front().dy, first.dy);
        }
    }
}

// In the open loop a block's SAD is that of its vectors on the source frames, which full search
// minimises over every candidate the patterns may try.
TEST(LabVectors, FullSearchNeverLeavesABlockWithMoreSad) {
    for (int number = kSyntheticSequence; number <= kQcifSequence; ++number) {
        const lab::Sequence s = sequenceOf(number);
        const lab::Run full(s, {8, lab::Loop::open, {}, lab::Vectors::full});
        for (lab::Vectors pattern : {lab::Vectors::threeStep, lab::Vectors::diamond}) {
            SCOPED_TRACE(::testing::Message()
                         << sequenceName(number) << " " << lab::vectorsName(pattern));
            const lab::Run run(s, {8, lab::Loop::open, {}, pattern});
            for (int f = 1; f < kFrameCount; ++f) {
                const std::vector<int32_t>& a = full.maps(f).sad;
                const std::vector<int32_t>& b = run.maps(f).sad;
                for (size_t k = 0; k < a.size(); ++k)
                    ASSERT_LE(a[k], b[k]) << "frame " << f << " block " << k;
            }
        }
    }
}

TEST(LabVectors, ASweepCodesItsSearchedFieldInEveryRun) {
    const lab::Sequence s = sequenceOf(kQcifSequence);
    lab::SweepRequest request{{4, 12}, {lab::Loop::open, lab::Loop::closed}};
    request.vectors = lab::Vectors::diamond;
    request.threads = 2;
    const std::vector<lab::RunResult> runs = lab::sweep(s, request);
    ASSERT_EQ(runs.size(), 4u);
    for (const lab::RunResult& r : runs) {
        SCOPED_TRACE(::testing::Message() << "step " << r.settings.step);
        EXPECT_EQ(r.settings.vectors, lab::Vectors::diamond);
        expectSameRun(r, lab::runTotals(s, r.settings));
    }
}

TEST(LabVectors, NamesReadBack) {
    for (lab::Vectors v : {lab::Vectors::carried, lab::Vectors::full, lab::Vectors::threeStep,
                           lab::Vectors::diamond})
        EXPECT_EQ(lab::parseVectors(lab::vectorsName(v)), v);
    for (const char* bad : {"", "Full", "three_step", "diamond "})
        EXPECT_FALSE(lab::parseVectors(bad)) << bad;
}

}  // namespace
}  // namespace tarnel
