#pragma once
// The authoring command behind `lifespan --layout`: builds a template (or a
// scene) with play off, runs every layout tool in it, and writes the laid-out
// document back as JSON with two-space indent. Keys keep the order they had,
// short arrays stay on one line in files that write them so, and only the
// values the tools changed are written (numbers to four decimals), so a diff
// of the file shows only the moved children and their new settings.
#include <string>
#include <vector>

struct LayoutResult {
    bool ok = false;
    std::string text;  ///< the rewritten document (with a final newline)
    std::vector<std::string> errors;
    int toolsRun = 0;
    int objectsChanged = 0;
};

/// Lays out the document `text` (a "template" or "scene" JSON); `file` names it in errors.
/// Needs the registered types and a resource root for nested templates and assets.
LayoutResult LayoutDocumentText(const std::string& file, const std::string& text);

/// The command: `target` is a resource path ("samples/Layout/fence") or a .json file;
/// the result goes to `outPath`, or back into the file when it is empty. Prints a
/// summary on stdout and errors on stderr; returns the exit code.
int RunLayoutCommand(const std::string& target, const std::string& outPath);
