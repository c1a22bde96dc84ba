// A lab run: the modes' frame coder over 25 frames, in either loop, with either estimate.
#include <cmath>
#include <cstdlib>

#include "lab/lab.h"
#include "lab/run_level.h"
#include "modes/frame_coder.h"
#include "modes/stream_run.h"

namespace tarnel::lab {

namespace {
// The numerator of the PSNR: the square of the largest 8-bit sample value, 65025.
constexpr double kPeakSquared = 255.0 * 255.0;
// PSNR is kept to 1e-9 dB: the math libraries of the native and WebAssembly builds may differ
// in the last bit of log10, and both must report the same figure.
constexpr double kPsnrResolution = 1e9;
}  // namespace

// The working state of one run. codeAll takes the frames in order, because each is coded against
// the decoded frame before it. The level picture, the levels, the screened flags and the run-level
// code hold one frame at a time, so whatever needs them must read them before the next frame is
// coded.
struct Run::State {
    std::unique_ptr<MotionField> searched;  // when the settings ask for a search
    Sequence sequence;                      // its field: the carried or the searched one
    Settings settings;
    bool keepMaps;
    RunResult result{};
    // Every decoded frame when the maps are kept; otherwise two, the previous and the current,
    // taking turns.
    std::vector<Picture> decoded;
    std::array<BlockMaps, kFrameCount> maps;
    StreamRun counter;
    RunLevelCode runLevel;
    std::vector<int16_t> levels;    // signed levels of every block of a frame, for run-level
    std::vector<uint8_t> screened;  // of every block of a frame

    State(const Sequence& s, const Settings& t, bool keep)
        : sequence(s), settings(t), keepMaps(keep) {
        if (const std::optional<SearchMethod> method = vectorsSearch(t.vectors)) {
            searched = searchField(s, *method);
            // The copied sequence now points into `searched`, which therefore has to live as long
            // as this state; the caller's sequence keeps its own field.
            sequence.field = searched.get();
        }
        const int blocks = areaBlocks(s.windowed);
        decoded = std::vector<Picture>(keep ? kFrameCount : 2);
        for (Picture& p : decoded) {
            p.create(kCanvasWidth, kCanvasHeight);
            if (s.windowed) p.fill(0);  // outside the window, as the control's buffers hold it
        }
        // Left empty under the demo estimate; codeFrame takes the emptiness as the sign to pass no
        // level buffer.
        if (t.estimate == Estimate::runLevel) levels.resize(size_t(blocks) * kDctBlockSamples);
        screened.resize(blocks);
        // The dimensions are set even when no maps are kept, since codeFrame uses cols to find a
        // block's place. Only the per-block vectors are left out.
        for (BlockMaps& m : maps) {
            m.cols = areaBlockCols(s.windowed);
            m.rows = areaBlockRows(s.windowed);
            if (keep) {
                m.levelBits.assign(blocks, 0);
                m.sad.assign(blocks, 0);
                m.squaredError.assign(blocks, 0);
                m.screened.assign(blocks, 0);
            }
        }
    }

    // With two pictures, frame 5 goes to slot 1 and frame 4 stays in slot 0, so only the current
    // frame and the one before it can be read; frame 6 overwrites frame 4.
    Picture& frameAt(int i) { return decoded[keepMaps ? i : i % 2]; }
    void codeAll();
    FrameResult codeFirst();
    FrameResult codeFrame(int i);
    void measure(int i, FrameResult& r);
    void mapBlocks(int i);
};

// Frame 0 has no prediction: its decoded picture is a copy of the source, and levelBits holds the
// cost of its samples. The zeroed result leaves the level and block counts at 0.
FrameResult Run::State::codeFirst() {
    const Picture& s = sequence.frames[0];
    frameAt(0).assign(s);
    FrameResult r{};
    r.vectorBits = motionVectorBits(sequence.field->frame(0));
    r.levelBits = counter.frameBits(s, sequence.windowed);
    return r;
}

FrameResult Run::State::codeFrame(int i) {
    const Picture* previousSource = &sequence.frames[i - 1];
    // The second member is the picture the error is formed against, the third the one it is added
    // to. In the closed loop both are the previous decoded frame, so frame i - 1 must be complete
    // before this call.
    const FrameCodingInput input{
        &sequence.frames[i], settings.loop == Loop::open ? previousSource : &frameAt(i - 1),
        &frameAt(i - 1),     sequence.field->frame(i),
        sequence.windowed,   settings.step};
    // The picture belongs to the counter. The coder fills it, and the bit count, the loop below
    // and mapBlocks all read it afterwards.
    Picture* levelPicture = counter.areaLevels(sequence.windowed);
    // The qualifier is needed: inside this member function the plain name would find the member
    // codeFrame, not the coder's function.
    tarnel::codeFrame(
        input, CodedPicture::decoded,
        {&frameAt(i), levelPicture, levels.empty() ? nullptr : levels.data(), screened.data()});
    FrameResult r{};
    r.vectorBits = motionVectorBits(sequence.field->frame(i));
    const int blocks = areaBlocks(sequence.windowed);
    // Must follow the coding, which fills the levels. In the run-level case mapBlocks later asks
    // runLevel for the bits of single blocks, so this call has to come first.
    r.levelBits = settings.estimate == Estimate::demo ? counter.levelBits(sequence.windowed)
                                                      : runLevel.code(levels.data(), blocks);
    // A level is 0 exactly when its shown value is 128; a screened block has none.
    const BlockMaps& m = maps[i];
    for (int b = 0; b < blocks; ++b) {
        if (screened[b]) continue;
        // The block's corner in the level picture: with 22 columns, block 23 is column 1 of row 1,
        // so its samples start at (8, 8).
        const int lx = (b % m.cols) * kDctSize, ly = (b / m.cols) * kDctSize;
        int nonZero = 0;
        for (int y = 0; y < kDctSize; ++y) {
            const int16_t* row = levelPicture->rows[ly + y] + lx;
            for (int x = 0; x < kDctSize; ++x) nonZero += row[x] != 128;
        }
        r.nonZeroLevels += nonZero;
        r.blocksCoded += nonZero > 0;
    }
    // Counts both the screened blocks and those that were transformed but whose levels all came
    // out 0.
    r.blocksSkipped = blocks - r.blocksCoded;
    return r;
}

// Compares only the sequence's own area, so the zeros around a window cannot improve the figure.
// It also sums totalBits, so vectorBits and levelBits must already be set.
void Run::State::measure(int i, FrameResult& r) {
    const int x0 = sequence.windowed ? kWindowX : 0, y0 = sequence.windowed ? kWindowY : 0;
    const int w = sequence.windowed ? kWindowWidth : kCanvasWidth;
    const int h = sequence.windowed ? kWindowHeight : kCanvasHeight;
    int64_t sum = 0;
    for (int y = y0; y < y0 + h; ++y) {
        const int16_t* d = frameAt(i).rows[y];
        const int16_t* s = sequence.frames[i].rows[y];
        // Both pictures hold 0..255 here: a row's squares stay below 2^31.
        int32_t row = 0;
        for (int x = x0; x < x0 + w; ++x) {
            const int32_t e = int32_t{d[x]} - s[x];
            row += e * e;
        }
        sum += row;
    }
    r.frame = i;
    r.totalBits = r.vectorBits + r.levelBits;
    r.mse = double(sum) / (double(w) * h);
    // Decided on the integer sum, so the test is exact, and it keeps the PSNR below from dividing
    // by zero. As an example, an MSE of 65.025 gives 10 log10(1000) = 30 dB.
    r.lossless = sum == 0;
    r.psnr = r.lossless ? INFINITY
                        : std::round(10.0 * std::log10(kPeakSquared / r.mse) * kPsnrResolution) /
                              kPsnrResolution;
}

// Must run right after codeFrame(i): it reads the level picture, levels, screened flags and
// run-level code that the frame left behind. The SAD is not kept by the coder, so the prediction
// is formed again from the same picture the loop setting chose.
void Run::State::mapBlocks(int i) {
    BlockMaps& m = maps[i];
    const bool windowed = sequence.windowed;
    const BlockGrid grid = windowed ? kWindowGrid : kCanvasGrid;
    const Picture& from = settings.loop == Loop::open ? sequence.frames[i - 1] : frameAt(i - 1);
    const Picture& levelPicture = *counter.areaLevels(windowed);
    int32_t lengths[256];
    // Filled only under the demo estimate, and read below under the same condition.
    if (settings.estimate == Estimate::demo) counter.valueLengths(levelPicture, lengths);
    int16_t prediction[kDctBlockSamples];
    for (int b = 0; b < m.cols * m.rows; ++b) {
        const int bx = b % m.cols, by = b / m.cols;
        const int x = areaBlockX(windowed, bx), y = areaBlockY(windowed, by);
        predictBlock(from, sequence.field->frame(i), grid, x, y, prediction);
        int32_t sad = 0, bits = 0;
        int64_t squared = 0;
        for (int r = 0; r < kDctSize; ++r) {
            const int16_t* s = sequence.frames[i].rows[y + r] + x;
            const int16_t* d = frameAt(i).rows[y + r] + x;
            // The level picture is addressed from the corner of the area, by block number times 8,
            // while source and decoded frames use the picture position x, y.
            const int16_t* l = levelPicture.rows[by * kDctSize + r] + bx * kDctSize;
            for (int c = 0; c < kDctSize; ++c) {
                sad += std::abs(s[c] - prediction[kDctSize * r + c]);
                const int64_t e = int64_t{d[c]} - s[c];
                squared += e * e;
                // The shown level serves as the index, so it must lie in 0..255.
                if (settings.estimate == Estimate::demo) bits += lengths[l[c]];
            }
        }
        // A run-level code prices whole blocks and not samples, so the bits come from the block's
        // 64 signed levels; block 23 starts at 1472.
        if (settings.estimate == Estimate::runLevel)
            bits = runLevel.blockBits(levels.data() + size_t(b) * kDctBlockSamples);
        m.sad[b] = sad;
        m.squaredError[b] = squared;
        m.levelBits[b] = bits;
        m.screened[b] = screened[b];
    }
}

void Run::State::codeAll() {
    result.sequence = sequence.number;
    result.settings = settings;
    RunTotals& t = result.totals;
    double psnrSum = 0;
    int lossy = 0;
    for (int i = 0; i < kFrameCount; ++i) {
        FrameResult r = i == 0 ? codeFirst() : codeFrame(i);
        // Comes after codeFrame, whose leftovers it reads, and is skipped for frame 0, whose maps
        // stay zero.
        if (i > 0 && keepMaps) mapBlocks(i);
        measure(i, r);
        result.frames[i] = r;
        t.vectorBits += r.vectorBits;
        t.levelBits += r.levelBits;
        t.totalBits += r.totalBits;
        // The infinite PSNR of a lossless frame would make the whole mean infinite. Frame 0 is
        // kept out of this sum and joins only the mean over all frames.
        if (i > 0 && !r.lossless) {
            psnrSum += r.psnr;
            ++lossy;
        }
    }
    if (lossy > 0) t.meanPsnr = psnrSum / lossy;
    const FrameResult& first = result.frames[0];
    // The condition keeps the divisor above 0. When frame 0 is lossless it adds nothing to either
    // sum or count, so both means come out equal.
    if (lossy > 0 || !first.lossless)
        t.meanPsnrAll = (psnrSum + (first.lossless ? 0 : first.psnr)) / (lossy + !first.lossless);
    const int areaSamples = sequence.windowed ? kWindowSamples : kCanvasSamples;
    t.bitsPerSample = double(t.totalBits) / (double(areaSamples) * kFrameCount);
}

// All the coding happens here, with every decoded frame and map kept; the accessors below only
// read, so a constructed run is complete.
Run::Run(const Sequence& sequence, const Settings& settings)
    : state_(std::make_unique<State>(sequence, settings, true)) {
    state_->codeAll();
}

Run::~Run() = default;

const RunResult& Run::result() const {
    return state_->result;
}
// Unchecked, like maps(): frame must be 0..24. The direct index works because a Run keeps all its
// pictures instead of two in turn.
const Picture& Run::decoded(int frame) const {
    return state_->decoded[frame];
}
const Sequence& Run::sequence() const {
    return state_->sequence;
}
const BlockMaps& Run::maps(int frame) const {
    return state_->maps[frame];
}

// The same coding as a Run, so the same figures, but with two pictures in turn and no maps, which
// saves memory when many runs are made.
RunResult runTotals(const Sequence& sequence, const Settings& settings) {
    Run::State state(sequence, settings, false);
    state.codeAll();
    return state.result;
}

}  // namespace tarnel::lab
