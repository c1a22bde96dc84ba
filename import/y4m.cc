// The `.y4m` reader: a header line of space-separated tagged parameters, then frames, each a
// "FRAME" line and the planes. Only the luma plane is kept; the chroma layout only decides
// how many bytes each frame takes.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "import/fail.h"
#include "import/import.h"

namespace tarnel {
namespace {

constexpr std::string_view kMagic = "YUV4MPEG2";
constexpr std::string_view kFrameMagic = "FRAME";
// Header lines are short; a longer one is not a y4m stream we can trust.
constexpr size_t kMaxHeaderLine = 4096;
// Bounds the search for a line end, so that sample data is not scanned to the end of the file.
constexpr size_t kMaxFrameLine = 1024;
// Without the leading X, which parseParameter has already cut off as the tag.
constexpr std::string_view kFullRange = "COLORRANGE=FULL";

// Bytes of the chroma planes of a frame, per luma width and height.
struct ChromaLayout {
    std::string_view name;
    int planes;  // chroma (and alpha) planes after the luma
    int xShift;  // chroma width = ceil(width / 2^xShift)
    int yShift;  // chroma height = ceil(height / 2^yShift)
};
constexpr ChromaLayout kLayouts[] = {
    {"420jpeg", 2, 1, 1},  {"420paldv", 2, 1, 1}, {"420mpeg2", 2, 1, 1},
    {"420", 2, 1, 1},      {"422", 2, 1, 0},      {"444", 2, 0, 0},
    {"444alpha", 3, 0, 0}, {"411", 2, 2, 0},      {"mono", 0, 0, 0},
};

// A decimal number 1 ... limit, digits only.
bool parseCount(std::string_view text, int64_t limit, int64_t& value) {
    // Ten digits hold INT32_MAX, the largest limit used here, and cannot overflow the int64_t sum
    // below.
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= limit;
}

// What the header line has told so far. Width, height and rate.num stay 0 until their parameter is
// read; since parseCount refuses 0, parseHeader can take 0 as missing. Without a C parameter the
// layout is 420jpeg.
struct Header {
    int64_t width = 0;
    int64_t height = 0;
    FrameRate rate{0, 1};
    const ChromaLayout* layout = &kLayouts[0];
    bool fullRange = false;
};

// Reads one parameter, a tag letter and its value, into `h`. `p` must not be empty. A repeated W,
// H, F or C replaces the earlier one.
bool parseParameter(std::string_view p, Header& h, std::string& error) {
    const char tag = p[0];
    const std::string_view value = p.substr(1);
    switch (tag) {
        case 'W':
        case 'H': {
            int64_t side = 0;
            if (!parseCount(value, INT32_MAX, side))
                return fail(error, std::string("not a y4m file: bad ") +
                                       (tag == 'W' ? "width" : "height") + " '" +
                                       std::string(value) + "'");
            // Bounding both sides here keeps the frame size products in readY4m far from overflow.
            if (side > kMaxImportSide)
                return fail(
                    error, "absurd frame size: " + std::string(tag == 'W' ? "width " : "height ") +
                               std::to_string(side) + " is over " + std::to_string(kMaxImportSide));
            (tag == 'W' ? h.width : h.height) = side;
            return true;
        }
        case 'F': {
            const size_t colon = value.find(':');
            // Both halves must be positive, so "30000:1001" passes while "30", "0:0" and "29.97:1"
            // are refused.
            if (colon == std::string_view::npos ||
                !parseCount(value.substr(0, colon), INT32_MAX, h.rate.num) ||
                !parseCount(value.substr(colon + 1), INT32_MAX, h.rate.den))
                return fail(error, "not a y4m file: bad frame rate '" + std::string(value) + "'");
            return true;
        }
        case 'C':
            for (const ChromaLayout& l : kLayouts)
                if (value == l.name) {
                    h.layout = &l;
                    return true;
                }
            // Reached only after the table failed to match, so the p in 420jpeg, 420paldv or
            // 420mpeg2 does no harm; what is left, such as 420p10, is reported as a deeper sample
            // format.
            if (value.find('p') != std::string_view::npos || value == "mono16")
                return fail(error, "only 8-bit y4m is read, not C" + std::string(value));
            return fail(error, "unknown y4m chroma layout C" + std::string(value));
        case 'I':
            if (value.size() == 1 && std::strchr("ptbm?", value[0])) return true;
            return fail(error, "not a y4m file: bad interlacing '" + std::string(value) + "'");
        case 'A':  // pixel aspect: frames are scaled by their sample grid
            return true;
        case 'X':  // extensions; only the luma range matters here
            // Other extensions are passed over, and none of them sets the flag back.
            if (value == kFullRange) h.fullRange = true;
            return true;
        default:
            return fail(error, "not a y4m file: unknown header parameter '" + std::string(p) + "'");
    }
}

// The line at `at` up to its '\n' (at most `limit` bytes); npos length when there is none.
std::string_view lineAt(std::span<const uint8_t> bytes, size_t at, size_t limit) {
    // The extra byte leaves room for the '\n' after a line of exactly `limit` bytes.
    const size_t end = std::min(bytes.size(), at + limit + 1);
    for (size_t i = at; i < end; ++i)
        if (bytes[i] == '\n') return {reinterpret_cast<const char*>(bytes.data()) + at, i - at};
    // Callers test data() for null, which tells a missing line end from an empty line.
    return {nullptr, 0};
}

// Each turn of the loop takes one space and the parameter after it: "YUV4MPEG2 W176 H144 F30:1"
// gives W176, H144 and F30:1. The magic must be followed by a space or the line's end, so
// "YUV4MPEG25" is refused.
bool parseHeader(std::string_view line, Header& h, std::string& error) {
    if (!line.starts_with(kMagic) || (line.size() > kMagic.size() && line[kMagic.size()] != ' '))
        return fail(error, "not a y4m file (no YUV4MPEG2 header)");
    std::string_view rest = line.substr(kMagic.size());
    while (!rest.empty()) {
        if (rest[0] != ' ') return fail(error, "not a y4m file: malformed header");
        rest.remove_prefix(1);
        // find gives npos for the last parameter, and min turns that into the rest of the line.
        const size_t end = std::min(rest.find(' '), rest.size());
        const std::string_view p = rest.substr(0, end);
        // Two spaces in a row or one at the line's end come here, which also keeps p[0] valid in
        // parseParameter.
        if (p.empty()) return fail(error, "not a y4m file: malformed header");
        if (!parseParameter(p, h, error)) return false;
        rest.remove_prefix(end);
    }
    if (!h.width || !h.height) return fail(error, "not a y4m file: no frame size (W, H)");
    if (!h.rate.num) return fail(error, "y4m file without a frame rate (F)");
    return true;
}

}  // namespace

// Checks the header, then walks the file frame by frame, keeping a pointer to each luma plane. The
// pointers refer into `bytes`, which must outlive the clip. The result is built in `made`, so any
// failure leaves `clip` empty.
bool readY4m(std::span<const uint8_t> bytes, LumaClip& clip, std::string& error) {
    clip = {};
    LumaClip made;
    const std::string_view headerLine = lineAt(bytes, 0, kMaxHeaderLine);
    if (!headerLine.data()) {
        // The magic is looked at again only to choose the message: a y4m file with an endless
        // header, or some other file.
        if (bytes.size() >= kMagic.size() &&
            std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) == 0)
            return fail(error, "malformed y4m file: the header line does not end");
        return fail(error, "not a y4m file (no YUV4MPEG2 header)");
    }
    Header h;
    if (!parseHeader(headerLine, h, error)) return false;

    const size_t lumaBytes = static_cast<size_t>(h.width * h.height);
    // Adding 2^shift - 1 before the shift rounds up: a width of 5 gives 3 at shift 1 and 2 at
    // shift 2. For mono, planes is 0 and the chroma adds nothing.
    const int64_t chromaWidth = (h.width + (1 << h.layout->xShift) - 1) >> h.layout->xShift;
    const int64_t chromaHeight = (h.height + (1 << h.layout->yShift) - 1) >> h.layout->yShift;
    const size_t frameBytes =
        lumaBytes + static_cast<size_t>(h.layout->planes * chromaWidth * chromaHeight);

    size_t at = headerLine.size() + 1;
    while (at < bytes.size()) {
        const int index = static_cast<int>(made.frames.size());
        const std::string_view line = lineAt(bytes, at, kMaxFrameLine);
        if (!line.data()) {
            // A file cut inside a FRAME line is truncated, anything else malformed.
            const size_t left = bytes.size() - at;
            // With no more than the limit left, the file ended before the line did. Only the bytes
            // present are compared, so a file ending in "FRA" counts as truncated.
            if (left <= kMaxFrameLine && std::memcmp(bytes.data() + at, kFrameMagic.data(),
                                                     std::min(left, kFrameMagic.size())) == 0)
                return fail(
                    error, "truncated y4m file: frame " + std::to_string(index) + " is incomplete");
            return fail(error,
                        "malformed y4m file: no FRAME header at frame " + std::to_string(index));
        }
        // Parameters after "FRAME " are accepted and ignored.
        if (!line.starts_with(kFrameMagic) ||
            (line.size() > kFrameMagic.size() && line[kFrameMagic.size()] != ' '))
            return fail(error,
                        "malformed y4m file: no FRAME header at frame " + std::to_string(index));
        at += line.size() + 1;
        // `at` is at most bytes.size() here, as the line's '\n' was found inside the file, so the
        // subtraction cannot wrap.
        if (bytes.size() - at < frameBytes)
            return fail(error,
                        "truncated y4m file: frame " + std::to_string(index) + " is incomplete");
        made.frames.push_back(bytes.data() + at);
        at += frameBytes;
    }
    if (made.frames.empty()) return fail(error, "y4m file without frames");
    made.width = static_cast<int>(h.width);
    made.height = static_cast<int>(h.height);
    made.rate = h.rate;
    made.fullRange = h.fullRange;
    clip = std::move(made);
    return true;
}

}  // namespace tarnel
