// Sweeps: one run per step x loop x estimate, on as many threads as asked for.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "lab/lab.h"

namespace tarnel::lab {

// Results come back in job order, whichever thread finishes first: steps outermost, estimates
// innermost. With 2 loops and 3 estimates, step 1, loop 0, estimate 2 is result (1 * 2 + 0) * 3 +
// 2 = 8.
std::vector<RunResult> sweep(const Sequence& sequence, const SweepRequest& request,
                             const std::function<void(size_t, size_t)>& progress) {
    // One search serves every run: each codes the searched field as the sequence's own.
    Sequence coded = sequence;
    std::unique_ptr<MotionField> searched;
    if (const std::optional<SearchMethod> method = vectorsSearch(request.vectors)) {
        searched = searchField(sequence, *method);
        // Only a borrowed pointer: `searched` has to live until the last run is over.
        coded.field = searched.get();
    }
    std::vector<Settings> jobs;
    for (int16_t step : request.steps)
        for (Loop loop : request.loops)
            for (Estimate estimate : request.estimates) jobs.push_back({step, loop, estimate});
    // Full size from the start, so workers write separate elements without a lock and no growth
    // moves them.
    std::vector<RunResult> results(jobs.size());
    std::atomic<size_t> next{0};
    size_t done = 0;
    std::mutex progressLock;
    auto work = [&] {
        for (size_t j; (j = next.fetch_add(1)) < jobs.size();) {
            results[j] = runTotals(coded, jobs[j]);
            results[j].settings.vectors = request.vectors;
            if (progress) {
                // Guards `done` too, so the calls arrive one at a time with rising counts, though
                // on worker threads.
                std::lock_guard<std::mutex> hold(progressLock);
                progress(++done, jobs.size());
            }
        }
    };
    unsigned threads = request.threads ? request.threads : std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0, and there may be no jobs; both still end up with one
    // thread.
    threads = std::max(1u, std::min<unsigned>(threads, unsigned(jobs.size())));
    if (threads == 1) {
        work();
        return results;
    }
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    return results;
}

}  // namespace tarnel::lab
