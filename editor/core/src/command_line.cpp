#include "pixora/command_line.h"

namespace pixora {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring_view trimmed(std::wstring_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::wstring pictureArgument(std::wstring_view arguments) {
    std::wstring_view text = trimmed(arguments);
    if (text.empty() || text.front() != L'"') return std::wstring(text);
    // A path cannot hold a quote, so the first one after the opening quote
    // closes it; an unclosed quote runs to the end.
    text.remove_prefix(1);
    const std::size_t close = text.find(L'"');
    return std::wstring(trimmed(text.substr(0, close)));
}

}  // namespace pixora
