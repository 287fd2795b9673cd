// Any entry typed into a dialog's fields: it is accepted within range or refused with one
// of the framework's texts, and nothing else happens.
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/headless/headless_platform.h"
#include "fw/app.h"
#include "fw/dialog.h"

namespace {

// The control ids 1001 to 1004 are the ones DoDataExchange binds and the fuzz loop walks, so a new
// field has to be added in all three places.
fw::DialogTemplate FieldsTemplate() {
    fw::DialogTemplate t{900, "Fuzz", 0, 0, 100, 100, "MS Sans Serif", 8, {}};
    t.controls = {
        fw::ControlTemplate{fw::ControlKind::Edit, 1001, 0, 0, 10, 10, "", fw::kBorder},
        fw::ControlTemplate{fw::ControlKind::Edit, 1002, 0, 0, 10, 10, "", fw::kBorder},
        fw::ControlTemplate{fw::ControlKind::Edit, 1003, 0, 0, 10, 10, "", fw::kBorder},
        fw::ControlTemplate{fw::ControlKind::Edit, 1004, 0, 0, 10, 10, "", fw::kBorder},
        fw::ControlTemplate{fw::ControlKind::DefPushButton, 1, 0, 0, 10, 10, "OK", 0},
    };
    return t;
}

// One field of each kind the demonstrations use.
class FieldsDlg : public fw::Dialog {
public:
    FieldsDlg() : fw::Dialog(FieldsTemplate()) {}
    // Each range check reads the member that the exchange just before it filled, so the pairs must
    // stay in this order. Field 1004 has no range of its own.
    void DoDataExchange(fw::DataExchange& dx) override {
        fw::DDX_Text(dx, 1001, m_nSampleSize, "m_nSampleSize");
        fw::DDV_MinMaxInt(dx, m_nSampleSize, 1, 100);
        fw::DDX_Text(dx, 1002, m_nSamples, "m_nSamples");
        fw::DDV_MinMaxInt(dx, m_nSamples, 1000, 50000);
        fw::DDX_Text(dx, 1003, m_fSampleSize, "m_fSampleSize");
        fw::DDV_MinMaxFloat(dx, m_fSampleSize, 1.0, 20.0);
        fw::DDX_Text(dx, 1004, m_nPlain, "m_nPlain");
    }
    // The starting values lie inside the ranges above (1.0f sits right on its lower limit), so
    // only the field that the fuzz input overwrites can be refused.
    int16_t m_nSampleSize = 10;
    int32_t m_nSamples = 10000;
    float m_fSampleSize = 1.0f;
    int16_t m_nPlain = 0;
};

// The two range messages are matched by their beginning alone, since the limits that follow differ
// from field to field.
bool IsFrameworkText(const std::string& m) {
    return m == "Please enter an integer." || m == "Please enter a number." ||
           m.rfind("Please enter an integer between ", 0) == 0 || m.rfind("Please enter a number between ", 0) == 0;
}

// Unlike assert, this still stops the run when NDEBUG is defined, and the abort is what libFuzzer
// records as a crash.
void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Both are static because they serve every input of the process. The message log therefore
    // outlives an input and has to be cleared before each field.
    static headless::HeadlessPlatform platform(0, gfx::Size{100, 100});
    static fw::App app(platform);
    // Built from pointer and length, so zero bytes inside the input stay in the entry.
    const std::string entry(reinterpret_cast<const char*>(data), size);
    for (int field = 1001; field <= 1004; ++field) {
        platform.messageBoxLog.clear();
        FieldsDlg dlg;
        dlg.OnInitDialog();
        dlg.SetDlgItemText(field, entry);
        dlg.Click(fw::IDOK);
        if (dlg.IsEnded()) {
            Check(platform.messageBoxLog.empty(), "accepted with a message");
            Check(dlg.m_nSampleSize >= 1 && dlg.m_nSampleSize <= 100, "sample size out of range");
            Check(dlg.m_nSamples >= 1000 && dlg.m_nSamples <= 50000, "samples out of range");
            Check(dlg.m_fSampleSize >= 1.0f && dlg.m_fSampleSize <= 20.0f, "real out of range");
        } else {
            // The count comes first because the next line reads element 0.
            Check(platform.messageBoxLog.size() == 1, "refused without exactly one message");
            Check(IsFrameworkText(platform.messageBoxLog[0]), "a message that is not the framework's");
            Check(dlg.FocusId() == field, "the refused field is not the one selected");
        }
    }
    double real = 0;
    int64_t integer = 0;
    // NaN is the one value that does not equal itself.
    if (fw::ParseReal(entry, &real) == fw::ParseResult::Ok) Check(real == real, "a parsed NaN");
    if (fw::ParseInteger(entry, -32768, 32767, &integer) == fw::ParseResult::Ok) {
        Check(integer >= -32768 && integer <= 32767, "an integer out of its type");
    }
    return 0;
}
