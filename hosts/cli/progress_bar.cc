// The progress bar of the long verbs (import, lab sweep).
#include <unistd.h>

#include <cstdio>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

constexpr long kProgressWidth = 30;  // characters of the bar

}  // namespace

ProgressBar::ProgressBar() : shown_(isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() {
    if (drawn_) std::fputs("\r\033[K", stderr);
}

void ProgressBar::show(const std::string& label, long done, long total) {
    if (!shown_ || total <= 0) return;
    const long filled = done * kProgressWidth / total;
    std::fprintf(stderr, "\r\033[K%s [%s%s] %ld/%ld", label.c_str(),
                 std::string(filled, '#').c_str(),
                 std::string(kProgressWidth - filled, '.').c_str(), done, total);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace tarnel::cli
