/*
 * Checks two naming helpers against tables of inputs. WithJpegExtension keeps a path that contains
 * .jpg or .jpeg anywhere, in any letter case and even in a folder name; otherwise it appends .jpg.
 * JpegQualityForSetting maps settings 1..10 onto qualities 55..100.
 */
#include "jpeg_naming.h"

#include <gtest/gtest.h>

namespace pixora::format {
namespace {

TEST(WithJpegExtension, AppendsJpgUnlessEitherNameIsAnywhereInAnyCase) {
  struct Case {
    std::wstring path, expected;
  };
  const Case cases[] = {
      {L"C:\\x\\pic", L"C:\\x\\pic.jpg"},
      {L"C:\\x\\pic.jpg", L"C:\\x\\pic.jpg"},
      {L"C:\\x\\pic.jpeg", L"C:\\x\\pic.jpeg"},
      {L"C:\\x\\PIC.JPG", L"C:\\x\\PIC.JPG"},  // letter case does not count
      {L"C:\\x\\IMG_0001.Jpeg", L"C:\\x\\IMG_0001.Jpeg"},
      {L"C:\\x\\pic.JPG.bmp", L"C:\\x\\pic.JPG.bmp"},
      {L"C:\\x\\pic.JP", L"C:\\x\\pic.JP.jpg"},
      {L"C:\\x\\pic.BMP", L"C:\\x\\pic.BMP.jpg"},
      {L"C:\\x\\pic\uFF0EJPG", L"C:\\x\\pic\uFF0EJPG.jpg"},  // a full-width dot is no dot
      {L"C:\\x\\pic.bmp", L"C:\\x\\pic.bmp.jpg"},
      {L"C:\\old.jpg files\\pic", L"C:\\old.jpg files\\pic"},  // found in a folder name
      {L"C:\\OLD.JPG files\\pic", L"C:\\OLD.JPG files\\pic"},
      {L"C:\\\u5199\u771f\\\u732b", L"C:\\\u5199\u771f\\\u732b.jpg"},
      {L"", L".jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithJpegExtension(c.path), c.expected);
}

TEST(JpegQualityForSetting, MapsOneToTenOnto55To100) {
  EXPECT_EQ(JpegQualityForSetting(1), 55);
  // Five quality points per step from 55: setting 7 is six steps up, giving 85, and setting 10
  // gives 100.
  EXPECT_EQ(JpegQualityForSetting(7), 85);
  EXPECT_EQ(JpegQualityForSetting(10), 100);
  // Settings outside 1..10 are clamped to the ends of the range.
  EXPECT_EQ(JpegQualityForSetting(0), 55);
  EXPECT_EQ(JpegQualityForSetting(11), 100);
}

}  // namespace
}  // namespace pixora::format
