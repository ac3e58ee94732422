#include "web/Background.h"

#include "web/TaskGate.h"

#include <QMetaObject>

namespace qb {

TBackground::TBackground(QObject* parent)
    : QObject(parent)
    , FGate(std::make_shared<web::TTaskGate>())
{
    // Each task mostly waits for the network; a few run side by side.
    FPool.setMaxThreadCount(4);
    FPool.setExpiryTimeout(5000);
}

TBackground::~TBackground()
{
    Close();
    FPool.waitForDone();
}

void TBackground::Close()
{
    if (FGate->Closed.exchange(true))
        return;
    web::AbortFetches(FGate.get());
}

bool TBackground::Closing() const
{
    return FGate->Closed;
}

int TBackground::Running() const
{
    return FRunning;
}

void TBackground::Start(std::function<std::function<void()>()> work)
{
    if (Closing())
        return;
    ++FRunning;
    FPool.start([this, gate = FGate, work = std::move(work)] {
        web::SetCurrentGate(gate.get());
        std::function<void()> handOver = work();
        web::SetCurrentGate(nullptr);
        // The pool is waited for before this object goes, so `this` is alive here; a call still
        // queued when it goes is dropped with it.
        if (!gate->Closed)
            QMetaObject::invokeMethod(
                this,
                [gate, handOver = std::move(handOver)] {
                    if (!gate->Closed)
                        handOver();
                },
                Qt::QueuedConnection);
        --FRunning;
    });
}

} // namespace qb
