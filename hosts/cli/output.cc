#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

StagedFiles::~StagedFiles() {
    for (const Staged& s : staged_) unlink(s.temp.c_str());
}

bool StagedFiles::stage(const std::string& path, const std::function<bool(FILE*)>& write,
                        std::string& error) {
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    // The temporary is private (0600); the file gets the permissions of any new file.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        int saved = errno;
        close(fd);
        unlink(temp.c_str());
        error = "cannot write '" + path + "': " + std::strerror(saved);
        return false;
    }
    errno = 0;
    bool written = write(file) && std::fflush(file) == 0 && !std::ferror(file);
    int saved = errno;
    written = std::fclose(file) == 0 && written;
    if (saved == 0) saved = errno;
    if (!written) {
        unlink(temp.c_str());
        error = "cannot write '" + path + "': " + (saved ? std::strerror(saved) : "write failed");
        return false;
    }
    staged_.push_back({std::move(temp), path});
    return true;
}

bool StagedFiles::commit(std::string& error) {
    while (!staged_.empty()) {
        const Staged& s = staged_.front();
        if (std::rename(s.temp.c_str(), s.path.c_str()) != 0) {
            error = "cannot write '" + s.path + "': " + std::strerror(errno);
            return false;
        }
        staged_.erase(staged_.begin());
    }
    return true;
}

bool writeBytes(FILE* file, const void* bytes, size_t size) {
    return std::fwrite(bytes, 1, size, file) == size;
}

bool encodePng(cairo_surface_t* surface, std::vector<uint8_t>& png) {
    png.clear();
    auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(closure);
        out->insert(out->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    return cairo_surface_write_to_png_stream(surface, append, &png) == CAIRO_STATUS_SUCCESS;
}

bool writeBufferDump(FILE* file, const Picture* buffer) {
    std::vector<uint8_t> bytes(size_t{kCanvasSamples} * 2);
    for (int f = 0; f < kFrameCount; f++) {
        const int16_t* samples = buffer[f].data();
        for (int i = 0; i < kCanvasSamples; i++) {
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
        std::string line(label, strnlen(label, kLabelBytes));
        line += '\n';
        if (!writeBytes(file, line.data(), line.size())) return false;
    }
    return true;
}

}  // namespace tarnel::cli
