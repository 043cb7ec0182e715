#pragma once

#include <string>
#include <vector>

// The programs installed together with this one: the front (bin/zentra-checker), the interactive
// program and the OpenGL probe helper (libexec/zentra-checker/). Each finds the others from where
// its own executable is, never through PATH, so that an installation only ever runs its own parts.
namespace zentra::platform {

// The folder holding the running program's executable (/proc/self/exe), without a trailing slash;
// empty when the kernel does not tell.
std::string OwnExecutableDirectory();

// True when `path` names a regular file (after symbolic links) that this process may execute.
bool IsExecutableFile(const std::string& path);

// Where program `name` is, seen from `ownDirectory`: `name` in that folder, then
// ../libexec/zentra-checker/`name` relative to it (the installed layout, which the build tree has
// too), then each of `moreCandidates` in order (full paths). The first that is an executable file;
// empty when none is. An empty `ownDirectory` leaves only `moreCandidates`.
std::string FindSiblingProgramFrom(const std::string& ownDirectory, const std::string& name,
                                   const std::vector<std::string>& moreCandidates = {});

// FindSiblingProgramFrom the running program's own folder.
std::string FindSiblingProgram(const std::string& name, const std::vector<std::string>& moreCandidates = {});

}  // namespace zentra::platform
