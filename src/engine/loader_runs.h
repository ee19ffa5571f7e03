#pragma once
// The life cycle of a background loader, kept on the main thread: a run is
// started on a thread of its own; its end is queued to the main thread,
// which waits for the thread, takes over what it did and frees it before it
// calls the owner back; a stop asks the run to end, waits for it and drops
// its end. The tile loader and the place-name loader both run this way.
#include <QObject>
#include <QThread>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class LoaderRuns {
public:
    // `ended` is called on the main thread when a run has ended by itself
    // and its thread is freed; it may start the next run.
    explicit LoaderRuns(std::function<void()> ended);
    LoaderRuns(const LoaderRuns&) = delete;
    LoaderRuns& operator=(const LoaderRuns&) = delete;
    ~LoaderRuns();  // stops a running loader

    bool Busy() const { return thread_ != nullptr; }
    // The running loader's thread, or null.
    const QThread* Thread() const { return thread_.get(); }

    // Starts `thread` as the next run; call only when not Busy.
    void Start(std::unique_ptr<QThread> thread);
    // Stops a running loader and waits until it has ended. `whileWaiting`,
    // when given, is called every few milliseconds meanwhile (to serve what
    // the loader may be waiting for on the main thread).
    void Stop(const std::function<void()>& whileWaiting = {});

private:
    void Ended(std::uint64_t run);

    std::function<void()> ended_;
    std::unique_ptr<QThread> thread_;
    // Numbers the runs so that the end of a stopped run, still queued, is
    // told apart from that of a later one.
    std::uint64_t run_ = 0;
    // Receives the runs' ends on the main thread; pending ones die with it.
    std::unique_ptr<QObject> receiver_;
};

}  // namespace engine
