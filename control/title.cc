/*
 * Draws the title screen from texts fixed at build time, each in its own rectangle; the fill comes
 * first because it would cover any text drawn before it.
 */
#include "control/title.h"

#include "present/present.h"
#include "title_text.h"

namespace tarnel {

// The object is static, so the reference stays valid after the call.
const TitleText& titleText() {
    static constexpr TitleText text{
        build::kTitle, {build::kCredit1, build::kCredit2, build::kCredit3, build::kCredit4}};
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
