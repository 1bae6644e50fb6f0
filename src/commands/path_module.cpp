// The path module: path computations for the page, and the base directories it
// may name by number. Pure text operations live in path_ops; the directory
// tables of each platform in path_directories.
#include <filesystem>
#include <system_error>

#include "bridge/args.h"
#include "commands/modules.h"
#include "commands/path_directories.h"
#include "commands/path_ops.h"
#include "app/app_state.h"

namespace lomira::commands {

using nlohmann::json;

namespace {

constexpr const char* kTraversal = "cannot traverse directory, rewrite the path without the use of `../`";
constexpr const char* kUnknownPath = "unknown path";

// Unwraps a path_ops result: a Failure becomes a CommandError carrying its message as a JSON
// string, and otherwise the value is moved out. The failure test must come first, since std::get
// would throw a different exception.
template <class T>
T value_or_fail(path_ops::Result<T> result) {
  if (auto* failure = std::get_if<path_ops::Failure>(&result)) throw bridge::CommandError(json(failure->message));
  return std::get<T>(std::move(result));
}

// Reads a required array of strings. An empty array gives an empty list, and one element of
// another type fails the whole argument.
std::vector<std::string> string_list(const bridge::Args& args, std::string_view key) {
  const bridge::PageJson& v = args.required(key);
  if (!v.is_array()) args.fail(key, bridge::invalid_type_message(v, "a sequence"));
  std::vector<std::string> out;
  for (const auto& element : v) {
    if (!element.is_string()) args.fail(key, bridge::invalid_type_message(element, "a string"));
    out.push_back(element.get<std::string>());
  }
  return out;
}

// The directory number, 1 to 23.
int directory_kind(const bridge::Args& args) {
  const bridge::PageJson& v = args.required("directory");
  if (!v.is_number_integer()) args.fail("directory", bridge::invalid_type_message(v, "u16"));
  // A number too large for a signed integer is out of range all the same.
  std::int64_t n = v.is_number_unsigned() && v.get<std::uint64_t>() > 0x7FFFFFFFu ? -1 : v.get<std::int64_t>();
  bool in_range = n >= directories::kFirstKind && n <= directories::kLastKind;
  if (!in_range) {
    std::string message = "invalid value: " + v.dump() + ", expected one of: ";
    for (int k = directories::kFirstKind; k <= directories::kLastKind; ++k) {
      if (k > directories::kFirstKind) message += ", ";
      message += std::to_string(k);
    }
    args.fail("directory", message);
  }
  return static_cast<int>(n);
}

void resolve_directory(bridge::Invocation& inv) {
  bridge::Args args(inv);
  int kind = directory_kind(args);
  auto path = args.optional_string("path");
  // Tested before any directory is looked up, so a path with a parent component fails the same way
  // for every kind.
  if (path && path_ops::has_parent_component(*path)) args.fail("path", kTraversal);

  AppState& app = *inv.app;
  const std::string& os = app.platform().data().os_name;
  auto env = directories::current_environment(app.config().identifier);
  const bool resource = kind == static_cast<int>(directories::DirectoryKind::Resource);
  // Finding the resource folder takes file system lookups, so it is done for kind 11 alone. If the
  // executable or its folder cannot be found, resource_dir stays unset and the page gets the
  // unknown path error below.
  if (resource) {
    if (auto exe = directories::executable_path())
      env.resource_dir = directories::resource_folder(os, *exe, app.context().package.name);
  }
  auto base = directories::base_directory(directories::directory_table(os), kind, env);
  if (!base) throw bridge::CommandError(json(kUnknownPath));
  // Without a path argument the answer is the base directory itself.
  if (!path) return inv.resolver.resolve(*base);
  // Paths under the resource folder are joined with push_contained, those under the other bases
  // with plain push.
  inv.resolver.resolve(resource ? path_ops::push_contained(*base, *path) : path_ops::push(*base, *path));
}

// The working directory is read on each call and handed to path_ops::resolve with the page's
// paths, so the result can change when the process changes directory.
void resolve(bridge::Invocation& inv) {
  auto paths = string_list(bridge::Args(inv), "paths");
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  // The error_code overload lets a failure, such as a deleted working directory, reach the page as
  // a command error with the system's message.
  if (ec) throw bridge::CommandError(json("failed to read current dir: " + ec.message()));
  inv.resolver.resolve(path_ops::resolve(cwd.string(), paths));
}

void normalize(bridge::Invocation& inv) {
  inv.resolver.resolve(path_ops::normalize(bridge::Args(inv).string("path")));
}

void join(bridge::Invocation& inv) { inv.resolver.resolve(path_ops::join(string_list(bridge::Args(inv), "paths"))); }

void dirname(bridge::Invocation& inv) {
  inv.resolver.resolve(value_or_fail(path_ops::dirname(bridge::Args(inv).string("path"))));
}

void extname(bridge::Invocation& inv) {
  inv.resolver.resolve(value_or_fail(path_ops::extname(bridge::Args(inv).string("path"))));
}

void basename(bridge::Invocation& inv) {
  bridge::Args args(inv);
  std::string path = args.string("path");
  auto ext = args.optional_string("ext");
  // ext_view borrows the text of ext, which therefore has to stay alive until basename returns. An
  // absent ext is passed on as nullopt, distinct from an empty one.
  std::optional<std::string_view> ext_view;
  if (ext) ext_view = *ext;
  inv.resolver.resolve(value_or_fail(path_ops::basename(path, ext_view)));
}

void is_absolute(bridge::Invocation& inv) {
  inv.resolver.resolve(path_ops::is_absolute(bridge::Args(inv).string("path")));
}

}  // namespace

// The application state is not needed to build the table: the handlers are free functions, and
// resolve_directory takes the state from its invocation.
bridge::CommandModule make_path_module(AppState&) {
  bridge::CommandModule module;
  module.name = "path";
  module.commands = {
      {"resolve_directory", resolve_directory},
      {"resolve", resolve},
      {"normalize", normalize},
      {"join", join},
      {"dirname", dirname},
      {"extname", extname},
      {"basename", basename},
      {"is_absolute", is_absolute},
  };
  return module;
}

}  // namespace lomira::commands
