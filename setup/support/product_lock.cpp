#include "support/product_lock.h"

#include <string>

#include "support/product_lock_rules.h"

namespace {

enum class Outcome { Taken, TakenElsewhere, Unavailable };

Outcome TryName(const std::string& name, UniqueHandle& handle) {
  handle.Reset(::CreateMutexA(nullptr, FALSE, name.c_str()));
  const DWORD error = ::GetLastError();
  if (handle.IsValid()) {
    if (error != ERROR_ALREADY_EXISTS) return Outcome::Taken;
    handle.Reset();
    return Outcome::TakenElsewhere;
  }
  // A lock made by a process of another user or of higher rights exists
  // but may not be opened here.
  return error == ERROR_ACCESS_DENIED ? Outcome::TakenElsewhere : Outcome::Unavailable;
}

}  // namespace

ProductLock ProductLock::Take(std::string_view productName) {
  ProductLock lock;
  Outcome outcome = TryName(ProductLockName(productName), lock.handle_);
  // Systems without session namespaces refuse the prefix.
  if (outcome == Outcome::Unavailable) outcome = TryName(ProductLockNameWithoutNamespace(productName), lock.handle_);
  lock.takenElsewhere_ = outcome == Outcome::TakenElsewhere;
  return lock;
}
