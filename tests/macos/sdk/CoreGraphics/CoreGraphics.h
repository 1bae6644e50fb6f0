// Our own declarations, for checking the macOS backend's Objective-C++ on Linux
// with clang; never linked into anything (link_check.py only reads the names
// in the objects compiled against them). Written from Apple's
// Core Graphics reference (developer.apple.com/documentation/coregraphics),
// holding only what the backend uses. On a Mac the real SDK is used instead.
#pragma once

#include <stdint.h>

#if defined(__cplusplus)
extern "C" {
#endif

typedef double CGFloat;  // 64-bit targets

struct CGPoint {
  CGFloat x;
  CGFloat y;
};
typedef struct CGPoint CGPoint;

struct CGSize {
  CGFloat width;
  CGFloat height;
};
typedef struct CGSize CGSize;

struct CGRect {
  CGPoint origin;
  CGSize size;
};
typedef struct CGRect CGRect;

typedef int32_t CGError;
enum { kCGErrorSuccess = 0 };

// Display services: displays are numbered, their bounds are in the global
// display space (points, origin at the top-left of the main display).
typedef uint32_t CGDirectDisplayID;

CGError CGGetActiveDisplayList(uint32_t maxDisplays, CGDirectDisplayID* _Nullable activeDisplays,
                               uint32_t* _Nullable displayCount);
CGDirectDisplayID CGMainDisplayID(void);
CGRect CGDisplayBounds(CGDirectDisplayID display);
uint32_t CGDisplayModelNumber(CGDirectDisplayID display);

// The caller's window server session, or NULL outside a GUI session (a login
// over ssh, a daemon). The caller releases it.
typedef const struct __CFDictionary* CFDictionaryRef;
CFDictionaryRef _Nullable CGSessionCopyCurrentDictionary(void);

#if defined(__cplusplus)
}
#endif
