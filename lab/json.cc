// The lab's results as JSON.
#include "json/json.h"

#include "lab/lab.h"

namespace tarnel::lab {

namespace {

// `vectorsKey` names the vectors setting: "vectors", except in a block report, where that key
// holds the block's own vectors.
void settings(JsonWriter& j, int sequence, SequenceLabel name, const Settings& s,
              const char* vectorsKey = "vectors") {
    // Writes its members into the object the caller has already opened, so it must run between
    // beginObject and endObject.
    j.key("sequence").number(sequence);
    j.key("sequenceName");
    // A missing name is written as null, so the key is present either way.
    if (name)
        j.string(*name);
    else
        j.null();
    j.key("step").number(s.step);
    j.key("loop").string(loopName(s.loop));
    j.key("estimate").string(estimateName(s.estimate));
    j.key(vectorsKey).string(vectorsName(s.vectors));
}

// Writes only the value: the caller must have written the key just before. An empty optional
// becomes null and not 0, which would read as a real measurement.
void optionalNumber(JsonWriter& j, const std::optional<double>& v) {
    if (v)
        j.number(*v);
    else
        j.null();
}

// Opens no object of its own: runJson wraps these members in "totals", while sweepJson puts them
// directly beside each run's settings.
void totals(JsonWriter& j, const RunTotals& t) {
    j.key("vectorBits").number(t.vectorBits);
    j.key("levelBits").number(t.levelBits);
    j.key("totalBits").number(t.totalBits);
    j.key("meanPsnr");
    optionalNumber(j, t.meanPsnr);
    j.key("meanPsnrAll");
    optionalNumber(j, t.meanPsnrAll);
    j.key("bitsPerSample").number(t.bitsPerSample);
}

// Writes a flat array of 64 numbers in row-major order, so the value at row r, column c is element
// 8 * r + c.
void block64(JsonWriter& j, const char* name, const Block64& values) {
    j.key(name).beginArray();
    for (int32_t v : values) j.number(v);
    j.endArray();
}

}  // namespace

std::string runJson(const RunResult& run, SequenceLabel name) {
    JsonWriter j;
    j.beginObject();
    settings(j, run.sequence, name, run.settings);
    j.key("frames").beginArray();
    // One object per frame, frame 0 included, so an element's position in the array equals its
    // "frame" number.
    for (const FrameResult& f : run.frames) {
        j.beginObject();
        j.key("frame").number(f.frame);
        j.key("vectorBits").number(f.vectorBits);
        j.key("levelBits").number(f.levelBits);
        j.key("totalBits").number(f.totalBits);
        j.key("mse").number(f.mse);
        j.key("psnr").number(f.psnr);  // null when infinite
        j.key("lossless").boolean(f.lossless);
        j.key("nonZeroLevels").number(f.nonZeroLevels);
        j.key("blocksCoded").number(f.blocksCoded);
        j.key("blocksSkipped").number(f.blocksSkipped);
        j.endObject();
    }
    j.endArray();
    j.key("totals").beginObject();
    totals(j, run.totals);
    j.endObject();
    j.endObject();
    return j.text();
}

std::string sweepJson(const std::vector<RunResult>& runs) {
    JsonWriter j;
    j.beginObject();
    // The sequence is written once, taken from the first run, so the runs passed in must share it.
    // An empty sweep gives 0, which is no sequence's number, with an empty "runs" array.
    j.key("sequence").number(runs.empty() ? 0 : runs[0].sequence);
    j.key("runs").beginArray();
    for (const RunResult& r : runs) {
        j.beginObject();
        // Only the settings that tell the runs apart by step, loop, estimate and vectors; the
        // sequence is not repeated in each run.
        j.key("step").number(r.settings.step);
        j.key("loop").string(loopName(r.settings.loop));
        j.key("estimate").string(estimateName(r.settings.estimate));
        j.key("vectors").string(vectorsName(r.settings.vectors));
        totals(j, r.totals);
        j.endObject();
    }
    j.endArray();
    j.endObject();
    return j.text();
}

std::string blockJson(const BlockReport& b, const RunResult& run, SequenceLabel name) {
    JsonWriter j;
    j.beginObject();
    // Without the other key the object would hold "vectors" twice, once as a setting's name and
    // once as the array written below.
    settings(j, run.sequence, name, run.settings, "field");
    j.key("frame").number(b.frame);
    // The position is a pair in the order column, row, counted in 8x8 blocks and not in samples.
    j.key("block").beginArray().number(b.col).number(b.row).endArray();
    j.key("vectors").beginArray();
    // One [dx, dy] pair per vector: a single pair for an 8x8 grid, four for a 4x4 grid, in the
    // order inspectBlock gathered them.
    for (const MotionVector& v : b.vectors) j.beginArray().number(v.dx).number(v.dy).endArray();
    j.endArray();
    j.key("sad").number(b.sad);
    j.key("vectorBits").number(b.vectorBits);
    j.key("levelBits").number(b.levelBits);
    j.key("screened").boolean(b.screened);
    block64(j, "source", b.source);
    block64(j, "prediction", b.prediction);
    block64(j, "error", b.error);
    block64(j, "coefficients", b.coefficients);
    block64(j, "levels", b.levels);
    block64(j, "dequantized", b.dequantized);
    block64(j, "reconstructedError", b.reconstructedError);
    block64(j, "reference", b.reference);
    block64(j, "decoded", b.decoded);
    j.endObject();
    return j.text();
}

std::string mapJson(const Run& run, int frame, MapOf of, SequenceLabel name) {
    // The frame is not checked here, and maps() indexes a fixed array with it: the caller must
    // pass a frame of the run. Frame 0 is accepted and yields zeros.
    const BlockMaps& maps = run.maps(frame);
    JsonWriter j;
    j.beginObject();
    settings(j, run.result().sequence, name, run.result().settings);
    j.key("frame").number(frame);
    j.key("of").string(mapOfName(of));
    // The values follow as one flat list, so a reader needs cols to place them: with 22 columns,
    // value 45 belongs to column 1 of row 2.
    j.key("cols").number(maps.cols);
    j.key("rows").number(maps.rows);
    j.key("values").beginArray();
    for (int64_t v : mapValues(maps, of)) j.number(v);
    j.endArray();
    j.endObject();
    return j.text();
}

}  // namespace tarnel::lab
