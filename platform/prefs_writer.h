#pragma once
// The preference store's writer: a thread of its own that owns the SQLite
// connection and commits the changes the main thread hands over, so that a
// commit (and its fsyncs) never holds up a frame.
//
// Changes handed over while a commit is running wait and go together in the
// next one; only the latest value of a key is written. A commit that fails
// keeps its changes for the next try (after `k_retry_after`, or at once for
// a save() that waits), and its reason is reported once to the main thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/prefs_db.h"

namespace hs {

class PrefsObserver;

class PrefsWriter {
public:
    static constexpr std::chrono::milliseconds k_retry_after{500};

    PrefsWriter(std::unique_ptr<PrefsDb> db, PrefsObserver* observer);
    // Commits what was handed over (one last try when it failed before),
    // then closes the connection.
    ~PrefsWriter();
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // `upto` numbers the last change included, counting every change the
    // main thread ever made (so commits can be told apart).
    void hand_over(PrefsChanges&& changes, std::uint64_t upto);

    // Waits until everything handed over up to `upto` is committed (true) or
    // has failed once since this call (false, with the reason).
    bool wait_for(std::uint64_t upto, std::string& why);

    // Changes handed over and not yet committed.
    bool busy() const;

    // A failure the main thread has not reported yet: its reason, once per
    // run of failures.
    std::optional<std::string> take_failure();

private:
    void run();

    std::unique_ptr<PrefsDb> m_db;
    PrefsObserver* m_observer;

    mutable std::mutex m_mutex;
    std::condition_variable m_work;  // to the writer: something to do
    std::condition_variable m_done;  // to waiters: a commit ended
    PrefsChanges m_pending;
    std::uint64_t m_pending_upto = 0;
    std::uint64_t m_committed = 0;    // every change up to this one is in the file
    std::uint64_t m_failures = 0;     // commits that failed, ever
    std::uint64_t m_failed_upto = 0;  // the last change the last failed commit held
    bool m_writing = false;
    bool m_urgent = false;  // someone waits: no pause before a retry
    bool m_stop = false;
    std::chrono::steady_clock::time_point m_retry_at{};
    std::string m_last_failure;
    bool m_failure_unreported = false;
    bool m_failing = false;

    std::thread m_thread;  // last: starts once the rest is set up
};

}  // namespace hs
