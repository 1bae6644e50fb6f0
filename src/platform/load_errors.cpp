#include "platform/load_errors.h"

namespace lomira::platform::load_errors {

bool is_web_address(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

bool is_server_error(int http_status) { return http_status >= 500 && http_status <= 599; }

std::optional<LoadErrorCause> url_loading_error_cause(long code) {
  // The codes of Foundation's URL loading system (NSURLError...).
  switch (code) {
    case -999:   // Cancelled: by the user, the page or a newer load
    case -1000:  // BadURL
    case -1002:  // UnsupportedURL: a scheme the view does not load
    case -1100:  // FileDoesNotExist
    case -1101:  // FileIsDirectory
    case -1102:  // NoPermissionsToReadFile
      return std::nullopt;
    case -1003:  // CannotFindHost
    case -1006:  // DNSLookupFailed
      return LoadErrorCause::NameNotResolved;
    case -1004:  // CannotConnectToHost
      return LoadErrorCause::ConnectionRefused;
    case -1005:  // NetworkConnectionLost
      return LoadErrorCause::ConnectionReset;
    case -1001:  // TimedOut
      return LoadErrorCause::TimedOut;
    case -1009:  // NotConnectedToInternet
    case -1018:  // InternationalRoamingOff
    case -1019:  // CallIsActive
    case -1020:  // DataNotAllowed
      return LoadErrorCause::NetworkUnreachable;
    case -1200:  // SecureConnectionFailed
    case -1201:  // ServerCertificateHasBadDate
    case -1202:  // ServerCertificateUntrusted
    case -1203:  // ServerCertificateHasUnknownRoot
    case -1204:  // ServerCertificateNotYetValid
    case -1205:  // ClientCertificateRejected
    case -1206:  // ClientCertificateRequired
      return LoadErrorCause::Tls;
    default:  // bad answers, redirects, proxies, ...: failures to reach the server
      return LoadErrorCause::Other;
  }
}

}  // namespace lomira::platform::load_errors
