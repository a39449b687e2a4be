#include "pixora/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace pixora {
namespace {

struct ArgumentCase {
    std::wstring arguments;
    std::wstring path;
};

TEST(PictureArgument, TakesTheQuotedOrWholePathWithoutBlanksAround) {
    const ArgumentCase cases[] = {
            {L"", L""},
            {L"   \t", L""},
            {L"C:\\a.jpg", L"C:\\a.jpg"},
            {L"  C:\\a.jpg \t", L"C:\\a.jpg"},
            {L"\"C:\\My Photos\\a b.jpg\"", L"C:\\My Photos\\a b.jpg"},
            // Unquoted with blanks: the whole text is the path.
            {L"C:\\My Photos\\a b.jpg", L"C:\\My Photos\\a b.jpg"},
            // A second argument after a quoted path is not part of it.
            {L"\"C:\\x.bmp\" /extra", L"C:\\x.bmp"},
            {L"\"C:\\unclosed.png", L"C:\\unclosed.png"},
            {L"\"\"", L""},
            {L"\"Z:\\\x7167\x7247\\\x5199\x771F.jpg\"", L"Z:\\\x7167\x7247\\\x5199\x771F.jpg"},
    };
    for (const ArgumentCase& c : cases)
        EXPECT_EQ(pictureArgument(c.arguments), c.path) << testing::PrintToString(c.arguments);
}

}  // namespace
}  // namespace pixora
