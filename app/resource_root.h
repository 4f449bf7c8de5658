#pragma once
// Where `lifespan` finds its resource folder when no --resources is given.
#include <string>

/// The resource folder for a program at `exePath` (empty: unknown): $LIFESPAN_RESOURCES;
/// for a program in the build tree, the checkout's resources/; otherwise the installed
/// folder next to the program (<exe>/../share/lifespan), then the one under the install
/// prefix; the checkout's folder when none of them exists.
std::string DefaultResourceRoot(const std::string& exePath);

/// The running program's own path (/proc/self/exe); empty when it cannot be read.
std::string OwnExecutablePath();
