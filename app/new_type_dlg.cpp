/*
 * Runs the list dialog: the constructor fills the list before the dialog starts, OnInitDialog
 * marks the first line, and OnOK hands the chosen index, a position in `names`, to the caller
 * through m_nSelection.
 */
#include "app/new_type_dlg.h"

#include "resources/dialogs.h"

namespace app {

CNewTypeDlg::CNewTypeDlg(const std::vector<std::string>& names)
    : fw::Dialog(resources::GetDialogTemplate(resources::IDD_NEWTYPEDLG)) {
    if (fw::ControlState* list = GetDlgItem(resources::IDC_NEWTYPE_LIST)) list->items = names;
}

bool CNewTypeDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    // The first type is selected to begin with.
    if (fw::ControlState* list = GetDlgItem(resources::IDC_NEWTYPE_LIST); list && !list->items.empty()) {
        list->selection = 0;
    }
    return true;
}

void CNewTypeDlg::OnCommand(int id) {
    if (id == resources::IDC_NEWTYPE_HELP) {
        Help();
        return;
    }
    fw::Dialog::OnCommand(id);
}

void CNewTypeDlg::OnOK() {
    const fw::ControlState* list = GetDlgItem(resources::IDC_NEWTYPE_LIST);
    // With no line chosen, or an empty list, OK does nothing and the dialog stays open.
    if (list == nullptr || list->selection < 0 || list->selection >= int(list->items.size())) return;
    m_nSelection = list->selection;
    EndDialog(fw::IDOK);
}

}  // namespace app
