/*
 * Turns a start address and a set of fixed values into the AppContext the shell runs from. The
 * configuration record is filled first, because the package record and the bridge pattern are then
 * copied out of it. Address text goes through parse_address and the version through SemVer, and a
 * failure in either throws, so a caller never receives a half-filled context.
 */
#include "config/compiled_config.h"

#include <stdexcept>

#include "access/authority.h"
#include "config/default_icon.h"

namespace lomira::config {
namespace {

url::Url parse_address(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed) throw std::runtime_error("invalid URL in the compiled-in configuration: " + std::string(text));
  return *parsed;
}

}  // namespace

WindowRecord main_window_record(const url::Url& start_address) {
  WindowRecord record;
  record.label = "main";
  record.url.kind = PageAddress::Kind::External;
  record.url.url = start_address;
  record.title = "lomira.ai";
  record.width = 1280;
  record.height = 800;
  return record;
}

std::string bridge_pattern_name(const BridgePattern& pattern) {
  return std::holds_alternative<std::monostate>(pattern) ? "brownfield" : "isolation";
}

url::Url app_base_url(const ConfigRecord& config) {
  // An unset source, a directory and a file list all fall through to the shell address; the outer
  // test keeps the optional from being dereferenced while empty.
  if (config.build.frontend_source)
    if (auto* u = std::get_if<url::Url>(&*config.build.frontend_source)) return *u;
  return *url::parse("shell://localhost");
}

AppContext build_app_context(std::string_view start_address) {
  AppContext ctx;
  ConfigRecord& c = ctx.config;
  // Identity.
  c.app_name = "lomira-ai";
  c.version = "0.1.0";
  c.identifier = "org.lomira.ai.desktop";
  // The one window.
  c.app.windows.push_back(main_window_record(parse_address(start_address)));
  // Build section: the same address twice more.
  c.build.development_url = parse_address(start_address);
  // Wrapping the address as a URL selects the alternative app_base_url looks for, so the start
  // address becomes the base address.
  c.build.frontend_source = FrontendSource{parse_address(start_address)};
  // Bundle section.
  c.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                    "icons/icon.ico"};
  // Assets: none. Package record.
  ctx.package.name = *c.app_name;
  // Dereferences the version optional, so it must stay below the assignment that sets it.
  auto version = SemVer::parse(*c.version);
  if (!version) throw std::runtime_error("invalid version in the compiled-in configuration: " + *c.version);
  ctx.package.version = *version;
  ctx.package.authors = "you";
  ctx.package.description = "A lomira shell application";
  ctx.package.package_name = "app";
  // Access data.
  ctx.authority = std::make_shared<const access::AccessAuthority>(access::build_access_authority());
  ctx.default_window_icon = default_window_icon();
  ctx.pattern = c.app.security.pattern;
  return ctx;
}

}  // namespace lomira::config
