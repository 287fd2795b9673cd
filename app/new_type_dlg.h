#pragma once
#include <string>
#include <vector>

#include "fw/dialog.h"

namespace app {

// The framework's "New" list: one line per document type, in the order given.
class CNewTypeDlg : public fw::Dialog {
public:
    explicit CNewTypeDlg(const std::vector<std::string>& names);
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override;

    // The chosen line after OK, -1 for none.
    int m_nSelection = -1;
};

}  // namespace app
