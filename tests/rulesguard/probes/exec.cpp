// refused: 'int execvp(const char*, char* const*)' is unavailable: a rule starts no program
#include <unistd.h>

int replaced(char *const arguments[])
{
    return execvp(arguments[0], arguments);
}
