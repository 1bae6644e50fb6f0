// Waits up to 60 seconds for an on-screen window of the process named on the
// command line, at least 1280 by 800 points; exits 0 when one shows, 1 if none
// does. Owner names and bounds need no screen-recording permission.
import CoreGraphics
import Foundation

let owner = CommandLine.arguments.count > 1 ? CommandLine.arguments[1] : "lomira-ai"
let deadline = Date().addingTimeInterval(60)
while Date() < deadline {
  let windows = CGWindowListCopyWindowInfo([.optionOnScreenOnly], kCGNullWindowID) as? [[String: Any]] ?? []
  for window in windows where window[kCGWindowOwnerName as String] as? String == owner {
    let bounds = window[kCGWindowBounds as String] as? [String: Any] ?? [:]
    let width = bounds["Width"] as? Double ?? 0
    let height = bounds["Height"] as? Double ?? 0
    if width >= 1280 && height >= 800 {
      print("\(owner): a window of \(Int(width))x\(Int(height)) points")
      exit(0)
    }
  }
  Thread.sleep(forTimeInterval: 0.5)
}
print("\(owner): no window of at least 1280x800 points within 60 seconds")
exit(1)
