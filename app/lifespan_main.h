#pragma once

/// The whole program: parses the command line, runs the game or a tool, returns the exit code.
int LifespanMain(int argc, char** argv);
