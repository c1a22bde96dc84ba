// FFmpeg's libraries are over a hundred shared objects and take tens of milliseconds to load,
// so they live in a module loaded when the first file needs them. It is looked for only in the
// program's own folder: neither the current directory nor the environment can change what is
// loaded.
#include <dlfcn.h>

#include <filesystem>

#include "import/fail.h"
#include "import/import.h"
#include "import/video_module.h"

namespace tarnel {
namespace {

struct VideoModule {
    decltype(&tarnelDecodeVideo) decode = nullptr;
    std::string error;  // why it could not be loaded
};

// Loaded once and kept for the life of the process.
VideoModule loadVideoModule() {
    VideoModule module;
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        module.error = "cannot find the program's own folder (" + failure.message() + ")";
        return module;
    }
    const std::string path = (program.parent_path() / kVideoModuleFile).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        module.error = dlerror();
        return module;
    }
    module.decode = reinterpret_cast<decltype(&tarnelDecodeVideo)>(dlsym(handle, kVideoEntryName));
    if (!module.decode) module.error = dlerror();
    return module;
}

}  // namespace

bool decodeVideo(const std::string& path, const ImportSlot& slot, double start, SlotFrames& frames,
                 std::string& error, const ImportProgress& progress) {
    static const VideoModule module = loadVideoModule();
    if (!module.decode)
        return fail(error, std::string("video files other than .y4m and .yuv need ") +
                               kVideoModuleFile + " beside tarnel: " + module.error);
    return module.decode(path, slot, start, frames, error, progress);
}

}  // namespace tarnel
