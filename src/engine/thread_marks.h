#pragma once
// Qt's own locks (the posted-event queue, QThread::wait) are invisible to
// ThreadSanitizer unless Qt itself is built with it. Where the engine relies
// on them to pass data between threads, these marks tell the checker about
// the hand-over; in ordinary builds they are nothing.
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace engine {

// Everything this thread wrote so far is handed over with `token`...
inline void MarkHandedOver([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));
#endif
}

// ...and seen by the thread that takes `token` over after it.
inline void MarkTakenOver([[maybe_unused]] const void* token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));
#endif
}

}  // namespace engine
