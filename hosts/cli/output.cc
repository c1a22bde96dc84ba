/*
 * Writes pictures, raw samples and frame labels to a FILE that the caller opens and closes. All of
 * it goes through writeBytes, and the first short write makes the result false. True means only
 * that stdio took the bytes, so the caller still has to check the flush.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

bool writeBytes(FILE* file, const void* bytes, size_t size) {
    return std::fwrite(bytes, 1, size, file) == size;
}

bool writePng(FILE* file, cairo_surface_t* surface) {
    // Captures nothing, so that it converts to the plain function pointer cairo takes; the file
    // travels through the closure argument.
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        return writeBytes(static_cast<FILE*>(closure), data, length) ? CAIRO_STATUS_SUCCESS
                                                                     : CAIRO_STATUS_WRITE_ERROR;
    };
    return cairo_surface_write_to_png_stream(surface, write, file) == CAIRO_STATUS_SUCCESS;
}

// buffer must point to kFrameCount pictures in a row.
bool writeBufferDump(FILE* file, const Picture* buffer) {
    std::vector<uint8_t> bytes(size_t{kCanvasSamples} * 2);
    for (int f = 0; f < kFrameCount; f++) {
        const int16_t* samples = buffer[f].data();
        for (int i = 0; i < kCanvasSamples; i++) {
            // Splitting by shifts puts the low byte first on any machine: -2 is 0xFFFE and is
            // written as FE FF.
            auto v = static_cast<uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<uint8_t>(v);
            bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        if (!writeBytes(file, bytes.data(), bytes.size())) return false;
    }
    return true;
}

bool writeLabels(FILE* file, const FrameBank& bank) {
    for (const char* label : bank.frameLabels) {
        // The bound matters for a label that fills all kLabelBytes without a terminator.
        std::string line(label, strnlen(label, kLabelBytes));
        line += '\n';
        if (!writeBytes(file, line.data(), line.size())) return false;
    }
    return true;
}

}  // namespace tarnel::cli
