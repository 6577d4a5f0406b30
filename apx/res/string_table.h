#pragma once
// The program's numbered strings, compiled from strings.tsv by the build.

namespace apx::res {

// The text of string `id`, or null when the table has none.
const char* findString(unsigned id);

}  // namespace apx::res
