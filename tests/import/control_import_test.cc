// An imported sequence in the control: searched by the carried fields' rules, used by every
// mode and copy exactly as the carried one would be, refused whole when it does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "control/control.h"
#include "import/import.h"
#include "platform/recording.h"
#include "tests/import/clips.h"
#include "tests/support/doubles.h"

namespace tarnel {
namespace {

// One control and what it showed: display buffer 0 and the labels after a command.
class Control {
public:
    Control() : surface_(clock_), control_(host_, clock_, tone_) {}

    CtarnelCtrl& operator*() { return control_; }
    CtarnelCtrl* operator->() { return &control_; }

    // Paints between the command and the reading, so the result is the state after the paint.
    // Samples and whole label arrays, bytes behind the terminator included, go into one vector, so
    // a single comparison covers both. The control lives on between calls, so tests that compare
    // two controls give them the same commands in the same order.
    std::vector<int16_t> run(const std::string& command) {
        control_.kovCommand(command);
        surface_.clear();
        control_.OnDraw(&surface_, Rect{0, 0, kCanvasWidth, kCanvasHeight});
        std::vector<int16_t> shown;
        for (const Picture& p : control_.bank.displayBuffer(0)->frames)
            shown.insert(shown.end(), p.data(), p.data() + kCanvasSamples);
        for (const auto& label : control_.bank.frameLabels)
            shown.insert(shown.end(), label, label + kLabelBytes);
        return shown;
    }

private:
    // Members are built in the order declared: host, tone and clock must exist before surface_ and
    // control_ are handed them.
    testing::QuietHost host_;
    testing::QuietTone tone_;
    VirtualClock clock_;
    RecordingSurface surface_;
    CtarnelCtrl control_;
};

// The carried frames of slot 2 or 3, as an import would hold them.
SlotFrames carriedFrames(const ImportSlot& slot) {
    DataBlock block{};
    EXPECT_TRUE(carriedData().lookup(slot.number == 2 ? "CIF" : "QCIF",
                                     slot.number == 2 ? "claire" : "basket", &block));
    SlotFrames frames;
    frames.slot = &slot;
    // 25 frames of width * height bytes, one after another: 352 * 288 * 25 = 2534400 for slot 2.
    // frames.slot keeps the address of slot, so slot must outlive the result.
    frames.samples.assign(block.bytes,
                          block.bytes + size_t{kFrameCount} * slot.width * slot.height);
    return frames;
}

SlotFrames clipFrames(const ImportSlot& slot, int panX, int panY) {
    // 50 frames at 30 fps are enough for both slots: slot 2 runs at 15 fps and takes frames 0, 2
    // ... 48, slot 3 takes 0 to 24. Covering 352x288 from 400x300 uses the larger factor, 288 /
    // 300 = 0.96, so a pan of 3 samples a frame becomes 2 * 3 * 0.96 = 5.76 between slot 2's
    // frames.
    const std::vector<uint8_t> file =
        test::makeY4m({.width = 400, .height = 300, .frames = 50, .panX = panX, .panY = panY});
    LumaClip clip;
    SlotFrames frames;
    std::string error;
    EXPECT_TRUE(readY4m({file.data(), file.size()}, clip, error)) << error;
    EXPECT_TRUE(slotFramesFromClip(clip, slot, 0.0, frames, error)) << error;
    return frames;
}

// Compares the whole object byte for byte, so the vectors of frame 0 must match too.
bool sameField(const MotionField& a, const MotionField& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Ties the search to the carried fields: a change to full search that alters even one vector fails
// here.
TEST(ImportField, FullSearchOfTheCarriedFramesIsTheCarriedField) {
    for (const ImportSlot* slot : {&kCifSlot, &kQcifSlot}) {
        auto field = std::make_unique<MotionField>();
        FieldReport report;
        ASSERT_TRUE(searchSlotField(carriedFrames(*slot), SearchMethod::full, *field, report));
        EXPECT_TRUE(sameField(*field, slot->number == 2 ? cifField() : qcifField()));
        EXPECT_GT(report.gainPercent(), 30.0);
        // Full search has to reach that field with fewer evaluations than it has candidates.
        EXPECT_LT(report.work.evaluations, report.work.candidates);
    }
}

TEST(ImportField, EveryMethodKeepsTheRulesAndNoneBeatsFullSearch) {
    for (const ImportSlot* slot : {&kCifSlot, &kQcifSlot}) {
        const SlotFrames frames = clipFrames(*slot, 3, 1);
        FieldReport full;
        // SearchMethod::full must stay first in this list: its report is kept below and is the
        // bound for the other two.
        for (SearchMethod method :
             {SearchMethod::full, SearchMethod::threeStep, SearchMethod::diamond}) {
            SCOPED_TRACE(searchMethodName(method));
            auto field = std::make_unique<MotionField>();
            FieldReport report;
            int searched = 0;
            ASSERT_TRUE(searchSlotField(frames, method, *field, report, [&](int done, int total) {
                // Frame 0 has no frame before it, so 24 of the 25 frames are searched.
                EXPECT_EQ(total, kFrameCount - 1);
                searched = done;
                return true;
            }));
            EXPECT_EQ(searched, kFrameCount - 1);
            std::string error;
            EXPECT_TRUE(checkSequenceField(slot->number, *field, error)) << error;
            if (method == SearchMethod::full) full = report;
            // On the first pass this compares the full report with itself. The sum for zero
            // vectors does not depend on the method, so the next line asks for equality.
            EXPECT_GE(report.sadWithVectors, full.sadWithVectors);
            EXPECT_EQ(report.sadWithZero, full.sadWithZero);
            EXPECT_LE(report.work.evaluations, full.work.candidates);
        }
    }
}

TEST(ImportSequence, CarriedMaterialImportedChangesNothingInAnyMode) {
    Control plain, imported;
    for (const ImportSlot* slot : {&kCifSlot, &kQcifSlot}) {
        const SlotFrames frames = carriedFrames(*slot);
        std::string error;
        ASSERT_TRUE(imported->importSequence(slot->number, frames.samples,
                                             slot->number == 2 ? cifField() : qcifField(), error))
            << error;
    }
    for (const char* word : {"diff", "mv", "diffmv", "copymv", "quantdiff", "quant", "mvstream",
                             "predstream", "stream"})
        for (int seq : {2, 3}) {
            const std::string command =
                std::string("buffout[0] ") + word + " seq[" + std::to_string(seq) + "],8";
            ASSERT_EQ(plain.run(command), imported.run(command)) << command;
        }
}

TEST(ImportSequence, EveryModeRunsOnAClipUntilRestore) {
    // fresh gets no import and stands for the carried state: control must differ from it in each
    // mode, and equal it after restore().
    Control control, fresh;
    auto field = std::make_unique<MotionField>();
    FieldReport report;
    const SlotFrames frames = clipFrames(kQcifSlot, -2, 1);
    ASSERT_TRUE(searchSlotField(frames, SearchMethod::diamond, *field, report));
    std::string error;
    ASSERT_TRUE(control->importSequence(3, frames.samples, *field, error)) << error;
    // The window holds the clip, the canvas around it stays 0, as with the carried frames.
    const Picture& first = control->bank.sourceFrames(3)[0];
    EXPECT_EQ(first.rows[kWindowY][kWindowX], frames.frame(0)[0]);
    EXPECT_EQ(first.rows[kWindowY - 1][kWindowX], 0);
    for (const char* word : {"diff", "mv", "diffmv", "copymv", "quantdiff", "quant", "mvstream",
                             "predstream", "stream"}) {
        const std::string command = std::string("buffout[0] ") + word + " seq[3],8";
        EXPECT_NE(control.run(command), fresh.run(command)) << command;
    }
    control->restore();
    EXPECT_EQ(control.run("buffout[0] stream seq[3],8"), fresh.run("buffout[0] stream seq[3],8"));
}

TEST(ImportSequence, RefusesWhatDoesNotFitAndKeepsWhatItHad) {
    Control control;
    const SlotFrames cif = carriedFrames(kCifSlot);
    const std::vector<int16_t> before = control.run("buffout[0] stream seq[2],8");
    // Copies the accepted CIF field and changes at most one vector, so the refusal of a slot 2
    // field can be traced to that vector.
    auto bad = [](auto change) {
        auto field = std::make_unique<MotionField>(cifField());
        change(*field);
        return field;
    };
    struct Case {
        int slot;
        std::span<const uint8_t> frames;
        std::unique_ptr<MotionField> field;
        const char* message;
    };
    Case cases[] = {
        {1, cif.samples, bad([](MotionField&) {}), "only sequences 2 and 3"},
        {4, cif.samples, bad([](MotionField&) {}), "only sequences 2 and 3"},
        {2, std::span(cif.samples).first(cif.samples.size() - 1), bad([](MotionField&) {}),
         "takes 25 frames of 352x288"},
        {3, cif.samples, bad([](MotionField&) {}), "takes 25 frames of 176x144"},
        {2, cif.samples, bad([](MotionField& f) {
             // Frame 0 has no reference frame, so even a vector of one sample is refused there.
             f.vectors[0][3][3] = {1, 0};
         }),
         "of frame 0, block row 3, column 3 is not zero"},
        {2, cif.samples, bad([](MotionField& f) {
             // Block (10, 10) starts at sample (80, 80), so this reference still lies inside the
             // picture; it is the length of 16 that is refused.
             f.vectors[5][10][10] = {16, 0};
         }),
         "(16, 0) of frame 5"},
        {2, cif.samples, bad([](MotionField& f) {
             // 80 - 17 = 63 is inside the picture as well, so again the length breaks the rules.
             f.vectors[5][10][10] = {0, -17};
         }),
         "breaks the field's rules"},
        {2, cif.samples, bad([](MotionField& f) {
             // One sample up from block row 0 leaves the picture.
             f.vectors[7][0][5] = {0, -1};
         }),
         "(0, -1) of frame 7, block row 0"},
        {2, cif.samples, bad([](MotionField& f) {
             // The last block starts at 43 * 8 = 344 and ends at the width of 352, so one sample
             // to the right passes the edge.
             f.vectors[7][35][43] = {1, 0};
         }),
         "block row 35, column 43"},
    };
    // All cases share one control, so a refused import that altered the stream of sequence 2 would
    // show in the comparison at the end.
    for (Case& c : cases) {
        std::string error;
        EXPECT_FALSE(control->importSequence(c.slot, c.frames, *c.field, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Slot 3's rules are the window's: a reference 1 outside the window is refused.
    auto qcif = std::make_unique<MotionField>(qcifField());
    // Frame 5 may have vectors, unlike frame 0, so it is the position of the reference that is
    // refused here.
    qcif->vectors[5][0][0] = {-1, 0};
    std::string error;
    EXPECT_FALSE(control->importSequence(3, carriedFrames(kQcifSlot).samples, *qcif, error));
    EXPECT_EQ(control.run("buffout[0] stream seq[2],8"), before);
}

}  // namespace
}  // namespace tarnel
