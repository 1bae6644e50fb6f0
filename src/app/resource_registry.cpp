/*
 * Keeps shared objects in a mutex-guarded map under random 32-bit ids. Whatever leaves the map is
 * first moved into a local under the lock and closed only after the lock is released, so a close()
 * that calls back into the registry cannot deadlock on mutex_.
 */
#include "app/resource_registry.h"

#include <vector>

#include "base/random.h"

namespace lomira {

std::uint32_t ResourceRegistry::add(std::shared_ptr<Resource> object) {
  std::lock_guard lock(mutex_);
  std::uint32_t rid;
  // The draw runs under the lock, so no other thread can take the id between check and insertion.
  // Zero is a possible id.
  do {
    rid = random_u32();
  } while (table_.count(rid));
  table_.emplace(rid, std::move(object));
  return rid;
}

bool ResourceRegistry::close(std::uint32_t rid) {
  std::shared_ptr<Resource> object;
  {
    std::lock_guard lock(mutex_);
    auto it = table_.find(rid);
    if (it == table_.end()) return false;
    object = std::move(it->second);
    table_.erase(it);
  }
  object->close();  // outside the lock: closing may take other locks
  return true;
}

void ResourceRegistry::clear() {
  std::map<std::uint32_t, std::shared_ptr<Resource>> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(table_);
  }
  for (auto& [rid, object] : taken) object->close();
}

std::size_t ResourceRegistry::size() const {
  std::lock_guard lock(mutex_);
  return table_.size();
}

std::string invalid_resource_id_message(std::uint32_t rid) {
  return "The resource id " + std::to_string(rid) + " is invalid.";
}

}  // namespace lomira
