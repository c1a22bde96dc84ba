// Zeroed sample memory. On Linux the block is mapped directly: mapped memory is zero without
// a pass that clears it, and a block aligned to 2 MB and advised for transparent huge pages
// takes one page fault per 2 MB instead of one per 4 KB, which is most of what a short run of
// the control spends on memory. Under the address sanitizer, and elsewhere, it comes from
// calloc, so the sanitizer still guards the block's ends.
#include "picture/sample_memory.h"

#include <cstdlib>
#include <new>

// GCC names the address sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TARNEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNEL_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__linux__) && !defined(TARNEL_ADDRESS_SANITIZER)
#include <sys/mman.h>
#define TARNEL_MAPPED_SAMPLES 1
#endif

namespace tarnel {

namespace {

constexpr size_t kCacheLine = 64;

#if defined(TARNEL_MAPPED_SAMPLES)
constexpr size_t kHugePage = size_t{2} << 20;

// A mapping of `bytes` (a multiple of kHugePage) starting on a kHugePage boundary: mapped one
// page larger, with the slack before and after the boundary unmapped again.
void* mapAligned(size_t bytes) {
    const size_t mapped = bytes + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto base = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = (base + kHugePage - 1) / kHugePage * kHugePage;
    if (start > base) munmap(raw, start - base);
    const uintptr_t end = base + mapped;
    if (end > start + bytes) munmap(reinterpret_cast<void*>(start + bytes), end - start - bytes);
    // Only advice: where huge pages are off, the block is plain pages.
    madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}
#endif

}  // namespace

std::shared_ptr<int16_t> zeroedSamples(size_t count) {
#if defined(TARNEL_MAPPED_SAMPLES)
    const size_t bytes = (count * sizeof(int16_t) + kHugePage - 1) / kHugePage * kHugePage;
    auto* start = static_cast<int16_t*>(mapAligned(bytes));
    return std::shared_ptr<int16_t>(start, [bytes](int16_t* p) { munmap(p, bytes); });
#else
    // calloc aligns to less than a cache line: the block is placed within a slightly larger one.
    void* raw = std::calloc(count * sizeof(int16_t) + kCacheLine, 1);
    if (!raw) throw std::bad_alloc();
    const auto base = reinterpret_cast<uintptr_t>(raw);
    auto* start = reinterpret_cast<int16_t*>((base + kCacheLine - 1) / kCacheLine * kCacheLine);
    return std::shared_ptr<int16_t>(start, [raw](int16_t*) { std::free(raw); });
#endif
}

}  // namespace tarnel
