#include "app/lifespan_main.h"

int main(int argc, char** argv) {
    return LifespanMain(argc, argv);
}
