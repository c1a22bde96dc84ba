// The WebAssembly SIMD block transforms against the reference on random and extreme blocks.
// Built and run by run.sh (emscripten, node); prints the kernels it compared and exits non-zero
// on the first difference.

#include <cstdio>
#include <cstring>
#include <random>

#include "transform/transform.h"

int main() {
    using namespace tarnel;
    const DctKernelInfo* kernels;
    const int count = availableDctKernels(&kernels);
    if (count < 2) {
        std::printf("no fast kernel in this build\n");
        return 1;
    }
    std::mt19937 rng(99);
    const int ranges[][2] = {{-32768, 32767}, {0, 255}, {-3, 3}, {-32768, -32768}, {32767, 32767}};
    for (int k = 1; k < count; ++k) {
        for (const auto& range : ranges) {
            std::uniform_int_distribution<int> value(range[0], range[1]);
            for (int n = 0; n < 20000; ++n) {
                int16_t in[64], expected[64], actual[64];
                for (int16_t& s : in)
                    s = int16_t(n % 2 && range[0] == -32768 && range[1] == 32767
                                    ? (rng() & 1 ? 32767 : -32768)
                                    : value(rng));
                for (int way = 0; way < 2; ++way) {
                    (way ? inverseDctReference : forwardDctReference)(in, 8, expected, 8);
                    (way ? kernels[k].inverse : kernels[k].forward)(in, 8, actual, 8);
                    if (std::memcmp(expected, actual, sizeof expected) != 0) {
                        std::printf("%s %s differs from the reference\n", kernels[k].name,
                                    way ? "inverse" : "forward");
                        return 1;
                    }
                }
            }
        }
        std::printf("%s: bit-identical to the reference\n", kernels[k].name);
    }
    return 0;
}
