#include "dos/file_mapping.h"

#include <csetjmp>
#include <csignal>
#include <mutex>

namespace vornhelm {

namespace {

// Where the guarded work of this thread goes back to on SIGBUS.
thread_local sigjmp_buf* tJumpBack = nullptr;
struct sigaction gPrevious {};

void OnBusError(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* back = tJumpBack) {
    tJumpBack = nullptr;
    siglongjmp(*back, 1);
  }
  // Not ours: the handler there was before, or the default action.
  if (gPrevious.sa_flags & SA_SIGINFO) {
    if (gPrevious.sa_sigaction) return gPrevious.sa_sigaction(signal, info, context);
  } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    return gPrevious.sa_handler(signal);
  }
  std::signal(SIGBUS, SIG_DFL);
  std::raise(SIGBUS);
}

void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPrevious);
  });
}

}  // namespace

bool RunOverMappedBytes(void (*work)(void*), void* context) {
  InstallOnce();
  sigjmp_buf back;
  if (sigsetjmp(back, 1) != 0) return false;
  tJumpBack = &back;
  work(context);
  tJumpBack = nullptr;
  return true;
}

}  // namespace vornhelm
