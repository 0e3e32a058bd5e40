/*
 * Moves preference changes to disk on a background thread. Callers merge changes into m_pending
 * under m_mutex and wake run() through m_work; run() takes the whole batch, writes it with the
 * lock released, then records the outcome and wakes waiters through m_done. Change numbers link
 * both sides: a waiter compares its own with m_committed.
 */
#include "platform/prefs_writer.h"

#include "platform/prefs_store.h"

namespace hs {

PrefsWriter::PrefsWriter(std::unique_ptr<PrefsDb> db, PrefsObserver* observer)
    : m_db(std::move(db)), m_observer(observer), m_thread([this] { run(); }) {}

PrefsWriter::~PrefsWriter() {
    {
        std::lock_guard lk(m_mutex);
        m_stop = true;
    }
    m_work.notify_one();
    // run() uses the other members, so it must end before they are destroyed.
    m_thread.join();
}

void PrefsWriter::hand_over(PrefsChanges&& changes, std::uint64_t upto) {
    if (changes.empty()) return;
    {
        std::lock_guard lk(m_mutex);
        m_pending.merge_later(std::move(changes));
        m_pending_upto = upto;
    }
    m_work.notify_one();
}

bool PrefsWriter::wait_for(std::uint64_t upto, std::string& why) {
    std::unique_lock lk(m_mutex);
    const std::uint64_t failures_before = m_failures;
    m_urgent = true;
    m_work.notify_one();
    // A failure counts only if it came after this call and its batch reached `upto`. When waiting
    // for 8 while a batch up to 5 is being written, that batch's failure does not end the wait.
    m_done.wait(lk, [&] { return m_committed >= upto || (m_failures > failures_before && m_failed_upto >= upto); });
    if (m_committed >= upto) return true;
    why = m_last_failure;
    m_failure_unreported = false;  // the waiter reports it
    return false;
}

bool PrefsWriter::busy() const {
    std::lock_guard lk(m_mutex);
    return m_writing || !m_pending.empty();
}

std::optional<std::string> PrefsWriter::take_failure() {
    std::lock_guard lk(m_mutex);
    if (!m_failure_unreported) return std::nullopt;
    m_failure_unreported = false;
    return m_last_failure;
}

void PrefsWriter::run() {
    std::unique_lock lk(m_mutex);
    for (;;) {
        auto ready = [&] {
            return m_stop || (!m_pending.empty() && (m_urgent || std::chrono::steady_clock::now() >= m_retry_at));
        };
        if (m_pending.empty() || m_urgent || m_stop) m_work.wait(lk, ready);
        else m_work.wait_until(lk, m_retry_at, ready);
        if (m_pending.empty()) {
            if (m_stop) return;
            continue;
        }
        if (!ready()) continue;  // woken before the retry time

        PrefsChanges batch = std::move(m_pending);
        m_pending = PrefsChanges{};
        const std::uint64_t upto = m_pending_upto;
        m_writing = true;
        // Cleared before the write, so a wait_for() arriving during it can set the flag again for
        // the next try.
        m_urgent = false;
        lk.unlock();

        if (m_observer) m_observer->writing(upto);
        std::string why;
        const bool ok = m_db->write(batch, why);
        if (ok && m_observer) m_observer->committed(upto);

        lk.lock();
        m_writing = false;
        if (ok) {
            m_committed = upto;
            m_failing = false;
        } else {
            // Changes handed over during the write are newer than this batch, so it goes back in
            // as the earlier part.
            m_pending.merge_earlier(std::move(batch));
            ++m_failures;
            m_failed_upto = upto;
            m_last_failure = std::move(why);
            m_retry_at = std::chrono::steady_clock::now() + k_retry_after;
            if (!m_failing) m_failure_unreported = true;
            m_failing = true;
        }
        m_done.notify_all();
        // Without this, an unwritable file would keep the destructor's join() waiting forever.
        if (m_stop && !ok) return;  // that was the last try
    }
}

}  // namespace hs
