/*
 * Makes shell controls through the class factory and checks what they save, load, reset and count,
 * and how calls by dispatch identifier reach them. Saving and loading both go through
 * DoPropExchange, and the bag's saver or loader sets the direction. The fixture supplies the host,
 * clock and tone a control is created with, and the host's counters reveal repaints and about
 * boxes. The live object count is shared by the whole process, so a control left alive would
 * disturb the counting tests.
 */
#include <gtest/gtest.h>

#include "control/shell/shell.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"

namespace tarnel {
namespace {

class ShellControlTest : public ::testing::Test {
protected:
    std::unique_ptr<ShellControl> create() {
        const ClassFactory* factory = nullptr;
        EXPECT_EQ(DllGetClassObject(kControlClassId, &factory), kOk);
        // The cast is unchecked and holds because the factory was requested with kControlClassId.
        // Another class id here would need another factory type.
        return static_cast<const ControlFactory*>(factory)->create(host, clock, tone);
    }

    // The splash request is the one flag that starts set; the other request fields start at false
    // or 0.
    static void expectFreshRequestState(const CtarnelCtrl& c) {
        EXPECT_FALSE(c.setSequenceRequest);
        EXPECT_TRUE(c.splashRequest);
        EXPECT_FALSE(c.playRequest);
        EXPECT_EQ(c.requestedMode, 0);
        EXPECT_EQ(c.sequence, 0);
        EXPECT_EQ(c.parameter, 0);
        EXPECT_EQ(c.targetBuffer, 0);
        EXPECT_EQ(c.playHow, 0);
        EXPECT_EQ(c.setSequenceNumber, 0);
        EXPECT_EQ(c.labelDisplay, 0);
    }

    testing::RecordingHost host;
    VirtualClock clock;
    testing::QuietTone tone;
};

TEST_F(ShellControlTest, SaveAndReloadKeepsOnlyTheExtent) {
    MemoryPropertyBag bag;
    {
        auto saved = create();
        // These two calls change the request state first, so anything of it that slipped into the
        // bag would show up below.
        saved->control.kovCommand("buffout[1] quant seq[2],8");
        saved->control.dalSetSeq(3, 1);
        saved->extent = {5000, 4000};
        saved->DoPropExchange(*bag.saver());
    }
    // The whole map is compared, so one extra saved property fails the test as surely as a missing
    // one.
    std::map<std::string, int64_t, std::less<>> expected = {
        {"_Version", 0x00010000}, {"_ExtentX", 5000}, {"_ExtentY", 4000}, {"_StockProps", 0}};
    EXPECT_EQ(bag.values, expected);

    auto loaded = create();
    loaded->DoPropExchange(*bag.loader());
    EXPECT_EQ(loaded->extent, (Extent{5000, 4000}));
    expectFreshRequestState(loaded->control);
}

TEST_F(ShellControlTest, SavingWritesTheCurrentVersionWhateverWasLoaded) {
    MemoryPropertyBag bag;
    // The bag holds a higher version and no _ExtentY. Loading accepts both: the version is
    // remembered, and the height falls back to its default.
    bag.values = {{"_Version", 0x00020003}, {"_ExtentX", 100}};
    auto c = create();
    c->DoPropExchange(*bag.loader());
    EXPECT_EQ(c->loadedVersion, 0x00020003);
    EXPECT_EQ(c->extent, (Extent{100, Extent{}.height}));
    c->DoPropExchange(*bag.saver());
    EXPECT_EQ(bag.values.at("_Version"), 0x00010000);
}

TEST_F(ShellControlTest, ResetRestoresDefaultsAndRepaints) {
    auto c = create();
    c->extent = {1, 2};
    c->OnResetState();
    EXPECT_EQ(c->extent, Extent{});
    EXPECT_EQ(host.repaints, 1);
}

TEST_F(ShellControlTest, ObjectCountFollowsControls) {
    // Holds as long as earlier tests in the same process have destroyed their controls.
    EXPECT_EQ(DllCanUnloadNow(), kOk);
    auto c = create();
    EXPECT_EQ(liveObjectCount(), 1);
    EXPECT_EQ(DllCanUnloadNow(), kFalse);
    // Destroying the control takes the count back to 0, which allows unloading again.
    c.reset();
    EXPECT_EQ(DllCanUnloadNow(), kOk);
}

TEST_F(ShellControlTest, InvokeByDispatchIdentifier) {
    auto c = create();
    CtarnelCtrl& ctrl = c->control;
    // Arguments stand in declared order, for this method the buffer and then how, so 1 lands in
    // targetBuffer and -1 in playHow.
    Argument two[2] = {{1, ""}, {-1, ""}};
    EXPECT_TRUE(invoke(ctrl, -560, two));
    EXPECT_EQ(ctrl.targetBuffer, 1);
    EXPECT_EQ(ctrl.playHow, -1);
    EXPECT_TRUE(ctrl.playRequest);

    Argument seqArgs[2] = {{2, ""}, {7, ""}};
    EXPECT_TRUE(invoke(ctrl, -562, seqArgs));
    EXPECT_EQ(ctrl.sequence, 2);
    EXPECT_EQ(ctrl.requestedMode, 7);

    // The text must replace the 2 and 7 left by the previous call: seq[3] gives sequence 3, and
    // diff gives mode 1.
    Argument text[1] = {{0, "buffout[0] diff seq[3]"}};
    EXPECT_TRUE(invoke(ctrl, -564, text));
    EXPECT_EQ(ctrl.requestedMode, 1);
    EXPECT_EQ(ctrl.sequence, 3);

    EXPECT_TRUE(invoke(ctrl, -552, {}));
    EXPECT_EQ(host.aboutBoxes, 1);

    // Here the sequence comes first and the buffer second, unlike the play call above.
    Argument setSeq[2] = {{3, ""}, {1, ""}};
    EXPECT_TRUE(invoke(ctrl, -561, setSeq));
    EXPECT_EQ(ctrl.setSequenceNumber, 3);
    EXPECT_EQ(ctrl.targetBuffer, 1);
    EXPECT_TRUE(ctrl.setSequenceRequest);
    // Cleared by hand so that the next call has to set it again.
    ctrl.setSequenceRequest = false;

    // Sequence number and buffer go from 3 and 1 back to 0, although the text contains buff[4].
    Argument replay[1] = {{0, "buff[4] go test"}};
    EXPECT_TRUE(invoke(ctrl, -563, replay));
    EXPECT_EQ(ctrl.setSequenceNumber, 0);
    EXPECT_EQ(ctrl.targetBuffer, 0);
    EXPECT_TRUE(ctrl.setSequenceRequest);
    ctrl.setSequenceRequest = false;

    // Wrong argument counts and unknown identifiers change nothing.
    int repaints = host.repaints;
    // The array holds one argument, while -561 takes two and -552 none. 0 is not the identifier of
    // a method.
    EXPECT_FALSE(invoke(ctrl, -561, text));
    EXPECT_FALSE(invoke(ctrl, -552, text));
    EXPECT_FALSE(invoke(ctrl, 0, {}));
    EXPECT_FALSE(ctrl.setSequenceRequest);
    EXPECT_EQ(host.repaints, repaints);
    EXPECT_EQ(host.aboutBoxes, 1);
}

}  // namespace
}  // namespace tarnel
