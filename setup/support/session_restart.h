#pragma once
// SessionRestart: the one step that ends the Windows session, taken by
// setup.exe after an installation and by uninstall.exe after a removal
// that left files for the restart, each only on the user's Yes. It sits
// behind this interface so that tests put a recorder in its place: no test
// may restart the machine it runs on.

class SessionRestart {
public:
  virtual ~SessionRestart() = default;
  virtual void Restart() = 0;
};

// Enables the shutdown privilege and asks Windows to restart. Failures are
// not reported: the setup closes as usual either way.
class WindowsRestart : public SessionRestart {
public:
  void Restart() override;
};
