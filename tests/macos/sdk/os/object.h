// Our own declarations for checking the macOS backend on Linux (see
// objc/objc.h): system objects (dispatch queues) are Objective-C objects under
// ARC.
#pragma once

#include <objc/NSObject.h>
