/*
 * Builds the About dialog from its template and, after the base class's own initialisation, fills
 * in the version line.
 */
#include "app/about_box.h"

#include <string>

#include "resources/dialogs.h"

namespace app {

CAboutBox::CAboutBox() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_ABOUTBOX)) {}

bool CAboutBox::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    SetDlgItemText(resources::IDC_ABOUT_VERSION, std::string("Version ") + KIVO_VERSION);
    return true;
}

}  // namespace app
