#pragma once
// ResourceRegistry: native objects held for the page, named by resource id.
// One per web view, one per window, one for the application. Thread-safe: each
// registry has its own mutex, held only for a lookup, insertion or removal.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace lomira {

// Any object a registry can hold. close() runs when the registry lets go of its
// reference; the object lives on while others still hold it.
class Resource {
 public:
  virtual ~Resource() = default;
  virtual void close() {}
};

class ResourceRegistry {
 public:
  // Adds `object` under a fresh id drawn from the OS entropy source (drawn again
  // until unused) and returns the id.
  std::uint32_t add(std::shared_ptr<Resource> object);

  // The object under `rid` if it is a T; nullptr otherwise.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    auto it = table_.find(rid);
    if (it == table_.end()) return nullptr;
    return std::dynamic_pointer_cast<T>(it->second);
  }

  // Removes `rid` and closes the object; false when there is no such id.
  bool close(std::uint32_t rid);
  // Removes and closes every object.
  void clear();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::shared_ptr<Resource>> table_;
};

// "The resource id <rid> is invalid."
std::string invalid_resource_id_message(std::uint32_t rid);

}  // namespace lomira
