#pragma once
// A password as the user meant it: the same word typed on another keyboard
// or input method may arrive decomposed (e + combining acute) or
// precomposed (é). Unicode NFC (RFC 8265's rule for passwords) makes both
// the same text.
#include <string>
#include <string_view>

namespace pixora::format {

// `text` in NFC by the system's normaliser. Where the system has none (before
// Windows Vista without its redistributable), or for text that is no valid
// UTF-16, the text comes back as it is. Every buffer used on the way is
// wiped: the text is a password.
std::wstring NfcText(std::wstring_view text);

}  // namespace pixora::format
