#pragma once
// The picture named on Pixora's command line, as "Open with", a drop on the
// program's icon or a shortcut and a typed `pixora.exe photo.jpg` hand it.
#include <string>
#include <string_view>

namespace pixora {

// The path in the command line's arguments (the text after the program's
// name): a quoted first argument without its quotes, or else the whole
// text, as the shell passes a path with blanks unquoted from some places.
// Blanks and tabs around it are dropped; empty when there is none.
std::wstring pictureArgument(std::wstring_view arguments);

}  // namespace pixora
