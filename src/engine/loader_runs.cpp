#include "engine/loader_runs.h"

#include <QDeadlineTimer>
#include <utility>

#include "engine/thread_marks.h"

namespace engine {

LoaderRuns::LoaderRuns(std::function<void()> ended)
    : ended_(std::move(ended)), receiver_(std::make_unique<QObject>())
{
}

LoaderRuns::~LoaderRuns()
{
    Stop();
}

void LoaderRuns::Start(std::unique_ptr<QThread> thread)
{
    thread_ = std::move(thread);
    const std::uint64_t run = ++run_;
    QObject::connect(
        thread_.get(), &QThread::finished, receiver_.get(), [this, run] { Ended(run); },
        Qt::QueuedConnection);
    // Linux gives idle threads next to nothing while other programs keep the
    // processors busy; the lowest ordinary priority keeps frames first
    // without starving the loader.
    thread_->start(QThread::LowestPriority);
}

void LoaderRuns::Ended(std::uint64_t run)
{
    // A stopped run's end may still be queued; it concerns no loader now.
    if (run != run_ || !thread_)
        return;
    thread_->wait();
    MarkTakenOver(thread_.get());
    thread_.reset();
    ended_();
}

void LoaderRuns::Stop(const std::function<void()>& whileWaiting)
{
    if (!thread_)
        return;
    ++run_;  // its end, queued or not, is no longer wanted
    QObject::disconnect(thread_.get(), &QThread::finished, receiver_.get(), nullptr);
    if (thread_->isRunning())
        thread_->setPriority(QThread::NormalPriority);
    thread_->requestInterruption();
    if (whileWaiting) {
        while (!thread_->wait(QDeadlineTimer(5)))
            whileWaiting();
    } else {
        thread_->wait();
    }
    MarkTakenOver(thread_.get());
    thread_.reset();
}

}  // namespace engine
