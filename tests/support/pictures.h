// Classes of pictures for the statistics' checks: smooth and noisy content, ramps, one and two
// values, levels around zero, the whole 16-bit range and its two ends, sizes off the canvas
// and the empty picture. Each draws the same samples every time.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "material/sizes.h"
#include "picture/picture.h"

namespace tarnel::testing {

enum class PictureClass {
    natural,         // a smooth image with a little noise, 0..255
    noise,           // uniform over 0..255
    ramp,            // left to right over 0..255
    diagonalRamp,    // (x + y) mod 256
    shortRamp,       // eight values
    oneValue,        //
    twoValues,       // one value in 13 differs
    evenPair,        // a checkerboard of 0 and 255
    negativeLevels,  // a level picture before its shift to 0..255: mostly 0, -6..6
    fullRange,       // uniform over -32768..32767
    extremes,        // the range's two ends among uniform samples
    lowest,          // -32768 everywhere
    highest,         // 32767 everywhere
};

inline void drawPictureClass(Picture& picture, PictureClass content) {
    std::mt19937 random(static_cast<unsigned>(content) + 11);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            int32_t v = 0;
            switch (content) {
                case PictureClass::natural:
                    v = static_cast<int32_t>(120 + 70 * std::sin(x / 29.0) * std::cos(y / 19.0) +
                                             25 * std::sin((x - 3 * y) / 53.0)) +
                        static_cast<int32_t>(random() % 5) - 2;
                    break;
                case PictureClass::noise:
                    v = static_cast<int32_t>(random() % 256);
                    break;
                case PictureClass::ramp:
                    v = picture.width > 1 ? x * 255 / (picture.width - 1) : 0;
                    break;
                case PictureClass::diagonalRamp:
                    v = (x + y) % 256;
                    break;
                case PictureClass::shortRamp:
                    v = x % 8;
                    break;
                case PictureClass::oneValue:
                    v = 128;
                    break;
                case PictureClass::twoValues:
                    v = (x * 7 + y) % 13 ? 128 : 130;
                    break;
                case PictureClass::evenPair:
                    v = (x + y) % 2 ? 255 : 0;
                    break;
                case PictureClass::negativeLevels:
                    v = (x + y) % 9 ? 0 : static_cast<int32_t>(random() % 13) - 6;
                    break;
                case PictureClass::fullRange:
                    v = static_cast<int32_t>(random() % 65536) - 32768;
                    break;
                case PictureClass::extremes:
                    v = x % 2 ? -32768 + static_cast<int32_t>(random() % 65536)
                              : (x ? 32767 : -32768);
                    break;
                case PictureClass::lowest:
                    v = -32768;
                    break;
                case PictureClass::highest:
                    v = 32767;
                    break;
            }
            picture.rows[y][x] = static_cast<int16_t>(v);
        }
    }
}

struct PictureCase {
    const char* name;
    PictureClass content;
    int32_t width;
    int32_t height;
};

// Every class once, on the canvas or on a size that is not a multiple of four or of eight.
inline std::vector<PictureCase> pictureCases() {
    return {
        {"natural", PictureClass::natural, kCanvasWidth, kCanvasHeight},
        {"naturalSmall", PictureClass::natural, 13, 11},
        {"noise", PictureClass::noise, kCanvasWidth, kCanvasHeight},
        {"ramp", PictureClass::ramp, kCanvasWidth, kCanvasHeight},
        {"diagonalRamp", PictureClass::diagonalRamp, kCanvasWidth, kCanvasHeight},
        {"shortRamp", PictureClass::shortRamp, kWindowWidth, kWindowHeight},
        {"oneValue", PictureClass::oneValue, kCanvasWidth, kCanvasHeight},
        {"twoValues", PictureClass::twoValues, kCanvasWidth, kCanvasHeight},
        {"evenPair", PictureClass::evenPair, 13, 7},
        {"negativeLevels", PictureClass::negativeLevels, kWindowWidth, kWindowHeight},
        {"fullRange", PictureClass::fullRange, 301, 97},
        {"extremes", PictureClass::extremes, 301, 97},
        {"lowest", PictureClass::lowest, 7, 3},
        {"highest", PictureClass::highest, 5, 5},
        {"empty", PictureClass::natural, 0, 0},
    };
}

}  // namespace tarnel::testing
