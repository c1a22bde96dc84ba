// Platform doubles for the stress programs.
#pragma once

#include "platform/platform.h"

namespace tarnel::stress {

struct QuietHost final : Host {
    void requestRepaint() override { ++repaints; }
    void showAboutBox() override {}
    int repaints = 0;
};

struct QuietTone final : Tone {
    void sound(int32_t, int32_t) override { ++tones; }
    int tones = 0;
};

}  // namespace tarnel::stress
