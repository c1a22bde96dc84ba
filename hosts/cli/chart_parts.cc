// Pieces every chart of the host draws with.
#include <algorithm>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

int64_t niceStep(int64_t rough) {
    for (int64_t scale = 1;; scale *= 10)
        for (int64_t m : {1, 2, 5})
            if (m * scale >= rough) return m * scale;
}

double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

namespace {

// Text as drawn, one entry per shown character (a character, or the escape of a byte).
using Shown = std::vector<std::string>;

Shown shownCharacters(std::string_view text) {
    Shown out;
    for (size_t i = 0; i < text.size();) {
        std::string c;
        i += appendShown(c, text.substr(i));
        out.push_back(std::move(c));
    }
    return out;
}

std::string join(Shown::const_iterator from, Shown::const_iterator to) {
    std::string out;
    for (; from != to; ++from) out += *from;
    return out;
}

}  // namespace

std::string fitTitle(cairo_t* cr, const std::string& title, const std::string& name, double width) {
    constexpr std::string_view kEllipsis = "...";
    useFont(cr, kFontSize);
    auto fits = [&](const std::string& text) { return textWidth(cr, text) <= width; };
    const Shown text = shownCharacters(title), shortName = shownCharacters(name);
    const std::string whole = join(text.begin(), text.end());
    const auto at = shortName.empty()
                        ? text.end()
                        : std::search(text.begin(), text.end(), shortName.begin(), shortName.end());
    if (fits(whole) || at == text.end()) return whole;
    const std::string before = join(text.begin(), at);
    const std::string after = join(at + shortName.size(), text.end());
    // Keep `keep` characters of the name, the extra one at its start.
    for (size_t keep = shortName.size(); keep-- > 0;) {
        std::string shortened =
            before + join(shortName.begin(), shortName.begin() + (keep + 1) / 2);
        shortened += kEllipsis;
        shortened += join(shortName.end() - keep / 2, shortName.end()) + after;
        if (fits(shortened)) return shortened;
    }
    // Too narrow for the rest alone: the title is cut at its end instead, the name kept.
    auto end = text.end();
    while (end != text.begin() && !fits(join(text.begin(), end) + std::string(kEllipsis))) --end;
    return join(text.begin(), end) + std::string(kEllipsis);
}

}  // namespace tarnel::cli
