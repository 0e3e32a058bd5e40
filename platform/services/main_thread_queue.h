#pragma once
// Work handed to the engine's main thread. Any thread may post; only the
// owner's update() runs the tasks, so listeners and callbacks never see a
// worker thread. Tasks posted while a batch runs wait for the next batch:
// a callback that starts another request cannot make one update loop forever.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace hs {

class MainThreadQueue {
public:
    void post(std::function<void()> task) {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }

    // Runs the tasks posted so far, in posting order. Returns how many ran.
    // A task that throws lets the exception through; the tasks after it stay
    // queued, ahead of anything posted since, so none is lost.
    std::size_t run_pending() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_tasks);
        }
        std::size_t i = 0;
        try {
            for (; i < batch.size(); ++i) batch[i]();
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_tasks.insert(m_tasks.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                           std::make_move_iterator(batch.end()));
            throw;
        }
        return batch.size();
    }

    // Work started on another thread that will post its result here:
    // begin_work() on the main thread before it starts, finish_work(task)
    // from the worker when done (or end_work() when it never started).
    // Deterministic hosts (tests, the headless runner) wait for such work
    // before a frame, so a result lands in the same frame on every run.
    void begin_work() {
        std::lock_guard lock(m_mutex);
        ++m_working;
    }
    void finish_work(std::function<void()> task) {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
            if (m_working > 0) --m_working;
        }
        m_idle.notify_all();
    }
    void end_work() {
        {
            std::lock_guard lock(m_mutex);
            if (m_working > 0) --m_working;
        }
        m_idle.notify_all();
    }
    // Waits until no work is out, or the timeout passes. Returns whether none is.
    template <class Duration>
    bool wait_for_work(Duration timeout) {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, timeout, [this] { return m_working == 0; });
    }
    std::size_t work_out() const {
        std::lock_guard lock(m_mutex);
        return m_working;
    }

    std::size_t size() const {
        std::lock_guard lock(m_mutex);
        return m_tasks.size();
    }

    void clear() {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::vector<std::function<void()>> m_tasks;
    std::size_t m_working = 0;
};

}  // namespace hs
