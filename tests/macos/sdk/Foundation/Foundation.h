// Our own declarations, for checking the macOS backend's Objective-C++ on Linux
// with clang; never linked into anything (link_check.py only reads the names
// in the objects compiled against them). Written from Apple's
// Foundation reference (developer.apple.com/documentation/foundation), holding
// only what the backend uses, with the documented selectors, types,
// nullability and availability. On a Mac the real SDK is used instead.
#pragma once

#include <objc/NSObject.h>
#include <CoreGraphics/CoreGraphics.h>

NS_ASSUME_NONNULL_BEGIN

@class NSArray<ObjectType>, NSDictionary<KeyType, ObjectType>, NSData, NSError, NSURL;

// A Core Foundation object handed over to ARC (it releases it).
typedef const void* CFTypeRef;
static inline id _Nullable CFBridgingRelease(CFTypeRef _Nullable cf) { return (__bridge_transfer id)cf; }

// ---- run loops (Core Foundation: CFRunLoop) -----------------------------------------------

typedef struct LMDeclaredRunLoop* CFRunLoopRef;
typedef const struct LMDeclaredString* CFStringRef;
// The pseudo-mode that stands for every mode marked common (the default mode
// and the event-tracking mode of menus and drags among them).
extern const CFStringRef kCFRunLoopCommonModes;
CFRunLoopRef CFRunLoopGetMain(void);
// Runs `block` once, when the run loop next cycles in one of the modes `mode`
// names (a CFString or a CFArray of them). Does not wake the run loop.
void CFRunLoopPerformBlock(CFRunLoopRef rl, CFTypeRef mode, void (^block)(void));
void CFRunLoopWakeUp(CFRunLoopRef rl);

// ---- geometry -------------------------------------------------------------------------

typedef CGPoint NSPoint;
typedef CGSize NSSize;
typedef CGRect NSRect;

static inline NSPoint NSMakePoint(CGFloat x, CGFloat y) {
  NSPoint p;
  p.x = x;
  p.y = y;
  return p;
}
static inline NSSize NSMakeSize(CGFloat w, CGFloat h) {
  NSSize s;
  s.width = w;
  s.height = h;
  return s;
}
static inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  NSRect r;
  r.origin.x = x;
  r.origin.y = y;
  r.size.width = w;
  r.size.height = h;
  return r;
}

// ---- collections ----------------------------------------------------------------------------

typedef struct {
  unsigned long state;
  id __unsafe_unretained _Nullable* _Nullable itemsPtr;
  unsigned long* _Nullable mutationsPtr;
  unsigned long extra[5];
} NSFastEnumerationState;

@protocol NSFastEnumeration
- (NSUInteger)countByEnumeratingWithState:(NSFastEnumerationState*)state
                                  objects:(id __unsafe_unretained _Nullable[_Nonnull])buffer
                                    count:(NSUInteger)len;
@end

@protocol NSCopying
- (id)copyWithZone:(nullable void*)zone;
@end

@interface NSArray<__covariant ObjectType> : NSObject <NSFastEnumeration, NSCopying>
@property (readonly) NSUInteger count;
@property (nullable, nonatomic, readonly) ObjectType firstObject;
+ (instancetype)arrayWithObjects:(const ObjectType _Nonnull[_Nonnull])objects count:(NSUInteger)cnt;
- (ObjectType)objectAtIndex:(NSUInteger)index;
- (ObjectType)objectAtIndexedSubscript:(NSUInteger)idx;
@end

@interface NSMutableArray<ObjectType> : NSArray<ObjectType>
+ (instancetype)array;
- (void)addObject:(ObjectType)anObject;
@end

@interface NSDictionary<__covariant KeyType, __covariant ObjectType> : NSObject <NSFastEnumeration, NSCopying>
@property (readonly) NSUInteger count;
+ (instancetype)dictionaryWithObjects:(const ObjectType _Nonnull[_Nullable])objects
                              forKeys:(const KeyType<NSCopying> _Nonnull[_Nullable])keys
                                count:(NSUInteger)cnt;
- (nullable ObjectType)objectForKey:(KeyType)aKey;
- (nullable ObjectType)objectForKeyedSubscript:(KeyType)key;
@end

@interface NSMutableDictionary<KeyType, ObjectType> : NSDictionary<KeyType, ObjectType>
+ (instancetype)dictionary;
- (void)setObject:(ObjectType)anObject forKey:(KeyType<NSCopying>)aKey;
- (void)setObject:(nullable ObjectType)obj forKeyedSubscript:(KeyType<NSCopying>)key;
@end

// ---- strings and values -------------------------------------------------------------------------

typedef NSUInteger NSStringEncoding;
static const NSStringEncoding NSUTF8StringEncoding = 4;

@interface NSString : NSObject <NSCopying>
@property (readonly) NSUInteger length;
@property (nullable, readonly) const char* UTF8String NS_RETURNS_INNER_POINTER;
- (nullable instancetype)initWithBytes:(const void*)bytes length:(NSUInteger)len encoding:(NSStringEncoding)encoding;
+ (instancetype)stringWithFormat:(NSString*)format, ... NS_FORMAT_FUNCTION(1, 2);
- (BOOL)isEqualToString:(NSString*)aString;
@end

@interface NSAttributedString : NSObject <NSCopying>
- (instancetype)initWithString:(NSString*)str;
@end

@interface NSNumber : NSObject <NSCopying>
+ (NSNumber*)numberWithBool:(BOOL)value;
+ (NSNumber*)numberWithInt:(int)value;
+ (NSNumber*)numberWithInteger:(NSInteger)value;
+ (NSNumber*)numberWithUnsignedInt:(unsigned int)value;
+ (NSNumber*)numberWithDouble:(double)value;
@property (readonly) unsigned int unsignedIntValue;
@property (readonly) BOOL boolValue;
@end

@interface NSData : NSObject <NSCopying>
@property (readonly) NSUInteger length;
@property (readonly) const void* bytes NS_RETURNS_INNER_POINTER;
+ (instancetype)dataWithBytes:(nullable const void*)bytes length:(NSUInteger)length;
@end

@interface NSUUID : NSObject <NSCopying>
// 16 bytes.
- (instancetype)initWithUUIDBytes:(const unsigned char* _Nullable)bytes;
@end

// The selector of that name (registered when the runtime had none yet).
FOUNDATION_EXPORT SEL NSSelectorFromString(NSString* aSelectorName);

// ---- errors and exceptions ------------------------------------------------------------------

typedef NSString* NSErrorDomain;
FOUNDATION_EXPORT NSErrorDomain const NSURLErrorDomain;
typedef NSString* NSErrorUserInfoKey;
// The URL (an NSURL) and its text (an NSString) a URL loading error is about.
FOUNDATION_EXPORT NSErrorUserInfoKey const NSURLErrorFailingURLErrorKey;
FOUNDATION_EXPORT NSErrorUserInfoKey const NSURLErrorFailingURLStringErrorKey;
enum { NSURLErrorBadServerResponse = -1011 };

@interface NSError : NSObject <NSCopying>
+ (instancetype)errorWithDomain:(NSErrorDomain)domain
                           code:(NSInteger)code
                       userInfo:(nullable NSDictionary<NSString*, id>*)dict;
@property (readonly, copy) NSString* localizedDescription;
@property (readonly, copy) NSErrorDomain domain;
@property (readonly) NSInteger code;
@property (readonly, copy) NSDictionary<NSErrorUserInfoKey, id>* userInfo;
@end

@interface NSException : NSObject <NSCopying>
@property (readonly, copy) NSString* name;
@property (nullable, readonly, copy) NSString* reason;
@end

// ---- threads, notifications, key-value coding and observing -----------------------------------------

@interface NSThread : NSObject
@property (class, readonly) BOOL isMainThread;
@end

typedef NSString* NSNotificationName;
@interface NSNotification : NSObject <NSCopying>
@property (readonly, copy) NSNotificationName name;
@property (nullable, readonly, retain) id object;
@end

@interface NSObject (NSKeyValueCoding)
- (void)setValue:(nullable id)value forKey:(NSString*)key;
@end

typedef NS_OPTIONS(NSUInteger, NSKeyValueObservingOptions){
    NSKeyValueObservingOptionNew = 0x01,
    NSKeyValueObservingOptionOld = 0x02,
    NSKeyValueObservingOptionInitial = 0x04,
    NSKeyValueObservingOptionPrior = 0x08,
};
typedef NSString* NSKeyValueChangeKey;

@interface NSObject (NSKeyValueObserving)
- (void)observeValueForKeyPath:(nullable NSString*)keyPath
                      ofObject:(nullable id)object
                        change:(nullable NSDictionary<NSKeyValueChangeKey, id>*)change
                       context:(nullable void*)context;
@end

@interface NSObject (NSKeyValueObserverRegistration)
- (void)addObserver:(NSObject*)observer
         forKeyPath:(NSString*)keyPath
            options:(NSKeyValueObservingOptions)options
            context:(nullable void*)context;
- (void)removeObserver:(NSObject*)observer forKeyPath:(NSString*)keyPath context:(nullable void*)context;
@end

// ---- URLs, requests, responses, streams -----------------------------------------------------------

@interface NSURL : NSObject <NSCopying>
+ (nullable instancetype)URLWithString:(NSString*)URLString;
@property (nullable, readonly, copy) NSString* absoluteString;
@property (nullable, readonly, copy) NSString* path;
@property (readonly, getter=isFileURL) BOOL fileURL;
@end

typedef NS_ENUM(NSUInteger, NSStreamStatus){
    NSStreamStatusNotOpen = 0, NSStreamStatusOpening = 1, NSStreamStatusOpen = 2, NSStreamStatusReading = 3,
    NSStreamStatusWriting = 4, NSStreamStatusAtEnd = 5, NSStreamStatusClosed = 6, NSStreamStatusError = 7,
};

@interface NSStream : NSObject
- (void)open;
- (void)close;
@property (readonly) NSStreamStatus streamStatus;
@end

@interface NSInputStream : NSStream
// The number of bytes read: 0 at the end of the stream, -1 on failure.
- (NSInteger)read:(uint8_t*)buffer maxLength:(NSUInteger)len;
@end

@interface NSURLRequest : NSObject <NSCopying>
+ (instancetype)requestWithURL:(NSURL*)URL;
@property (nullable, readonly, copy) NSURL* URL;
@property (nullable, readonly, copy) NSString* HTTPMethod;
@property (nullable, readonly, copy) NSDictionary<NSString*, NSString*>* allHTTPHeaderFields;
@property (nullable, readonly, copy) NSData* HTTPBody;
@property (nullable, readonly, retain) NSInputStream* HTTPBodyStream;
@end

@interface NSURLResponse : NSObject <NSCopying>
@property (nullable, readonly, copy) NSURL* URL;
@end

@interface NSHTTPURLResponse : NSURLResponse
- (nullable instancetype)initWithURL:(NSURL*)url
                          statusCode:(NSInteger)statusCode
                         HTTPVersion:(nullable NSString*)HTTPVersion
                        headerFields:(nullable NSDictionary<NSString*, NSString*>*)headerFields;
@property (readonly) NSInteger statusCode;
@end

NS_ASSUME_NONNULL_END
