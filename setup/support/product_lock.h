#pragma once
// ProductLock: held by setup.exe and uninstall.exe for as long as they may
// change the machine for a product, so that a second installation or
// removal of the same product, started meanwhile, finds it taken and
// changes nothing. The lock is a named mutex; it goes with its owner, and
// with the process when that ends in any way.

#include <string_view>

#include "support/win_handles.h"

// The Windows Installer code for "another installation is already in
// progress", which both programs end with when they find the lock taken.
constexpr int kExitAnotherInstallationRuns = 1618;

class ProductLock {
public:
  ProductLock() = default;
  ProductLock(ProductLock&&) noexcept = default;
  ProductLock& operator=(ProductLock&&) noexcept = default;

  // Takes the lock of `productName`. TakenElsewhere is true when another
  // process holds it (also one of another user, whose lock this process may
  // not even open). When the system cannot make the lock at all, neither
  // is true and the caller goes on unguarded rather than stopping the user.
  static ProductLock Take(std::string_view productName);

  bool Held() const { return handle_.IsValid(); }
  bool TakenElsewhere() const { return takenElsewhere_; }
  // Lets go of the lock early, e.g. before starting another program that
  // takes it.
  void Release() { handle_.Reset(); }

private:
  UniqueHandle handle_;
  bool takenElsewhere_ = false;
};
