// refused: 'pid_t fork()' is unavailable: a rule starts no program
#include <unistd.h>

bool child()
{
    return fork() == 0;
}
