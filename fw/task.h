#pragma once
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace fw {

// GCC 12 can resume a coroutine at a wrong point when an if statement tests an awaited
// value in place ("if (co_await f())"): take the value into a variable first.
//
// A coroutine that starts when it is awaited (or, at the top of a run, when the framework
// first resumes it) and hands its result to whoever awaited it. Destroying a Task that is
// suspended destroys its frame, and with it every Task it was awaiting.
template <typename T = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation = std::noop_coroutine();
    // True while the awaiting coroutine is starting this one: if it ends before its first
    // wait, it returns there instead of resuming the awaiting one, so that a loop of tasks
    // that do not wait (a run at full speed) never deepens the stack, with or without the
    // compiler's tail calls.
    bool starting = false;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            if (h.promise().starting) return std::noop_coroutine();
            return h.promise().continuation;
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    // The program has no exceptions of its own: one escaping a run is a fault.
    void unhandled_exception() noexcept { std::terminate(); }
};

template <typename Promise>
class TaskBase {
public:
    using Handle = std::coroutine_handle<Promise>;
    TaskBase() = default;
    explicit TaskBase(Handle h) : h_(h) {}
    TaskBase(TaskBase&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    TaskBase& operator=(TaskBase&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    TaskBase(const TaskBase&) = delete;
    TaskBase& operator=(const TaskBase&) = delete;
    ~TaskBase() {
        if (h_) h_.destroy();
    }

    bool Done() const { return !h_ || h_.done(); }
    Handle GetHandle() const { return h_; }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting) noexcept {
        h_.promise().continuation = awaiting;
        h_.promise().starting = true;
        h_.resume();
        h_.promise().starting = false;
        // Ended already: the awaiting coroutine goes straight on.
        return !h_.done();
    }

protected:
    Handle h_;
};

}  // namespace detail

template <typename T>
struct TaskPromise;

template <typename T>
class Task : public detail::TaskBase<TaskPromise<T>> {
public:
    using promise_type = TaskPromise<T>;
    using detail::TaskBase<TaskPromise<T>>::TaskBase;
    T await_resume() { return std::move(*this->h_.promise().value); }
};

template <>
class Task<void> : public detail::TaskBase<TaskPromise<void>> {
public:
    using promise_type = TaskPromise<void>;
    using detail::TaskBase<TaskPromise<void>>::TaskBase;
    void await_resume() {}
};

template <typename T>
struct TaskPromise : detail::TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() { return Task<T>(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
    void return_value(T v) { value = std::move(v); }
};

template <>
struct TaskPromise<void> : detail::TaskPromiseBase {
    Task<void> get_return_object() { return Task<void>(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
    void return_void() {}
};

}  // namespace fw
