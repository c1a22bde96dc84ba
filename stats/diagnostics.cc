// The statistics' diagnostic sink: standard error until a host replaces it.
#include <atomic>
#include <cstdio>

#include "stats/stats.h"

namespace tarnel {
namespace {

void toStandardError(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
}

std::atomic<StatsDiagnosticSink> sink{toStandardError};

}  // namespace

void setStatsDiagnosticSink(StatsDiagnosticSink replacement) {
    sink.store(replacement ? replacement : toStandardError);
}

void reportStatsDiagnostic(std::string_view message) {
    sink.load()(message);
}

}  // namespace tarnel
