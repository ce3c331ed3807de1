// The one way a run of the program ends early or on its own: every place
// that ends the process (the end of an install, a failed download, a run
// that stops at a question, an install stopped from the window, the window's
// last close) comes here.
#pragma once

namespace runend {

// The status lines of an unattended run on standard output.
inline constexpr const char *success = "exitstatus:success";
inline constexpr const char *failed = "exitstatus:failed";
inline constexpr const char *downloadfailed = "exitstatus:downloadfailed";
inline constexpr const char *downloadcomplete = "exitstatus:downloadcomplete";

// Stops any tool still running (waiting a few seconds at most: a tool the
// kernel holds on a drive that no longer answers is left behind), writes the
// status line (when not null) and a line feed to standard output, removes
// the run's temporary directory and ends the process with the exit status.
[[noreturn]] void endprocess(const char *statusline, int exitstatus);

} // namespace runend
