#pragma once
// The password of a sealed area is the text the user typed, as UTF-8: any
// script works, and the same text gives the same bytes on every system
// whatever its code page.
#include <optional>
#include <string_view>

#include "secret_bytes.h"

namespace pixora::format {

// UTF-8 of UTF-16 text. Empty when the text holds a surrogate without its
// partner: such a text is no sequence of characters, and two different
// broken texts must not turn into the same password.
std::optional<SecretBytes> PasswordUtf8(std::u16string_view text);

}  // namespace pixora::format
