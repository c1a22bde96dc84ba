// The coding lab: quality beside the bits. Runs the control's coder over a sequence at a step,
// in the control's open loop or in a closed loop, with the control's bit estimate or a
// run-level one, and reports per frame and per run what it cost and what it kept; sweeps over
// steps, inspects one block and maps a frame block by block. It uses the coder of the modes
// and draws nothing: with the defaults its numbers are those the control labels.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "material/material.h"
#include "picture/picture.h"

namespace tarnel::lab {

// open: the error is formed against the previous source frame and added to the previous
// decoded frame, as the control does, so reconstruction errors accumulate; closed: it is formed
// against the previous decoded frame, so they do not.
enum class Loop { open, closed };
// demo: the control's Huffman estimate of the frame's level picture; runLevel: (run, level,
// last) events of each block in zig-zag order under a per-frame Huffman code, and a one-bit
// coded-block flag per block.
enum class Estimate { demo, runLevel };

// The vectors a run codes: the sequence's own field (carried, or what an import searched), or
// one searched on the sequence's source frames by that method under the rules of its carried
// field (fieldRules: 8x8 blocks over the canvas for 1 and 2, 4x4 over the window for 3).
enum class Vectors { carried, full, threeStep, diamond };

const char* loopName(Loop loop);              // "open", "closed"
const char* estimateName(Estimate estimate);  // "demo", "runlevel"
const char* vectorsName(Vectors vectors);     // "carried", "full", "three-step", "diamond"
std::optional<Loop> parseLoop(const std::string& text);
std::optional<Estimate> parseEstimate(const std::string& text);
std::optional<Vectors> parseVectors(const std::string& text);
// The search `vectors` names; nullopt for carried.
std::optional<SearchMethod> vectorsSearch(Vectors vectors);

// The 25 frames a run codes and their vectors. Frames are 352x288 canvases; a windowed
// sequence (basket) lives in the 176x144 window, 0 outside it, with 4x4 vectors over it.
struct Sequence {
    int number;  // 1..3, as the commands name them
    const Picture* frames;
    const MotionField* field;
    bool windowed;
};
// Sequence 1..3 of a bank; nullopt for any other number.
std::optional<Sequence> bankSequence(FrameBank& bank, int number);
// A sequence number from "1".."3" or its carried name (sequenceName: "synthetic", "claire",
// "basket").
std::optional<int> parseSequence(const std::string& text);

// The field of the sequence's 25 source frames searched by `method` under its field's rules;
// frame 0 zero.
std::unique_ptr<MotionField> searchField(const Sequence& sequence, SearchMethod method);

struct Settings {
    int16_t step = 8;
    Loop loop = Loop::open;
    Estimate estimate = Estimate::demo;
    Vectors vectors = Vectors::carried;
};

// One frame of a run. Frame 0 is sent as its samples: no levels, no blocks, MSE 0.
struct FrameResult {
    int frame;
    int32_t vectorBits;
    int32_t levelBits;
    int32_t totalBits;
    double mse;     // of the decoded frame against the source, over the sequence's own area
    double psnr;    // 10 log10(255^2 / mse); infinite when mse is 0
    bool lossless;  // mse == 0
    int32_t nonZeroLevels;
    int32_t blocksCoded;    // 8x8 blocks with a non-zero level
    int32_t blocksSkipped;  // the others
};

struct RunTotals {
    int64_t vectorBits = 0;
    int64_t levelBits = 0;
    int64_t totalBits = 0;
    // Means of the frames' PSNR over frames 1..24 and over all 25. Lossless frames have no
    // finite PSNR and are left out (frame 0, sent as its samples, always is); nullopt when
    // every frame of the range is lossless.
    std::optional<double> meanPsnr;
    std::optional<double> meanPsnrAll;
    double bitsPerSample = 0;  // totalBits over the samples of the 25 frames' area
};

struct RunResult {
    int sequence;
    Settings settings;
    std::array<FrameResult, kFrameCount> frames;
    RunTotals totals;
};

// What the lab keeps of each 8x8 block of a frame's area (raster order), for the inspector and
// the heat maps.
struct BlockMaps {
    int cols;  // 44 x 36 over the canvas, 22 x 18 over the window
    int rows;
    std::vector<int32_t> levelBits;     // under the frame's code table (with the block's flag)
    std::vector<int32_t> sad;           // |source - prediction| summed
    std::vector<int64_t> squaredError;  // (decoded - source)^2 summed
    std::vector<uint8_t> screened;      // 1: coded as zero without a transform
};

// One run with everything it decoded, so that blocks and maps of its frames can be asked for.
// Searched vectors are searched when the run is made.
class Run {
public:
    Run(const Sequence& sequence, const Settings& settings);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    const RunResult& result() const;
    const Picture& decoded(int frame) const;
    // The sequence as coded: its field is the searched one when the settings ask for a search.
    const Sequence& sequence() const;
    // Frame 1..24; frame 0 has no blocks (all maps zero).
    const BlockMaps& maps(int frame) const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// Only the totals of a run (no block maps kept): what a sweep needs.
RunResult runTotals(const Sequence& sequence, const Settings& settings);

// Every step x loop x estimate, each a run, in that order (steps outer, then loops, then
// estimates), all with the same vectors (searched once for the whole sweep); up to `threads`
// runs at once (0: one per core). `progress` is called with the runs done so far, from
// whichever thread finished one, one call at a time.
struct SweepRequest {
    std::vector<int16_t> steps;
    std::vector<Loop> loops{Loop::open};
    std::vector<Estimate> estimates{Estimate::demo};
    Vectors vectors = Vectors::carried;
    unsigned threads = 0;
};
std::vector<RunResult> sweep(const Sequence& sequence, const SweepRequest& request,
                             const std::function<void(size_t done, size_t total)>& progress = {});

using Block64 = std::array<int32_t, kDctBlockSamples>;

// Block (col, row) of frame 1..24 as the run coded it. Coordinates count 8x8 blocks of the
// sequence's area (the window for basket). 64-value arrays are row-major.
struct BlockReport {
    int frame, col, row;
    std::vector<MotionVector> vectors;  // 1 for an 8x8 grid, 4 (raster order) for a 4x4 grid
    int32_t sad;
    int32_t vectorBits;
    int32_t levelBits;
    bool screened;  // coded as zero without a transform
    Block64 source, prediction, error, coefficients, levels, dequantized, reconstructedError,
        reference, decoded;
};
// nullopt when frame or block lie outside the run's frames 1..24 and area.
std::optional<BlockReport> inspectBlock(const Run& run, int frame, int col, int row);

// What a heat map shows of each block.
enum class MapOf { bits, sad, error };
const char* mapOfName(MapOf of);  // "bits", "sad", "error"
std::optional<MapOf> parseMapOf(const std::string& text);
// The map's values, cols x rows in raster order: level bits, SAD or squared error.
std::vector<int64_t> mapValues(const BlockMaps& maps, MapOf of);

// The lab's results as JSON objects, as the command line writes them and the module returns
// them. `name` is "sequenceName", what the host calls the sequence coded: its carried name
// (sequenceName), or for a slot the host imported a clip into, the clip's file name (nullopt,
// written as null, for a clip that came without one). A run: its settings, its frames and
// totals; PSNR is null, with "lossless": true, for a frame of MSE 0.
using SequenceLabel = std::optional<std::string_view>;
std::string runJson(const RunResult& run, SequenceLabel name);
// A sweep: {"sequence", "runs": [one object per run: settings and totals]}.
std::string sweepJson(const std::vector<RunResult>& runs);
// A block: the run's settings (the vectors setting as "field", since "vectors" holds the
// block's vectors), and the report.
std::string blockJson(const BlockReport& block, const RunResult& run, SequenceLabel name);
// A heat map of frame 1..24: its settings, "cols", "rows" and "values".
std::string mapJson(const Run& run, int frame, MapOf of, SequenceLabel name);

}  // namespace tarnel::lab
