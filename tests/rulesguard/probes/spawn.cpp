// refused: is unavailable: a rule starts no program
#include <spawn.h>

int spawned(char *const arguments[], char *const environment[])
{
    pid_t pid;
    return posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments, environment);
}
