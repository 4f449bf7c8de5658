#include "app/lifespan_main.h"

#include <cstdio>

int LifespanMain(int /*argc*/, char** /*argv*/) {
    std::puts("lifespan");
    return 0;
}
