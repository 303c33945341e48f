#pragma once
// Routines: C++20 coroutines resumed once per frame (after Update) by a RoutineRunner.
//
//   engine::Routine Blink() {
//       co_await engine::Seconds{0.5f};        // scaled time
//       co_await engine::RealSeconds{1.0f};    // unscaled, real time
//       co_await engine::NextFrame{};
//       co_await engine::Until{[this] { return ready_; }};
//       co_await Child();                      // nested routine: runs now, the caller waits for its end
//       co_await *request;                     // anything with `bool IsDone() const`
//       co_await request;                      // or a shared_ptr to one (kept alive while waiting)
//   }
//
// Pass parameters by value; never capture locals by reference in a coroutine lambda.
// An exception thrown inside a routine ends it; the runner reports it. An exception of a nested
// routine is rethrown in its caller at the co_await.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

struct NextFrame {};
struct Seconds {
    float value;
};
struct RealSeconds {
    float value;
};
struct Until {
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    // Resumes the routine when its wait is over. True while it is still running. Exceptions stay in
    // the routine (see Error()).
    bool Advance();
    std::exception_ptr Error() const;

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Routine::promise_type {
    enum class Wait { None, NextFrame, ScaledUntil, RealUntil, Predicate, Child };

    Wait wait = Wait::None;
    int frameMark = 0;
    double deadline = 0;
    std::function<bool()> predicate;
    Routine child;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    bool WaitOver() const;

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(Seconds s);
    std::suspend_always await_transform(RealSeconds s);
    struct PredicateAwaiter {
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    PredicateAwaiter await_transform(Until u);

    struct ChildAwaiter {
        promise_type& parent;
        bool await_ready() const noexcept { return false; }
        // Runs the child at once; suspends the caller only if the child has not finished.
        bool await_suspend(std::coroutine_handle<>) {
            if (!parent.child.Advance()) return false;
            parent.wait = Wait::Child;
            return true;
        }
        void await_resume() {
            auto err = parent.child.Error();
            parent.child = Routine();
            if (err) std::rethrow_exception(err);
        }
    };
    ChildAwaiter await_transform(Routine&& child) {
        this->child = std::move(child);
        return ChildAwaiter{*this};
    }

    template <class T>
        requires requires(const T& t) {
            { t.IsDone() } -> std::convertible_to<bool>;
        }
    PredicateAwaiter await_transform(const T& awaited) {
        const T* p = &awaited;
        return await_transform(Until{[p] { return p->IsDone(); }});
    }
    // A shared request: `co_await request` keeps it alive until it is done.
    template <class T>
        requires requires(const T& t) {
            { t.IsDone() } -> std::convertible_to<bool>;
        }
    PredicateAwaiter await_transform(std::shared_ptr<T> awaited) {
        return await_transform(Until{[p = std::move(awaited)] { return !p || p->IsDone(); }});
    }
};

}  // namespace engine
