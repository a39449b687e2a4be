// The dialog base from outside: the object a dialog is bound to receives
// its messages while the window lives and none once it is destroyed, a
// factory's object dies with its window while a lent one survives it, and
// a failure in any handler ends the dialog and reaches RunDialog's caller
// without being left behind for the next dialog.
#include "support/dialog_base.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "support/window_binding.h"

namespace {

constexpr int kEndCommand = 0x7101;
constexpr int kThrowCommand = 0x7102;
constexpr int kLateCommand = 0x7103;
constexpr UINT kOwnMessage = WM_APP + 7;

enum class ThrowIn { Nowhere, InitDialog, Command, OwnMessage, Destroy };

// What a probe saw; kept outside the probe, which a factory deletes.
struct Seen {
  HWND window = nullptr;
  std::vector<int> commands;
  std::vector<UINT> ownMessages;
  bool boundDuringDestroy = true;
  bool destroyed = false;
  int deleted = 0;
};

class Probe : public Dialog {
public:
  Probe(Seen& seen, ThrowIn throwIn) : seen_(seen), throwIn_(throwIn) {}
  ~Probe() override { ++seen_.deleted; }

  bool OnInitDialog(HWND window) override {
    seen_.window = window;
    if (throwIn_ == ThrowIn::InitDialog) throw std::runtime_error("init failed");
    // Carried out in order by the dialog's own modal loop.
    ::PostMessageA(window, kOwnMessage, MAKEWPARAM(11, 22), 33);
    ::PostMessageA(window, DM_SETDEFID, kThrowCommand, 0);
    ::PostMessageA(window, WM_COMMAND, throwIn_ == ThrowIn::Command ? kThrowCommand : kEndCommand, 0);
    return true;
  }

  bool OnCommand(HWND window, int id, int) override {
    seen_.commands.push_back(id);
    if (id == kThrowCommand) throw std::runtime_error("command failed");
    if (id == kEndCommand) ::EndDialog(window, 42);
    return id == kEndCommand;
  }

  bool OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    seen_.ownMessages.push_back(message);
    EXPECT_EQ(wParam, MAKEWPARAM(11, 22));
    EXPECT_EQ(lParam, 33);
    if (throwIn_ == ThrowIn::OwnMessage) throw std::runtime_error("message failed");
    return true;
  }

  void OnDestroy(HWND window) override {
    seen_.destroyed = true;
    seen_.boundDuringDestroy = HasBoundObject(window);
    // Brought about by the destruction: must find no object any more.
    ::SendMessageA(window, WM_COMMAND, kLateCommand, 0);
    if (throwIn_ == ThrowIn::Destroy) throw std::runtime_error("destroy failed");
  }

private:
  Seen& seen_;
  ThrowIn throwIn_;
};

class ProbeFactory : public DialogFactory {
public:
  ProbeFactory(Seen& seen, ThrowIn throwIn) : seen_(seen), throwIn_(throwIn) {}
  Dialog* Create(HWND) override { return new Probe(seen_, throwIn_); }

private:
  Seen& seen_;
  ThrowIn throwIn_;
};

TEST(DialogBaseTest, LentObjectGetsItsMessagesAndIsForgottenButNotDeleted) {
  Seen seen;
  {
    Probe probe(seen, ThrowIn::Nowhere);
    EXPECT_EQ(RunDialog(probe, IDD_BINDING_FIXTURE, nullptr), 42);
    EXPECT_EQ(seen.deleted, 0) << "the caller's object outlives its window";
  }
  EXPECT_EQ(seen.deleted, 1);
  EXPECT_FALSE(::IsWindow(seen.window));
  EXPECT_EQ(seen.ownMessages, std::vector<UINT>{kOwnMessage});
  // DM_SETDEFID carries a button id but is no click of that button; the
  // command sent while the window was being destroyed found no object.
  EXPECT_EQ(seen.commands, std::vector<int>{kEndCommand});
  EXPECT_TRUE(seen.destroyed);
  EXPECT_FALSE(seen.boundDuringDestroy);
}

TEST(DialogBaseTest, FactoryObjectDiesWithItsWindow) {
  Seen seen;
  ProbeFactory factory(seen, ThrowIn::Nowhere);
  EXPECT_EQ(RunDialog(factory, IDD_BINDING_FIXTURE, nullptr), 42);
  EXPECT_EQ(seen.deleted, 1);
  EXPECT_EQ(seen.commands, std::vector<int>{kEndCommand});
  EXPECT_FALSE(seen.boundDuringDestroy);
}

TEST(DialogBaseTest, UserMessagesAreCommandsUnlessTheDialogSaysOtherwise) {
  class Commands : public Dialog {
  public:
    bool OnInitDialog(HWND window) override {
      ::PostMessageA(window, kOwnMessage, MAKEWPARAM(kEndCommand, 5), 0);
      return true;
    }
    bool OnCommand(HWND window, int id, int notification) override {
      if (id != kEndCommand) return false;
      ::EndDialog(window, notification);
      return true;
    }
  } commands;
  EXPECT_EQ(RunDialog(commands, IDD_BINDING_FIXTURE, nullptr), 5);
}

struct FailureCase {
  const char* name;
  ThrowIn throwIn;
  const char* message;
};

class DialogFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(DialogFailureTest, FailureEndsTheDialogAndReachesTheCallerOnce) {
  const FailureCase& c = GetParam();
  for (bool lent : {true, false}) {
    SCOPED_TRACE(lent ? "lent object" : "factory object");
    Seen seen;
    Probe probe(seen, c.throwIn);
    ProbeFactory factory(seen, c.throwIn);
    try {
      if (lent)
        RunDialog(probe, IDD_BINDING_FIXTURE, nullptr);
      else
        RunDialog(factory, IDD_BINDING_FIXTURE, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(std::string(failure.what()), c.message);
    }
    EXPECT_FALSE(::IsWindow(seen.window)) << "the dialog is destroyed";
    EXPECT_TRUE(seen.destroyed);
    EXPECT_FALSE(seen.boundDuringDestroy);
    EXPECT_EQ(seen.deleted, lent ? 0 : 1);
    // Nothing is left behind: the thread's next dialog ends as usual.
    Seen next;
    Probe calm(next, ThrowIn::Nowhere);
    EXPECT_EQ(RunDialog(calm, IDD_BINDING_FIXTURE, nullptr), 42);
  }
}

INSTANTIATE_TEST_SUITE_P(Handlers, DialogFailureTest,
                         testing::Values(FailureCase{"InitDialog", ThrowIn::InitDialog, "init failed"},
                                         FailureCase{"Command", ThrowIn::Command, "command failed"},
                                         FailureCase{"OwnMessage", ThrowIn::OwnMessage, "message failed"},
                                         FailureCase{"Destroy", ThrowIn::Destroy, "destroy failed"}),
                         [](const testing::TestParamInfo<FailureCase>& testCase) { return testCase.param.name; });

TEST(DialogBaseTest, MissingResourceGivesMinusOneAndCreatesNoObject) {
  Seen seen;
  ProbeFactory factory(seen, ThrowIn::Nowhere);
  EXPECT_EQ(RunDialog(factory, 999, nullptr), -1);
  EXPECT_EQ(seen.window, nullptr);
  EXPECT_EQ(seen.deleted, 0);
}

TEST(CallbackFailureTest, KeepsTheFirstFailureAndRethrowsItOnce) {
  CallbackFailure failure;
  EXPECT_FALSE(failure.Pending());
  EXPECT_NO_THROW(failure.RethrowAndForget());
  failure.Keep(std::make_exception_ptr(std::runtime_error("first")));
  failure.Keep(std::make_exception_ptr(std::runtime_error("second")));
  EXPECT_TRUE(failure.Pending());
  try {
    failure.RethrowAndForget();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& kept) {
    EXPECT_STREQ(kept.what(), "first");
  }
  EXPECT_FALSE(failure.Pending());
  EXPECT_NO_THROW(failure.RethrowAndForget());
}

}  // namespace
