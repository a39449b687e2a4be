#pragma once
// The dialogs' small rules that need no system: where a dialog is centred,
// and whether a licence or readme file is streamed as rich text.

#include <string>
#include <string_view>

struct DialogRect {
  long left, top, right, bottom;
};
struct DialogPoint {
  long x, y;
};

// The top-left corner that centres a window of width x height on the
// desktop rectangle; odd remainders are truncated toward zero, so a window
// larger than the desktop is centred too.
DialogPoint CentredPosition(const DialogRect& desktop, long width, long height);

// Formats of EM_STREAMIN.
constexpr int kStreamText = 1;  // SF_TEXT
constexpr int kStreamRtf = 2;   // SF_RTF

// Rich text when the path is at least five characters long and ends in
// ".rtf" exactly (case-sensitive); plain text otherwise.
int StreamFormatFor(std::string_view path);

// A control text's access key: the character after a single "&", in upper
// case for ASCII letters; 0 when the text has none ("&&" is a plain "&").
char AccessKeyOf(std::string_view text);

// The text without access keys: a single "&" goes, "&&" becomes "&", and an
// access key written in brackets after the text, "是(&Y)", goes whole.
std::string WithoutAccessKeys(std::string_view text);
