#pragma once
// File > Import Data into Study: each importer family installs the runner of the command it
// builds when it registers. The main frame routes the command to its runner and enables it
// while a study is open; a command without a runner has no handler and stays greyed.
#include <functional>

#include "platform/base/afxtypes.h"

class CWnd;

namespace apx::app {

// Runs the import of one command, its dialogs owned by `parent`.
using ImportRunner = std::function<void(CWnd* parent)>;

void SetImportRunner(UINT commandId, ImportRunner runner);
// The runner of the command, or null.
const ImportRunner* FindImportRunner(UINT commandId);

}  // namespace apx::app
