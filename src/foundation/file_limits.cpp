/*
 * Sets SIGXFSZ to ignored process-wide, on platforms that define it.
 */
#include "foundation/file_limits.h"

#include <csignal>

namespace FileLimits {

void survive_size_limit()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace FileLimits
