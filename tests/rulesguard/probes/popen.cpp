// refused: 'FILE* popen(const char*, const char*)' is unavailable: a rule starts no program
#include <cstdio>

bool opened()
{
    return ::popen("true", "r") != nullptr;
}
