// Our own declarations for checking the macOS backend on Linux (see
// objc/objc.h): the main dispatch queue and dispatch_async.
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

NS_ASSUME_NONNULL_END
