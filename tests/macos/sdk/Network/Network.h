// Our own declarations for checking the macOS backend on Linux (see
// objc/objc.h), written from Apple's Network framework reference
// (developer.apple.com/documentation/network): the path monitor, which reports
// whether the system has a usable network path.
#pragma once

#include <dispatch/dispatch.h>

NS_ASSUME_NONNULL_BEGIN

@protocol OS_nw_path <NSObject>
@end
@protocol OS_nw_path_monitor <NSObject>
@end
typedef NSObject<OS_nw_path>* nw_path_t;
typedef NSObject<OS_nw_path_monitor>* nw_path_monitor_t;

typedef enum {
  nw_path_status_invalid = 0,
  nw_path_status_satisfied = 1,    // connections can be made and data sent
  nw_path_status_unsatisfied = 2,  // no usable path
  nw_path_status_satisfiable = 3,  // a new connection may bring one up (VPN on demand)
} nw_path_status_t;

typedef void (^nw_path_monitor_update_handler_t)(nw_path_t path);

// A monitor of every interface type; it reports the current path once started,
// then each change, on its queue.
LM_EXTERN nw_path_monitor_t nw_path_monitor_create(void) API_AVAILABLE(macos(10.14));
LM_EXTERN void nw_path_monitor_set_queue(nw_path_monitor_t monitor, dispatch_queue_t queue) API_AVAILABLE(macos(10.14));
LM_EXTERN void nw_path_monitor_set_update_handler(nw_path_monitor_t monitor,
                                                  nw_path_monitor_update_handler_t update_handler)
    API_AVAILABLE(macos(10.14));
LM_EXTERN void nw_path_monitor_start(nw_path_monitor_t monitor) API_AVAILABLE(macos(10.14));
LM_EXTERN void nw_path_monitor_cancel(nw_path_monitor_t monitor) API_AVAILABLE(macos(10.14));
LM_EXTERN nw_path_status_t nw_path_get_status(nw_path_t path) API_AVAILABLE(macos(10.14));

NS_ASSUME_NONNULL_END
