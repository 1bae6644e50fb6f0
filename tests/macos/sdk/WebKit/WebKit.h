// Our own declarations, for checking the macOS backend's Objective-C++ on Linux
// with clang; never linked into anything (link_check.py only reads the names
// in the objects compiled against them). Written from Apple's
// WebKit reference (developer.apple.com/documentation/webkit), holding only
// what the backend uses, with the documented selectors, types, nullability and
// availability. On a Mac the real SDK is used instead.
#pragma once

#include <AppKit/AppKit.h>

NS_ASSUME_NONNULL_BEGIN

@class WKWebView, WKWebViewConfiguration, WKFrameInfo;

// ---- data stores and preferences ------------------------------------------------------------

@interface WKWebsiteDataStore : NSObject
+ (WKWebsiteDataStore*)defaultDataStore;
+ (WKWebsiteDataStore*)nonPersistentDataStore;
// Raises an exception for an identifier it does not take.
+ (WKWebsiteDataStore*)dataStoreForIdentifier:(NSUUID*)identifier API_AVAILABLE(macos(14.0));
@property (readonly, getter=isPersistent) BOOL persistent;
@end

typedef NS_ENUM(NSInteger, WKInactiveSchedulingPolicy){
    WKInactiveSchedulingPolicySuspend,
    WKInactiveSchedulingPolicyThrottle,
    WKInactiveSchedulingPolicyNone,
} API_AVAILABLE(macos(14.0));

@interface WKPreferences : NSObject
@property (nonatomic) BOOL tabFocusesLinks API_AVAILABLE(macos(10.12.4));
@property (nonatomic) WKInactiveSchedulingPolicy inactiveSchedulingPolicy API_AVAILABLE(macos(14.0));
@end

@interface WKWebpagePreferences : NSObject
@property (nonatomic) BOOL allowsContentJavaScript API_AVAILABLE(macos(11.0));
@end

// ---- content: scripts, worlds, messages ------------------------------------------------------------

@interface WKContentWorld : NSObject
@property (class, nonatomic, readonly) WKContentWorld* pageWorld API_AVAILABLE(macos(11.0));
// A world of its own for scripts of the application: the page's scripts see
// none of its variables and cannot change the built-ins it uses.
+ (WKContentWorld*)worldWithName:(NSString*)name API_AVAILABLE(macos(11.0));
@end

typedef NS_ENUM(NSInteger, WKUserScriptInjectionTime){
    WKUserScriptInjectionTimeAtDocumentStart,
    WKUserScriptInjectionTimeAtDocumentEnd,
};

@interface WKUserScript : NSObject <NSCopying>
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly;
- (instancetype)initWithSource:(NSString*)source
                 injectionTime:(WKUserScriptInjectionTime)injectionTime
              forMainFrameOnly:(BOOL)forMainFrameOnly
                inContentWorld:(WKContentWorld*)contentWorld API_AVAILABLE(macos(11.0));
@end

@interface WKSecurityOrigin : NSObject
@property (nonatomic, readonly, copy) NSString* protocol;
@property (nonatomic, readonly, copy) NSString* host;
@property (nonatomic, readonly) NSInteger port;
@end

@interface WKFrameInfo : NSObject <NSCopying>
@property (nonatomic, readonly, getter=isMainFrame) BOOL mainFrame;
@property (nonatomic, readonly, copy) NSURLRequest* request;
@property (nonatomic, readonly) WKSecurityOrigin* securityOrigin;
@end

@interface WKScriptMessage : NSObject
@property (nonatomic, readonly, copy) id body;
@property (nullable, nonatomic, readonly, weak) WKWebView* webView;
@property (nonatomic, readonly, copy) WKFrameInfo* frameInfo;
@property (nonatomic, readonly, copy) NSString* name;
@end

@class WKUserContentController;

@protocol WKScriptMessageHandlerWithReply <NSObject>
// `replyHandler` is called once: with a value for the page's promise, or with
// an error message that rejects it.
- (void)userContentController:(WKUserContentController*)userContentController
      didReceiveScriptMessage:(WKScriptMessage*)message
                 replyHandler:(void (^)(id _Nullable reply, NSString* _Nullable errorMessage))replyHandler
    API_AVAILABLE(macos(11.0));
@end

@interface WKUserContentController : NSObject
- (void)addUserScript:(WKUserScript*)userScript;
- (void)addScriptMessageHandlerWithReply:(id<WKScriptMessageHandlerWithReply>)scriptMessageHandlerWithReply
                            contentWorld:(WKContentWorld*)contentWorld
                                    name:(NSString*)name API_AVAILABLE(macos(11.0));
- (void)removeScriptMessageHandlerForName:(NSString*)name
                             contentWorld:(WKContentWorld*)contentWorld API_AVAILABLE(macos(11.0));
@end

// ---- custom URL schemes -------------------------------------------------------------------------

@protocol WKURLSchemeTask <NSObject>
@property (nonatomic, readonly, copy) NSURLRequest* request;
// Each raises an exception once the task is finished or stopped.
- (void)didReceiveResponse:(NSURLResponse*)response;
- (void)didReceiveData:(NSData*)data;
- (void)didFinish;
- (void)didFailWithError:(NSError*)error;
@end

@protocol WKURLSchemeHandler <NSObject>
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
@end

// ---- the configuration ----------------------------------------------------------------------------

@interface WKWebViewConfiguration : NSObject <NSCopying>
@property (nonatomic, strong) WKWebsiteDataStore* websiteDataStore;
@property (nonatomic, strong) WKUserContentController* userContentController;
@property (nonatomic, strong) WKPreferences* preferences;
@property (null_resettable, nonatomic, copy) WKWebpagePreferences* defaultWebpagePreferences
    API_AVAILABLE(macos(10.15));
- (void)setURLSchemeHandler:(nullable id<WKURLSchemeHandler>)urlSchemeHandler
               forURLScheme:(NSString*)urlScheme API_AVAILABLE(macos(10.13));
@end

// ---- navigation -------------------------------------------------------------------------------------

@interface WKNavigation : NSObject
@end

typedef NS_ENUM(NSInteger, WKNavigationActionPolicy){
    WKNavigationActionPolicyCancel,
    WKNavigationActionPolicyAllow,
    WKNavigationActionPolicyDownload API_AVAILABLE(macos(11.3)),
};

typedef NS_ENUM(NSInteger, WKNavigationResponsePolicy){
    WKNavigationResponsePolicyCancel,
    WKNavigationResponsePolicyAllow,
    WKNavigationResponsePolicyDownload API_AVAILABLE(macos(11.3)),
};

@interface WKNavigationAction : NSObject
@property (nullable, nonatomic, readonly, copy) WKFrameInfo* targetFrame;
@property (nonatomic, readonly, copy) NSURLRequest* request;
@property (nonatomic, readonly) BOOL shouldPerformDownload API_AVAILABLE(macos(11.3));
@end

@interface WKNavigationResponse : NSObject
@property (nonatomic, readonly, getter=isForMainFrame) BOOL forMainFrame;
@property (nonatomic, readonly, copy) NSURLResponse* response;
@property (nonatomic, readonly) BOOL canShowMIMEType;
@end

@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler;
// The main frame began to receive the new document's content.
- (void)webView:(WKWebView*)webView didCommitNavigation:(null_unspecified WKNavigation*)navigation;
// The navigation failed before its document committed (the server was not
// reached, the response refused, ...).
- (void)webView:(WKWebView*)webView
    didFailProvisionalNavigation:(null_unspecified WKNavigation*)navigation
                       withError:(NSError*)error;
// The navigation failed after its document committed.
- (void)webView:(WKWebView*)webView
    didFailNavigation:(null_unspecified WKNavigation*)navigation
            withError:(NSError*)error;
// The web view's web content process ended (a crash, the system reclaiming
// its memory, ...); the view keeps its URL.
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView API_AVAILABLE(macos(10.11));
@end

// ---- the user interface -------------------------------------------------------------------------------

@interface WKWindowFeatures : NSObject
@end

@interface WKOpenPanelParameters : NSObject
@property (nonatomic, readonly) BOOL allowsMultipleSelection;
@property (nonatomic, readonly) BOOL allowsDirectories API_AVAILABLE(macos(10.13.4));
@end

typedef NS_ENUM(NSInteger, WKMediaCaptureType){
    WKMediaCaptureTypeCamera,
    WKMediaCaptureTypeMicrophone,
    WKMediaCaptureTypeCameraAndMicrophone,
} API_AVAILABLE(macos(12.0));

typedef NS_ENUM(NSInteger, WKPermissionDecision){
    WKPermissionDecisionPrompt,
    WKPermissionDecisionGrant,
    WKPermissionDecisionDeny,
} API_AVAILABLE(macos(12.0));

@protocol WKUIDelegate <NSObject>
@optional
- (nullable WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures;
- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* _Nullable URLs))completionHandler
    API_AVAILABLE(macos(10.12));
- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler
    API_AVAILABLE(macos(12.0));
@end

// ---- the web view -------------------------------------------------------------------------------------

@interface WKWebView : NSView
- (instancetype)initWithFrame:(CGRect)frame
                configuration:(WKWebViewConfiguration*)configuration NS_DESIGNATED_INITIALIZER;
@property (nonatomic, readonly, copy) WKWebViewConfiguration* configuration;
@property (nullable, nonatomic, weak) id<WKNavigationDelegate> navigationDelegate;
@property (nullable, nonatomic, weak) id<WKUIDelegate> UIDelegate;
@property (nonatomic) BOOL allowsLinkPreview;
@property (nullable, nonatomic, copy) NSString* customUserAgent;
@property (null_resettable, nonatomic, copy) NSColor* underPageBackgroundColor API_AVAILABLE(macos(12.0));
@property (nullable, nonatomic, readonly, copy) NSURL* URL;
- (nullable WKNavigation*)loadRequest:(NSURLRequest*)request;
// Shows `string` as a document whose address is `baseURL`.
- (nullable WKNavigation*)loadHTMLString:(NSString*)string baseURL:(nullable NSURL*)baseURL;
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:(void (^_Nullable)(_Nullable id result, NSError* _Nullable error))completionHandler;
@end

NS_ASSUME_NONNULL_END
