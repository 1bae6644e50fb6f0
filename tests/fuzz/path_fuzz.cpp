// libFuzzer target: the path commands, run as the page calls them (a JSON body
// with "path", "paths", "ext" and "directory"), and the path operations on the
// raw text.
//
// Input: the command name on the first line (one of the path module's; any
// other text picks one by its length), then the JSON body. Properties: every
// answer is one JSON value in valid UTF-8; normalising is idempotent, except
// that a result ending in a "\" name (its invalid UTF-8 followers dropped)
// gains, once, the trailing "/" of a path that ends in "\"; a path joined onto
// a base directory with push_contained stays inside it.
#include <cstdint>
#include <map>

#include "commands/modules.h"
#include "commands/path_ops.h"
#include "fuzz_support.h"

using namespace lomira;
namespace path_ops = commands::path_ops;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bridge::CommandModule module = commands::make_path_module(fuzz::shell());
  std::string_view rest;
  const std::string_view line = fuzz::first_line(fuzz::text_of(data, size), &rest);

  auto command = module.commands.find(std::string(line));
  if (command == module.commands.end()) {
    command = module.commands.begin();
    std::advance(command, static_cast<long>(line.size() % module.commands.size()));
  }
  if (auto body = fuzz::read_json(rest)) fuzz::run_handler(command->second, command->first, std::move(*body));

  // The operations themselves, on text that need not be UTF-8.
  const std::string normal = path_ops::normalize(rest);
  const std::string again = path_ops::normalize(normal);
  const bool backslash_end = !normal.empty() && normal.back() == '\\';
  if (again != (backslash_end ? normal + "/" : normal)) fuzz::fail("normalize is not idempotent", rest);
  (void)path_ops::join({std::string(line), std::string(rest)});
  (void)path_ops::resolve("/cwd", {std::string(line), std::string(rest)});
  (void)path_ops::dirname(rest);
  (void)path_ops::extname(rest);
  (void)path_ops::basename(rest, line);
  (void)path_ops::is_absolute(rest);
  (void)path_ops::push("/base", rest);
  if (!path_ops::has_parent_component(rest)) {
    const std::string contained = path_ops::push_contained("/base/dir", rest);
    if (!contained.starts_with("/base/dir")) fuzz::fail("push_contained left its base", contained);
  }
  (void)path_ops::lossy_utf8(rest);
  return 0;
}
