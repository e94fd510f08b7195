#pragma once
// What an operation's core hands back: whether it was done, the message
// that says why not, and the DOS error behind it. The dialog wrapper shows
// the text; batch runs print it.
#include <string>

namespace vornhelm {

struct [[nodiscard]] Outcome {
  int code = 0;       // 0 done; otherwise the operation's own result code
  int message = 0;    // the application message that tells why, or 0
  int dosError = 0;   // the DOS error that stopped it, or 0
  std::string text;   // what was done, or why not, in the program's words

  bool Ok() const { return code == 0; }
  static Outcome Done(std::string said = {}) { return {0, 0, 0, std::move(said)}; }
  static Outcome Failed(int code, std::string why, int message = 0, int dosError = 0) {
    return {code, message, dosError, std::move(why)};
  }
};

}  // namespace vornhelm

// Returns from the calling function with the outcome of `expression` when it
// did not succeed.
#define VORNHELM_TRY(expression)                                         \
  do {                                                                   \
    if (::vornhelm::Outcome tried_ = (expression); !tried_.Ok()) return tried_; \
  } while (0)
