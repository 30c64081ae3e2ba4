// SPDX-License-Identifier: MIT
/*
 * The stop handle outside Windows: a small event with the meaning of a
 * Win32 manual-reset event and WaitForSingleObject.
 *
 *   gpane_event ev = GPANE_EVENT_INIT;   (or gpane_event_init(&ev))
 *   gpane_event_set(&ev);                 signals it (stays signalled)
 *   gpane_event_reset(&ev);               back to not signalled
 *   gpane_wait(&ev, 0)                    0 when signalled, else GPANE_WAIT_TIMEOUT
 *
 * gpane_wait with a non-zero time-out (GPANE_INFINITE waits for ever)
 * checks the event every millisecond until it is signalled or the time is
 * up.  A null handle gives GPANE_WAIT_FAILED.  Setting and waiting are safe
 * from any thread.  Plain C needs the POSIX declarations (nanosleep), for
 * instance -D_POSIX_C_SOURCE=200809L with -std=c99.
 */
#ifndef GPANE_EVENT_H
#define GPANE_EVENT_H

#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

struct gpane_event {
    int signalled;
};
typedef struct gpane_event gpane_event;

#define GPANE_EVENT_INIT {0}
#define GPANE_WAIT_SIGNALLED 0u
#define GPANE_WAIT_TIMEOUT 0x102u
#define GPANE_WAIT_FAILED 0xFFFFFFFFu
#define GPANE_INFINITE 0xFFFFFFFFu

static inline void gpane_event_init(gpane_event *ev) {
    __atomic_store_n(&ev->signalled, 0, __ATOMIC_RELEASE);
}

static inline void gpane_event_set(gpane_event *ev) {
    __atomic_store_n(&ev->signalled, 1, __ATOMIC_RELEASE);
}

static inline void gpane_event_reset(gpane_event *ev) {
    __atomic_store_n(&ev->signalled, 0, __ATOMIC_RELEASE);
}

static inline uint32_t gpane_wait(const gpane_event *ev, uint32_t timeout_ms) {
    if (!ev) return GPANE_WAIT_FAILED;
    for (uint32_t waited = 0;; ++waited) {
        if (__atomic_load_n(&ev->signalled, __ATOMIC_ACQUIRE)) return GPANE_WAIT_SIGNALLED;
        if (timeout_ms != GPANE_INFINITE && waited >= timeout_ms) return GPANE_WAIT_TIMEOUT;
        struct timespec ms = {0, 1000000};
        nanosleep(&ms, 0);
    }
}

#ifdef __cplusplus
}
#endif

#endif /* GPANE_EVENT_H */
