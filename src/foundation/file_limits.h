#pragma once

// A file-size limit set on the process (ulimit -f) makes the kernel send SIGXFSZ on
// the first write that crosses it, and that signal ends the program by default, losing
// the game being saved. Ignored, the same write fails with EFBIG and the save reports
// its failure like any other, so the player is told and stays on the screen.
namespace FileLimits {

void survive_size_limit();

} // namespace FileLimits
