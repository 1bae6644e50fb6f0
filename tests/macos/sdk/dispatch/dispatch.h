// Our own declarations for checking the macOS backend on Linux (see
// objc/objc.h): the main dispatch queue, dispatch_async, and sources that
// report signals.
#pragma once

#include <os/object.h>

NS_ASSUME_NONNULL_BEGIN

@protocol OS_dispatch_object <NSObject>
@end
@protocol OS_dispatch_queue <OS_dispatch_object>
@end
@protocol OS_dispatch_queue_main <OS_dispatch_queue>
@end
typedef NSObject<OS_dispatch_queue>* dispatch_queue_t;
typedef NSObject<OS_dispatch_queue_main>* dispatch_queue_main_t;

typedef void (^dispatch_block_t)(void);

// The serial queue of the main thread, which the application's run loop drains.
LM_EXTERN dispatch_queue_main_t dispatch_get_main_queue(void);
// Submits `block` to `queue` and returns at once.
LM_EXTERN void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);

// Time in nanoseconds; dispatch_time(DISPATCH_TIME_NOW, delta) is `delta`
// from now. dispatch_after submits `block` to `queue` once that time came.
typedef uint64_t dispatch_time_t;
#define DISPATCH_TIME_NOW (0ull)
#define NSEC_PER_MSEC 1000000ull
LM_EXTERN dispatch_time_t dispatch_time(dispatch_time_t when, int64_t delta);
LM_EXTERN void dispatch_after(dispatch_time_t when, dispatch_queue_t queue, dispatch_block_t block);

// Dispatch sources: DISPATCH_SOURCE_TYPE_SIGNAL reports each receipt of the
// signal numbered by `handle` on `queue` (sources start suspended).
@protocol OS_dispatch_source <OS_dispatch_object>
@end
typedef NSObject<OS_dispatch_object>* dispatch_object_t;
typedef NSObject<OS_dispatch_source>* dispatch_source_t;
typedef const struct lm_dispatch_source_type* dispatch_source_type_t;
LM_EXTERN const struct lm_dispatch_source_type lm_dispatch_source_type_signal;
#define DISPATCH_SOURCE_TYPE_SIGNAL (&lm_dispatch_source_type_signal)
LM_EXTERN dispatch_source_t dispatch_source_create(dispatch_source_type_t type, uintptr_t handle, uintptr_t mask,
                                                   dispatch_queue_t _Nullable queue);
LM_EXTERN void dispatch_source_set_event_handler(dispatch_source_t source, dispatch_block_t _Nullable handler);
LM_EXTERN void dispatch_source_cancel(dispatch_source_t source);
LM_EXTERN void dispatch_resume(dispatch_object_t object);

NS_ASSUME_NONNULL_END
