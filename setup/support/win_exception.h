#pragma once
// WinException: a failed system step that ends the installer's run. It keeps
// the step's fixed English name and the system error code of the moment it
// was made, so it must be constructed right after the failing call.

#include <cstdint>

class WinException {
public:
  // `message` is a static text; it is not copied.
  explicit WinException(const char* message);

  std::uint32_t Error() const { return error_; }
  const char* Message() const { return message_; }

private:
  std::uint32_t error_;
  const char* message_;
};
