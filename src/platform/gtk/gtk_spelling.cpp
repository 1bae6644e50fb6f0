#include "platform/gtk/gtk_spelling.h"

#include <enchant.h>

#include <thread>

#include "desktop/spelling.h"

namespace lomira::platform::gtk {

// What the listing thread hands back; `owner` is read and cleared only on the
// main thread.
struct SpellChecking::Shared {
  SpellChecking* owner = nullptr;
  std::vector<std::string> locale_names;
  std::vector<std::string> languages;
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
  std::thread([shared = shared_] {
    shared->languages = desktop::spelling_languages(shared->locale_names, installed_dictionaries());
    g_idle_add_full(
        G_PRIORITY_LOW,
        [](gpointer data) -> gboolean {
          auto& held = *static_cast<std::shared_ptr<Shared>*>(data);
          if (SpellChecking* owner = held->owner) {
            owner->languages_ = std::move(held->languages);
            owner->apply();
          }
          return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<Shared>(shared), [](gpointer data) { delete static_cast<std::shared_ptr<Shared>*>(data); });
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
