#pragma once
// The stacks of every thread of this process, as gdb sees them when it
// attaches to it ("thread apply all bt"), and a short summary of them. The
// process stands still while gdb is attached.

#include <string>

namespace vx::stress {

// Whether gdb can be found on the PATH.
bool CanDumpStacks();
// Writes gdb's whole output to `file` and answers it; when gdb could not be
// run, a line that says why.
std::string DumpStacks(const std::string& file);
// One line per thread that runs the project's code: the thread's name, where
// it waits (its innermost frame) and the project's innermost frames.
std::string SummarizeStacks(const std::string& dump);

}  // namespace vx::stress
