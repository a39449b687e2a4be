/*
 * Takes the product's named mutex, first under its session-namespaced name and, when the system
 * refuses that name, under the plain one.
 */
#include "support/product_lock.h"

#include "support/admin_mutex.h"
#include "support/product_lock_rules.h"

ProductLock ProductLock::Take(std::string_view productName) {
  ProductLock lock;
  AdminMutexOutcome outcome = TakeAdminMutex(ProductLockName(productName), lock.handle_);
  // Systems without session namespaces refuse the prefix.
  if (outcome == AdminMutexOutcome::Unavailable)
    outcome = TakeAdminMutex(ProductLockNameWithoutNamespace(productName), lock.handle_);
  // Only TakenElsewhere sets the flag; whether a handle was obtained is shown by Held.
  lock.takenElsewhere_ = outcome == AdminMutexOutcome::TakenElsewhere;
  return lock;
}
