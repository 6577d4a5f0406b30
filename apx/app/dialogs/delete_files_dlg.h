#pragma once
// File > Delete Non-essential Files: the run products of the open study (flight paths,
// engine logs, calculated operations, contours, reports) are deleted in the folders of its
// cases, outputs and scenarios, and the list of what went is written to deleted_files.txt
// in the study folder. Input tables and the study files are never touched, and a folder
// named by a record that would lead out of the study is passed over.
#include <string>

#include "platform/qt/dialog.h"

class CDelFilesDlg : public CDialog {
    DECLARE_DYNAMIC(CDelFilesDlg)
public:
    explicit CDelFilesDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Continue: deletes, writes the list, tells where it is and closes.
    void OnOK() override;
};

namespace apx::app {

// Deletes the run products in the study folder `study` (with its trailing separator) and
// returns the list of deleted files: the heading line, then one path and a line break each.
std::string DeleteNonessentialFiles(const std::string& study);

}  // namespace apx::app
