// Pieces every chart of the host draws with.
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

std::string fitTitle(cairo_t* cr, const std::string& title, const std::string& name, double width) {
    constexpr std::string_view kEllipsis = "...";
    useFont(cr, kFontSize);
    auto fits = [&](const std::string& text) { return textWidth(cr, latin1ToUtf8(text)) <= width; };
    const std::string text = textFromUtf8(title), shortName = textFromUtf8(name);
    const size_t at = shortName.empty() ? std::string::npos : text.find(shortName);
    if (fits(text) || at == std::string::npos) return text;
    const std::string before = text.substr(0, at), after = text.substr(at + shortName.size());
    // Keep `keep` characters of the name, the extra one at its start.
    for (size_t keep = shortName.size(); keep-- > 0;) {
        std::string shortened = before + shortName.substr(0, (keep + 1) / 2);
        shortened += kEllipsis;
        shortened += shortName.substr(shortName.size() - keep / 2) + after;
        if (fits(shortened)) return shortened;
    }
    // Too narrow for the rest alone: the title is cut at its end instead, the name kept.
    std::string cut = text;
    while (!cut.empty() && !fits(cut + std::string(kEllipsis))) cut.pop_back();
    return cut + std::string(kEllipsis);
}

}  // namespace tarnel::cli
