// TARNEL_TITLE and TARNEL_CREDIT1 ... TARNEL_CREDIT4 come from the build (control/CMakeLists.txt).
#include "control/title.h"

#include "present/present.h"

namespace tarnel {

const TitleText& titleText() {
    static constexpr TitleText text{
        TARNEL_TITLE, {TARNEL_CREDIT1, TARNEL_CREDIT2, TARNEL_CREDIT3, TARNEL_CREDIT4}};
    return text;
}

void drawTitleScreen(Surface& surface, const Rect& bounds, std::string_view versionText) {
    const TitleText& text = titleText();
    surface.fillRect(bounds, kFillColour);
    surface.drawTextInRect(text.title, kTitleRect);
    surface.drawTextInRect(versionText, kVersionRect);
    for (int i = 0; i < 4; ++i) surface.drawTextInRect(text.credits[i], kCreditRects[i]);
}

}  // namespace tarnel
