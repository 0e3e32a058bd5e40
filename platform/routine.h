#pragma once
// Timed routines on C++20 coroutines.
//
//   Routine Game_Controller::CompletePanel() {
//       co_await wait(0.003);          // game time
//       LevelCompMsg->set_active(false);
//   }
//
// A routine belongs to the script that started it, runs at once up to its
// first wait, and is resumed by the engine in the routines phase of a frame
// (end-of-frame waits after the late updates). Awaiting another Routine runs
// it to its end first.
#include <coroutine>
#include <exception>
#include <string>
#include <utility>

#include "platform/reflect.h"

namespace hs {

class RoutineRunner;

struct WaitRequest {
    enum class Kind { None, GameTime, RealTime, NextFrame, EndOfFrame };
    Kind kind = Kind::None;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<promise_type> parent;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    Handle handle() const { return m_handle; }
    bool valid() const { return bool(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    void reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }

    // Awaiting a routine from another runs it as a sub-step.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> awaiting) noexcept;
    void await_resume() const {
        if (m_handle && m_handle.promise().error) std::rethrow_exception(m_handle.promise().error);
    }

private:
    Handle m_handle;
};

// What a routine awaits. Returned by wait(), wait_real(), next_frame(),
// end_of_frame().
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double game_seconds) { return {{WaitRequest::Kind::GameTime, game_seconds}}; }
inline WaitAwaiter wait_real(double real_seconds) { return {{WaitRequest::Kind::RealTime, real_seconds}}; }
inline WaitAwaiter next_frame() { return {{WaitRequest::Kind::NextFrame, 0}}; }
inline WaitAwaiter end_of_frame() { return {{WaitRequest::Kind::EndOfFrame, 0}}; }

template <class T>
ComponentType<T>& ComponentType<T>::routine(std::string name, Routine (T::*fn)()) {
    m_info.routines.push_back(
        {std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }, detail::member_test(fn)});
    return *this;
}

}  // namespace hs
