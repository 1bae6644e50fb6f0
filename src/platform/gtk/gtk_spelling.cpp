#include "platform/gtk/gtk_spelling.h"

#include <enchant.h>

#include <mutex>
#include <optional>
#include <thread>

#include "desktop/spelling.h"

namespace lomira::platform::gtk {

// What the listing thread hands back. `owner` is read and cleared only on the
// main thread; `languages` is written by the listing thread and read by the
// main thread, under `mutex` (the main loop's own locking is not one that the
// thread sanitizer sees).
struct SpellChecking::Shared {
  SpellChecking* owner = nullptr;
  std::vector<std::string> locale_names;
  std::mutex mutex;
  std::optional<std::vector<std::string>> languages;
};

namespace {

std::vector<std::string> installed_dictionaries() {
  std::vector<std::string> out;
  EnchantBroker* broker = enchant_broker_init();
  if (!broker) return out;
  enchant_broker_list_dicts(
      broker,
      [](const char* lang_tag, const char*, const char*, const char*, void* data) {
        if (lang_tag) static_cast<std::vector<std::string>*>(data)->emplace_back(lang_tag);
      },
      &out);
  enchant_broker_free(broker);
  return out;
}

}  // namespace

SpellChecking::~SpellChecking() {
  if (shared_) shared_->owner = nullptr;
}

void SpellChecking::start() {
  if (started_) return;
  started_ = true;
  shared_ = std::make_shared<Shared>();
  shared_->owner = this;
  // LANGUAGE, LC_ALL, LC_MESSAGES and LANG, most preferred first.
  for (const gchar* const* name = g_get_language_names(); *name; ++name) shared_->locale_names.emplace_back(*name);
  // The main thread makes what the idle callback is handed, so that the
  // listing thread only posts it.
  auto* held = new std::shared_ptr<Shared>(shared_);
  std::thread([shared = shared_, held] {
    std::vector<std::string> languages = desktop::spelling_languages(shared->locale_names, installed_dictionaries());
    {
      std::lock_guard lock(shared->mutex);
      shared->languages = std::move(languages);
    }
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer data) -> gboolean {
          Shared& done = **static_cast<std::shared_ptr<Shared>*>(data);
          if (SpellChecking* owner = done.owner) {
            std::lock_guard lock(done.mutex);
            owner->languages_ = std::move(done.languages);
          }
          if (SpellChecking* owner = done.owner) owner->apply();
          return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::shared_ptr<Shared>*>(data); });
  }).detach();
}

void SpellChecking::watch(WebKitWebView* view) {
  if (started_) return;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer self) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     g_signal_handlers_disconnect_by_data(v, self);
                     static_cast<SpellChecking*>(self)->start();
                   }),
                   this);
}

void SpellChecking::apply() {
  if (applied_ || !context_ || !languages_) return;
  applied_ = true;
  if (languages_->empty()) return;  // no dictionary: no checking, and no error
  std::vector<const gchar*> tags;
  for (const std::string& tag : *languages_) tags.push_back(tag.c_str());
  tags.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context_, tags.data());
  webkit_web_context_set_spell_checking_enabled(context_, TRUE);
}

}  // namespace lomira::platform::gtk
