// What the lab verbs print on a terminal and write as CSV.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

// As long as it needs to be: a clip's file name within it has no bound.
std::string format(const char* pattern, auto... values) {
    // The first pass only measures: "%.2f" with 38.5 gives 5, for "38.50". A negative result,
    // which reports a formatting error, becomes length 0.
    std::string text(size_t(std::max(0, std::snprintf(nullptr, 0, pattern, values...))), '\0');
    // The extra byte in the bound is for the terminator, which lands on the string's own closing
    // null. With size() alone the last character would be cut off.
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

// Full precision that reads back as the same double; "inf" for an infinite PSNR.
std::string exact(double v) {
    if (std::isinf(v)) return "inf";
    // Tries one significant digit, then two, and so on, so the shortest text that reads back wins:
    // 0.1 stops at one digit, 0.25 at two. Seventeen digits are enough for a double, and the limit
    // also ends the loop for a NaN, which never compares equal to itself.
    for (int digits = 1;; ++digits) {
        std::string text = format("%.*g", digits, v);
        if (std::strtod(text.c_str(), nullptr) == v || digits >= 17) return text;
    }
}

// An empty value means lossless. framesTable empties it for a frame marked lossless; sweepTable
// passes the run's mean as it is.
std::string psnrCell(const std::optional<double>& psnr) {
    return psnr ? format("%.2f", *psnr) : "lossless";
}

// The first line of a table: labTitle, printable.
std::string settingsLine(const lab::RunResult& run, const SequenceNames& names) {
    // The title is escaped before the line break is added, because escapeControls would turn that
    // break into a visible \n. A control character in a sequence name therefore cannot split the
    // table's first line.
    return escapeControls(labTitle(run, names)) + "\n";
}

}  // namespace

// Brings its own leading comma and is empty for carried vectors, so labTitle and sweepTable can
// append it without a test.
std::string vectorsNote(lab::Vectors vectors) {
    return vectors == lab::Vectors::carried
               ? ""
               : format(", vectors by %s search", lab::vectorsName(vectors));
}

// The sequence name goes in unescaped; settingsLine escapes the whole title for the tables.
std::string labTitle(const lab::RunResult& run, const SequenceNames& names) {
    return format("%s, step %d, %s loop, %s estimate", names.of(run.sequence).c_str(),
                  run.settings.step, lab::loopName(run.settings.loop),
                  lab::estimateName(run.settings.estimate)) +
           vectorsNote(run.settings.vectors);
}

std::string framesTable(const lab::RunResult& run, const SequenceNames& names) {
    std::string out = settingsLine(run, names);
    out +=
        "frame  vector bits  level bits  total bits        mse  PSNR dB  non-zero  coded  "
        "skipped\n";
    for (const lab::FrameResult& f : run.frames) {
        // The field widths equal those of the column titles above, for example 11 for "vector
        // bits", with two spaces between columns. A changed title needs its width changed here and
        // in the total line.
        out += format("%5d  %11d  %10d  %10d  %9.3f  %7s  %8d  %5d  %7d\n", f.frame, f.vectorBits,
                      f.levelBits, f.totalBits, f.mse,
                      psnrCell(f.lossless ? std::nullopt : std::optional(f.psnr)).c_str(),
                      f.nonZeroLevels, f.blocksCoded, f.blocksSkipped);
    }
    const lab::RunTotals& t = run.totals;
    // The range 1-24 is fixed text, so it has to agree with the frames that the totals' meanPsnr
    // covers. An empty mean is worded as lossless.
    const std::string mean = t.meanPsnr ? format("mean PSNR %.2f dB over frames 1-24", *t.meanPsnr)
                                        : "frames 1-24 lossless";
    // The word "total" fills the five places of the frame column. The sums are 64-bit, unlike the
    // int counts of a single frame, hence PRId64.
    out += format("total  %11" PRId64 "  %10" PRId64 "  %10" PRId64 "  %s, %.4f bits per sample\n",
                  t.vectorBits, t.levelBits, t.totalBits, mean.c_str(), t.bitsPerSample);
    return out;
}

// Unlike framesTable, this keeps PSNR and the lossless flag in separate columns and writes doubles
// through exact, so a reader gets back the same values instead of rounded ones. An infinite PSNR
// is written as "inf".
std::string framesCsv(const lab::RunResult& run) {
    std::string out =
        "frame,vectorBits,levelBits,totalBits,mse,psnr,lossless,nonZeroLevels,blocksCoded,"
        "blocksSkipped\n";
    for (const lab::FrameResult& f : run.frames) {
        out += format("%d,%d,%d,%d,", f.frame, f.vectorBits, f.levelBits, f.totalBits) +
               exact(f.mse) + "," + exact(f.psnr) + "," + (f.lossless ? "true" : "false") +
               format(",%d,%d,%d\n", f.nonZeroLevels, f.blocksCoded, f.blocksSkipped);
    }
    return out;
}

// The heading takes the sequence and the vectors from the first run, so all runs passed in must
// share them; step, loop and estimate may differ from row to row.
std::string sweepTable(const std::vector<lab::RunResult>& runs, const SequenceNames& names) {
    // With no runs the heading is a blank line, which keeps the column titles on the second line
    // in either case.
    std::string out =
        (runs.empty()
             ? "\n"
             : names.shown(runs[0].sequence) + vectorsNote(runs[0].settings.vectors) + "\n") +
        "  step  loop    estimate  total bits  bits/frame  mean PSNR dB  bits/sample\n";
    for (const lab::RunResult& r : runs) {
        const lab::RunTotals& t = r.totals;
        // The conversion to double comes before the division, so bits per frame is rounded by
        // "%.0f" and not truncated by integer division.
        out += format("%6d  %-6s  %-8s  %10" PRId64 "  %10.0f  %12s  %11.4f\n", r.settings.step,
                      lab::loopName(r.settings.loop), lab::estimateName(r.settings.estimate),
                      t.totalBits, double(t.totalBits) / kFrameCount, psnrCell(t.meanPsnr).c_str(),
                      t.bitsPerSample);
    }
    return out;
}

// The vectors setting is a column here, not part of a heading, so every row stands on its own. A
// missing mean is written as "inf", the same word exact gives for an infinite value.
std::string sweepCsv(const std::vector<lab::RunResult>& runs) {
    std::string out =
        "step,loop,estimate,vectors,vectorBits,levelBits,totalBits,meanPsnr,meanPsnrAll,"
        "bitsPerSample\n";
    for (const lab::RunResult& r : runs) {
        const lab::RunTotals& t = r.totals;
        out +=
            format("%d,%s,%s,%s,%" PRId64 ",%" PRId64 ",%" PRId64 ",", r.settings.step,
                   lab::loopName(r.settings.loop), lab::estimateName(r.settings.estimate),
                   lab::vectorsName(r.settings.vectors), t.vectorBits, t.levelBits, t.totalBits) +
            (t.meanPsnr ? exact(*t.meanPsnr) : "inf") + "," +
            (t.meanPsnrAll ? exact(*t.meanPsnrAll) : "inf") + "," + exact(t.bitsPerSample) + "\n";
    }
    return out;
}

std::string blockText(const lab::BlockReport& b, const lab::RunResult& run,
                      const SequenceNames& names) {
    std::string out = settingsLine(run, names);
    // The block's position is printed column first, then row.
    out += format("frame %d, block %d,%d: vector", b.frame, b.col, b.row);
    // Each vector adds its own pair, so two of them read as "vector (1, 0) (0, -2)".
    for (const MotionVector& v : b.vectors) out += format(" (%d, %d)", v.dx, v.dy);
    out += format(", SAD %d, %d vector bits, %d level bits%s\n", b.sad, b.vectorBits, b.levelBits,
                  b.screened ? ", screened as zero" : "");
    // The entries point into b and copy no samples; their order is the order of printing. Only the
    // prediction's title depends on the run, since an open loop predicts from the previous source
    // frame.
    const std::pair<const char*, const lab::Block64*> tables[] = {
        {"source", &b.source},
        {run.settings.loop == lab::Loop::open ? "prediction (previous source, displaced)"
                                              : "prediction (previous decoded, displaced)",
         &b.prediction},
        {"error", &b.error},
        {"coefficients", &b.coefficients},
        {"levels", &b.levels},
        {"dequantized", &b.dequantized},
        {"reconstructed error", &b.reconstructedError},
        {"reference (previous decoded, displaced)", &b.reference},
        {"decoded", &b.decoded},
    };
    for (const auto& [title, values] : tables) {
        // Each table gets its own width, that of its longest number with the minus sign counted: 7
        // and -12 give 3.
        int width = 1;
        for (int32_t v : *values) width = std::max(width, int(format("%d", v).size()));
        out += format("\n%s\n", title);
        for (int r = 0; r < kDctSize; ++r) {
            // Columns after the first are one place wider, which makes the gap between numbers. At
            // width 3 a row starting with 7 and -12 prints as "  7 -12", and no line ends in a
            // blank.
            for (int c = 0; c < kDctSize; ++c)
                out += format("%*d", width + (c ? 1 : 0), (*values)[kDctSize * r + c]);
            out += "\n";
        }
    }
    return out;
}

// The values are taken row by row. cols must not be zero, and the count should be a multiple of
// it, or the last line ends in a comma. With cols 3, index 2 gives 3 % 3 = 0 and closes the first
// line.
std::string heatCsv(const std::vector<int64_t>& values, int cols) {
    std::string out;
    for (size_t k = 0; k < values.size(); ++k)
        out += format("%" PRId64 "%s", values[k], (k + 1) % cols ? "," : "\n");
    return out;
}

// One width serves the whole grid, so a first pass over all values must finish before any is
// printed. The conditions on cols are those of heatCsv.
std::string heatTable(const std::vector<int64_t>& values, int cols) {
    int width = 1;
    for (int64_t v : values) width = std::max(width, int(format("%" PRId64, v).size()));
    std::string out;
    for (size_t k = 0; k < values.size(); ++k)
        out += format("%*" PRId64 "%s", width, values[k], (k + 1) % cols ? " " : "\n");
    return out;
}

}  // namespace tarnel::cli
