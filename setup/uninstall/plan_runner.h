#pragma once
// Carries out a removal plan one step at a time, so that the progress
// window can show each step and stay responsive between them. It keeps
// what was handed to the restart list and whether anything stayed behind.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "uninstall/left_behind.h"
#include "uninstall/removal_plan.h"
#include "uninstall/system_removal.h"

enum class SharedAnswer { Remove, Keep, RemoveAll, KeepAll };

class PlanRunner {
public:
  // Asked when a shared file is used by no other program any more.
  using SharedFileQuestion = std::function<SharedAnswer(const std::string& path)>;

  PlanRunner(std::vector<RemovalStep> plan, SharedFileQuestion askAboutSharedFile);

  // Runs the before-uninstall program of the plan, if there is one. False
  // when it reports failure: then nothing may be removed.
  bool RunBeforeUninstall();

  bool Finished() const { return next_ >= plan_.size(); }
  std::size_t StepCount() const { return plan_.size(); }
  // The step RunNextStep will carry out.
  const RemovalStep& NextStep() const { return plan_[next_]; }
  void RunNextStep();

  // Items the plan left out as not the installation's own: they stay and
  // are listed with what could not be removed.
  void NoteRefused(const std::vector<std::string>& items);

  // Something could not be removed or waits for the next restart.
  bool LeftSomething() const { return leftSomething_; }
  const RestartSchedule& Schedule() const { return schedule_; }
  // What waits for the next restart and what stays, for the last window.
  LeftBehind Left() const;

private:
  void Run(const RemovalStep& step);
  void ReleaseSharedFile(const std::string& path);
  void Note(Outcome outcome, const RemovalStep& step);
  void NoteNotRemoved(const std::string& item);

  std::vector<RemovalStep> plan_;
  SharedFileQuestion askAboutSharedFile_;
  std::size_t next_ = 0;
  bool leftSomething_ = false;
  std::vector<std::string> notRemoved_;
  // RemoveAll or KeepAll, once given, answers the questions that follow.
  bool answerForAll_ = false;
  bool removeAll_ = false;
  RestartSchedule schedule_;
  // Shared files the user chose to keep, and folders kept only for them:
  // they stay on purpose and are not reported.
  std::vector<std::string> keptOnPurpose_;
};
