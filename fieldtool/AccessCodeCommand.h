#pragma once

#include <cstdio>

// `Dictseed --set-access-code`: reads the new code twice from the terminal
// without echo and stores its hash. Returns the program's exit code.
class AccessCodeCommand
{
public:
    static int run(std::FILE *in, std::FILE *out);
};
