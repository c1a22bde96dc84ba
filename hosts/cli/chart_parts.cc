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

}  // namespace tarnel::cli
