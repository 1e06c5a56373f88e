#include "cli/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace quintava::cli {

namespace {

StopSignals* installed = nullptr;
bool tell = true;
std::atomic<int> count{0};

constexpr const char kFirst[] =
    "\r\033[Kquintava-cli: stopping: the exchanges in progress finish, no new one starts (again: stop at once)\n";
constexpr const char kFirstPlain[] =
    "quintava-cli: stopping: the exchanges in progress finish, no new one starts (again: stop at once)\n";

}  // namespace

StopSignals::StopSignals() { request_.cancel = &cancel_; }

void StopSignals::onSignal(int signo) {
  if (!installed) return;
  if (count.fetch_add(1) == 0) {
    installed->request_.signal.store(signo);
    if (tell) {
      const char* text = ::isatty(STDERR_FILENO) == 1 ? kFirst : kFirstPlain;
      (void)!::write(STDERR_FILENO, text, std::strlen(text));
    }
    return;
  }
  installed->cancel_.cancel();
}

StopSignals& StopSignals::install(bool tellUser) {
  static StopSignals self;
  installed = &self;
  tell = tellUser;
  struct sigaction action {};
  action.sa_handler = &StopSignals::onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signo, &action, nullptr);
  return self;
}

}  // namespace quintava::cli
