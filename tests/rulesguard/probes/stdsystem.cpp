// refused: 'int system(const char*)' is unavailable: a rule starts no program
#include <cstdlib>

int run()
{
    return std::system("true");
}
