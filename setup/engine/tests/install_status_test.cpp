/*
 * Checks how a progress status line is built. RowItem picks the item a row acts on for its
 * section, StepOfSection gives that section's step text and variable, and StatusLine joins the
 * two.
 */
#include "engine/install_status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case holds a section name, a raw row, the item RowItem should return and the step text
// StepOfSection should give.
struct RowCase {
  const char* section;
  const char* row;
  const char* item;
  const char* english;
};

// File rows name their unescaped target, field three. Registry rows join root and key with a
// backslash, and shortcut rows name field two. A SYSTEM_FILES row with no target field gives an
// empty item, and RUNAPPS has neither item nor step.
TEST(InstallStatus, EachRowNamesItsStepAndItem) {
  const RowCase cases[] = {
      {"APPLICATION_FOLDERS", "C:\\App\\Data", "C:\\App\\Data", "Creating folders"},
      {"SHORTCUT_FOLDERS", "C:\\Menu\\Pixora,x", "C:\\Menu\\Pixora", "Creating folders"},
      {"APPLICATION_FILES", "1,Bin/pixora.exe,C:\\App\\pixora.exe,0,0", "C:\\App\\pixora.exe", "Copying files"},
      {"SHARED_FILES", "1,a.dll,C:\\Common\\a&comma;b.dll,4,0", "C:\\Common\\a,b.dll", "Copying files"},
      {"SYSTEM_FILES", "1,s.dll", "", "Copying files"},
      {"FONT_FILES", "x,Fonts/a.ttf,C:\\Windows\\Fonts\\a.ttf,0,,,A", "C:\\Windows\\Fonts\\a.ttf", "Installing fonts"},
      {"REGISTRY_ENTRIES", "key,HKLM,SOFTWARE\\Pixora", "HKLM\\SOFTWARE\\Pixora", "Writing registry entries"},
      {"REGISTRY_ENTRIES", "value,HKCU,Software\\Pixora,Path,S,C:\\App", "HKCU\\Software\\Pixora",
       "Writing registry entries"},
      {"FILE_TYPES", ".pxm,Pixora.Mosaic,Mosaic", ".pxm", "Registering file types"},
      {"SHORTCUTS", "s,C:\\Menu\\Pixora,C:\\App\\pixora.exe", "C:\\Menu\\Pixora", "Creating shortcuts"},
      {"INI_FILES", "C:\\App\\pixora.ini,Section,Key,Value", "C:\\App\\pixora.ini", "Writing settings files"},
      {"RUNAPPS", "anything", "", ""},
  };
  for (const RowCase& c : cases) {
    EXPECT_EQ(RowItem(c.section, c.row), c.item) << c.section << " " << c.row;
    EXPECT_EQ(std::string(StepOfSection(c.section).english), c.english) << c.section;
  }
  EXPECT_EQ(std::string(StepOfSection("APPLICATION_FILES").variable), "ProcessStepFiles");
  EXPECT_EQ(std::string(StepOfSection("RUNAPPS").variable), "");
}

// The ": " separator appears only when both parts are non-empty; otherwise the non-empty part
// stands alone.
TEST(InstallStatus, LineJoinsStepAndItem) {
  EXPECT_EQ(StatusLine("Copying files", "C:\\App\\a.exe"), "Copying files: C:\\App\\a.exe");
  EXPECT_EQ(StatusLine("Copying files", ""), "Copying files");
  EXPECT_EQ(StatusLine("", "C:\\App\\a.exe"), "C:\\App\\a.exe");
  EXPECT_EQ(StatusLine("", ""), "");
}

}  // namespace
