#pragma once

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace qb {

namespace web {
struct TTaskGate;
}

// Short tasks off the UI thread (web fetches, reading files) whose results come back to the UI
// thread. `task` runs on a worker thread and must not touch widgets; an exception in it gives a
// default-made result. `done` runs later on the thread that owns this object, from its event
// loop, unless Close() came first. Closing also ends the fetches of running tasks, so the
// destructor, which waits for them, is short. Owned and used on the UI thread.
class TBackground final : public QObject {
public:
    explicit TBackground(QObject* parent = nullptr);
    ~TBackground() override;

    template <typename R> void Run(std::function<R()> task, std::function<void(R)> done)
    {
        Start([task = std::move(task), done = std::move(done)]() mutable -> std::function<void()> {
            auto result = std::make_shared<R>();
            try {
                *result = task();
            } catch (...) {
                *result = R();
            }
            return [done = std::move(done), result] { done(std::move(*result)); };
        });
    }

    // From now on no result is handed over; running fetches end, later ones return empty.
    void Close();
    bool Closing() const;
    // Tasks started and not yet ended (their results may still be on the way).
    int Running() const;

private:
    void Start(std::function<std::function<void()>()> work);

    std::shared_ptr<web::TTaskGate> FGate;
    std::atomic<int> FRunning { 0 };
    QThreadPool FPool;
};

} // namespace qb
