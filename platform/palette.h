// The four colours the control paints with, named once for the draw cycle, the modes and
// presentation.
#pragma once

#include "platform/platform.h"

namespace tarnel {

// The title screen, the status line's box and the text background a paint starts with.
inline constexpr Rgb kFillColour{217, 205, 189};
// Every text, and the progress mark (a box of two spaces on this colour).
inline constexpr Rgb kTextColour{0, 41, 153};
// The box that erases the progress marks of an earlier run.
inline constexpr Rgb kEraseColour{222, 222, 222};
// The background around the QCIF window and behind a frame's label.
inline constexpr Rgb kWindowBackground{251, 238, 206};

}  // namespace tarnel
