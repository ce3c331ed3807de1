#include "app/runend.h"

#include <cstdio>
#include <cstdlib>

#include "app/external.h"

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
    std::exit(exitstatus);
}

} // namespace runend
