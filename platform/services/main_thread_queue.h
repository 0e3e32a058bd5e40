#pragma once
// Work handed to the engine's main thread. Any thread may post; only the
// owner's update() runs the tasks, so listeners and callbacks never see a
// worker thread. Tasks posted while a batch runs wait for the next batch:
// a callback that starts another request cannot make one update loop forever.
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
    std::vector<std::function<void()>> m_tasks;
};

}  // namespace hs
