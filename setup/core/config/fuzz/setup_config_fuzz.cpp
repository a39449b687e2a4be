// Feeds arbitrary text to everything of the configuration that reads
// outside text: a Setup.ini and a language file loaded through the whole
// configuration, variable expansion, the font rule, the language list, the
// numbered messages, a language switch, the page walk and the program rows.
// AddressSanitizer turns a read outside the input into a crash; the checks
// below turn a wrong answer into one. The input is cut into parts at the
// byte 0xFF (which no real script holds).
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/font_description.h"
#include "core/config/language_text.h"
#include "core/config/setup_config_core.h"
#include "core/config/variable_store.h"
#include "support/file_exception.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> SplitParts(std::string_view data) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = data.find('\xFF', start);
    parts.emplace_back(data.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  while (parts.size() < 4) parts.emplace_back();
  return parts;
}

class FuzzEnvironment : public SetupEnvironment {
public:
  explicit FuzzEnvironment(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::string ProgramFolder() override { return "C:\\Setup"; }
  std::optional<std::string> CurrentVersionValue(const std::string&) override { return std::nullopt; }
  std::string WindowsFolder() override { return "C:\\Windows"; }
  std::string SystemFolder() override { return "C:\\Windows\\System32"; }
  std::string TempFolder() override { return "C:\\Temp\\"; }
  std::string ShellFolder(int csidl) override { return "C:\\Shell\\" + std::to_string(csidl); }
  bool IsNT() override { return true; }
  SettingsText LoadSettings(const std::string&, const std::string& name) override {
    const auto found = files_.find(name);
    if (found == files_.end()) throw FileException(name, FileException::CannotOpen);
    return SettingsText(found->second);
  }
  bool FileExists(const std::string&) override { return true; }

private:
  std::map<std::string, std::string> files_;
};

class FuzzConfig : public SetupConfigCore {
public:
  explicit FuzzConfig(std::unique_ptr<SetupEnvironment> environment) : SetupConfigCore(std::move(environment)) {
    Load();
  }
};

void CheckExpansion(VariableStore& store, std::string text) {
  const std::size_t before = text.size();
  store.Expand(text);
  Require(text.size() <= std::max(before, VariableStore::kMaxExpandedLength));
}

void CheckPageWalk(SetupConfigCore& config) {
  // Forward from the first page reaches the closing step; every step back
  // from there retraces the same pages.
  std::vector<SetupPage> forward{config.FirstPage()};
  config.SetCurrentPage(config.FirstPage());
  for (SetupPage next; (next = config.NextPage()) != SetupPage::None;) {
    Require(static_cast<int>(next) > static_cast<int>(forward.back()));
    forward.push_back(next);
    config.SetCurrentPage(next);
  }
  Require(forward.back() == SetupPage::Closing);
  for (std::size_t i = forward.size() - 1; i > 0; --i) {
    Require(config.PreviousPage() == forward[i - 1]);
    config.SetCurrentPage(forward[i - 1]);
  }
  Require(config.PreviousPage() == SetupPage::None);
}

void CheckConfig(const std::vector<std::string>& parts) {
  const std::string& script = parts[0];
  std::map<std::string, std::string> files = {{"Setup.ini", script}};
  // The language file goes under every name the script may ask for.
  SettingsText scriptText(script);
  std::string wanted;
  scriptText.GetValue("SETUP_INFO", "DefaultSetupLanguage", "", wanted);
  files[wanted.empty() ? "English.dat" : wanted + ".dat"] = parts[1];
  files["English.dat"] = parts[1];
  files["Other.dat"] = parts[2];

  std::unique_ptr<FuzzConfig> config;
  try {
    config = std::make_unique<FuzzConfig>(std::make_unique<FuzzEnvironment>(files));
  } catch (const FileException&) {
    return;  // a language name whose expansion differs from its raw text
  }
  Require(config->CountScriptLines("APPLICATION_FILES") == scriptText.CountLines("APPLICATION_FILES"));
  std::string row;
  for (std::size_t i = 0; config->GetScriptLine("APPLICATION_FILES", i, row); ++i) {
    const std::size_t before = row.size();
    config->ExpandVariables(row);
    Require(row.size() <= std::max(before, VariableStore::kMaxExpandedLength));
  }
  for (const char* name : {"AppDir", "ProductName", "AppSCFolder", "WelcomeText1", "SWHeading"}) {
    const std::string value = config->GetVariable(name);
    Require(value.size() <= std::max(config->GetVariable(name, false).size(), VariableStore::kMaxExpandedLength));
  }
  const FontDescription font = config->GetFontDescription("SWHeadingFont");
  Require(font.face.size() <= FontDescription::kMaxFaceChars);
  std::string name;
  for (std::size_t i = 0; i < 8; ++i) {
    const bool found = config->GetLanguageName(i, name);
    Require(found || name == "English");
    Require(name.size() <= kMaxLanguageNameChars || !found);
  }
  (void)config->FormatText(21, parts[3]);
  CheckPageWalk(*config);
  // The before-install row is kept expanded, within the same bound.
  std::string rawBeforeInstall;
  scriptText.GetValue("RUNAPPS", "BeforeInstall", "", rawBeforeInstall);
  if (const std::string* expanded = config->BeforeInstallRow())
    Require(expanded->size() <= std::max(rawBeforeInstall.size(), VariableStore::kMaxExpandedLength));
  Require(config->SelectLanguage("Other"));
  Require(config->GetVariable("DefaultSetupLanguage", false) == "Other");
}

void CheckStoreAndRules(const std::vector<std::string>& parts) {
  // A store whose values are the parts themselves, so that references
  // between them (and to themselves) are the fuzzer's to choose.
  VariableStore store;
  store.Set("A", parts[0]);
  store.Set("B", parts[1]);
  store.Set(parts[2], parts[3]);
  for (const std::string& part : parts) CheckExpansion(store, part);

  const FontDescription font = ParseFontDescription(parts[0]);
  Require(font.face.size() <= FontDescription::kMaxFaceChars);
  Require(font.italic <= 1 && font.underline <= 1 && font.strikeOut <= 1);

  std::string name;
  std::size_t entries = 0;
  while (entries < 4096 && LanguageListEntry(parts[1], entries, name)) ++entries;
  Require(entries >= 1);

  (void)ReadUnsigned(parts[3], 16);
  Require(ReplaceFirstPlaceholder(parts[3], "").size() + 2 >= parts[3].size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = SplitParts(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckStoreAndRules(parts);
  CheckConfig(parts);
  return 0;
}
