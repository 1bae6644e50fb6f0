// Our own declarations, for checking the macOS backend's Objective-C++ on Linux
// with clang; never linked into anything (link_check.py only reads the names
// in the objects compiled against them). Written from Apple's
// documentation (developer.apple.com), holding only what the backend uses. On a
// Mac the real SDK is used instead.
//
// The Objective-C basics: BOOL, YES and NO, nil, the availability and
// nullability macros.
#pragma once

#include <stdint.h>

// BOOL is a C++ bool on 64-bit Arm and a signed char on x86-64.
#if defined(__arm64__) || defined(__aarch64__)
typedef bool BOOL;
#else
typedef signed char BOOL;
#endif
#define YES __objc_yes
#define NO __objc_no

#if defined(__cplusplus)
#define nil nullptr
#define Nil nullptr
#else
#define nil ((id)0)
#define Nil ((Class)0)
#endif

typedef long NSInteger;
typedef unsigned long NSUInteger;

// API_AVAILABLE(macos(11.0)): introduced in that version of macOS.
#define LM_AVAILABILITY_macos(version) __attribute__((availability(macos, introduced = version)))
#define API_AVAILABLE(platform) LM_AVAILABILITY_##platform
// API_DEPRECATED_SINCE(14.0): still there, marked deprecated since that version.
#define LM_DEPRECATED_SINCE(version) __attribute__((availability(macos, deprecated = version)))

#define NS_ASSUME_NONNULL_BEGIN _Pragma("clang assume_nonnull begin")
#define NS_ASSUME_NONNULL_END _Pragma("clang assume_nonnull end")
#define NS_DESIGNATED_INITIALIZER __attribute__((objc_designated_initializer))
#define NS_UNAVAILABLE __attribute__((unavailable))
#define NS_FORMAT_FUNCTION(F, A) __attribute__((format(__NSString__, F, A)))
#define NS_SWIFT_NAME(name)
#define NS_TYPED_EXTENSIBLE_ENUM
#define NS_TYPED_ENUM
#define NS_NOESCAPE __attribute__((noescape))
#define NS_REFINED_FOR_SWIFT
#define NS_RETURNS_INNER_POINTER __attribute__((objc_returns_inner_pointer))

// Enumerations with a fixed underlying type; option sets are plain integers in
// C++ so that their values combine with |.
#define NS_ENUM(type, name) enum name : type name; enum name : type
#if defined(__cplusplus)
#define NS_OPTIONS(type, name) type name; enum : type
#else
#define NS_OPTIONS(type, name) enum name : type name; enum name : type
#endif

#if defined(__cplusplus)
#define LM_EXTERN extern "C"
#else
#define LM_EXTERN extern
#endif
#define FOUNDATION_EXPORT LM_EXTERN
#define APPKIT_EXTERN LM_EXTERN
#define WK_EXTERN LM_EXTERN
#define CG_EXTERN LM_EXTERN
