#pragma once
// Spell checking in the web view: on, in the desktop's languages that have a
// dictionary (the engine checks through enchant).
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lomira::platform::gtk {

class SpellChecking {
 public:
  SpellChecking() = default;
  SpellChecking(const SpellChecking&) = delete;
  SpellChecking& operator=(const SpellChecking&) = delete;
  ~SpellChecking();

  // The context the languages go to.
  void use_context(WebKitWebContext* context) { context_ = context; }
  // Nothing of this is on the way to the first page: once a web view has
  // loaded its first page, the dictionaries are listed on a thread of its
  // own, and the languages are set when the main loop is otherwise idle (the
  // engine loads the dictionaries then, some tens of milliseconds on the main
  // thread). A web view's loads report here until then.
  void watch(WebKitWebView* view);

  struct Shared;

 private:
  void start();
  void apply();
  friend struct Shared;
  std::shared_ptr<Shared> shared_;
  std::optional<std::vector<std::string>> languages_;
  WebKitWebContext* context_ = nullptr;
  bool started_ = false;
  bool applied_ = false;
};

}  // namespace lomira::platform::gtk
