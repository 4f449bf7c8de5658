/*
 * Hands the process arguments, or on the web the page's query flags, to LifespanMain and returns
 * its exit code.
 */
#include "app/lifespan_main.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#endif

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // The page has no command line: its URL's query carries the same flags.
    (void)argc;
    std::vector<std::string> args = {argv[0] ? argv[0] : "lifespan"};
    for (std::string& a : ArgsFromQuery(emscripten_run_script_string("location.search")))
        args.push_back(std::move(a));
    // Filled only once args is complete, since further growth could move the strings and leave
    // these pointers dangling.
    std::vector<char*> ptrs;
    for (std::string& a : args)
        ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    return LifespanMain(static_cast<int>(args.size()), ptrs.data());
#else
    return LifespanMain(argc, argv);
#endif
}
