// The title screen of the first paint. Internal to the control library and its tests.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace tarnel {

// The title line and the four credit lines, settings of the build.
struct TitleText {
    std::string_view title;
    std::string_view credits[4];
};
const TitleText& titleText();

inline constexpr Rect kTitleRect{20, 20, 350, 50};
inline constexpr Rect kVersionRect{150, 20, 300, 50};
inline constexpr Rect kCreditRects[4] = {
    {20, 130, 350, 160}, {44, 160, 350, 190}, {20, 220, 350, 250}, {44, 250, 350, 280}};

// Fills `bounds` with the fill colour, then the title, the version and the credit lines.
void drawTitleScreen(Surface& surface, const Rect& bounds, std::string_view versionText);

}  // namespace tarnel
