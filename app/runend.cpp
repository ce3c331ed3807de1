#include "app/runend.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/external.h"
#include "app/fileroutines.h"

namespace runend {

void endprocess(const char *statusline, int exitstatus)
{
    external::stopalltools();
    if (statusline) {
        std::fputs(statusline, stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    removeprivatetempdir();
    // No destructors of static objects and no exit handlers: a worker the
    // kernel still holds on a drive that does not answer would be torn down
    // under them.  What must survive the process has been written.
    ::_exit(exitstatus);
}

} // namespace runend
