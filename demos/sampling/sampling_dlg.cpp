/*
 * Moves the sampling parameters between the dialog's controls and its fields, checks the numbers
 * against their ranges and reads typed data into a data set. DoDataExchange transfers the shape
 * before it calls ExchangeData, which tests m_nShape. DataText works the other way, writing a data
 * set as editable text.
 */
#include "demos/sampling/sampling_dlg.h"

#include "core/data_reader.h"
#include "fw/data_table.h"
#include "fw/i18n.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace demos {

CSamplingDlg::CSamplingDlg(int resourceId, int32_t samples, int16_t sampleSize, int16_t shape, int16_t sizeMin,
                           int16_t sizeMax, int32_t samplesMin, int32_t samplesMax)
    : fw::Dialog(resources::GetDialogTemplate(resourceId)),
      m_nSamples(samples),
      m_nSampleSize(sampleSize),
      m_nShape(shape),
      m_nBars(core::kDefaultBars),
      m_nSizeMin(sizeMin),
      m_nSizeMax(sizeMax),
      m_lSamplesMin(samplesMin),
      m_lSamplesMax(samplesMax) {}

void CSamplingDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Text(dx, resources::IDC_SAMPLES, m_nSamples, "m_nSamples");
    fw::DDV_MinMaxInt(dx, m_nSamples, m_lSamplesMin, m_lSamplesMax);
    fw::DDX_Text(dx, resources::IDC_SAMPLE_SIZE, m_nSampleSize, "m_nSampleSize");
    fw::DDV_MinMaxInt(dx, m_nSampleSize, m_nSizeMin, m_nSizeMax);
    fw::DDX_Radio(dx, resources::IDC_SHAPE_UNIFORM, m_nShape, "m_nShape");
    // A template without the data box or the bars field skips that part of the exchange.
    if (GetDlgItem(resources::IDC_DATA_TEXT) != nullptr) ExchangeData(dx);
    if (GetDlgItem(resources::IDC_SHAPE_BARS) != nullptr) {
        fw::DDX_Text(dx, resources::IDC_SHAPE_BARS, m_nBars, "m_nBars");
        fw::DDV_MinMaxInt(dx, m_nBars, core::kMinBars, core::kMaxBars);
    }
}

std::string DataText(const core::DataSet& data) {
    // The name heads the column unless it would read as a value.
    core::DataSet named;
    std::string text, ignored;
    // Parses the name above two dummy values, 1 and 2, and accepts it only if it comes back
    // unchanged as the data set's name.
    const bool heads = !data.name.empty() && core::ParseDataText(data.name + "\n1\n2", "", {}, &named, &ignored) &&
                       named.name == data.name;
    if (heads) text = data.name + "\n";
    for (double v : data.values) text += fw::LocalNumber(fw::NumberText(v)) + "\n";
    return text;
}

void CSamplingDlg::ExchangeData(fw::DataExchange& dx) {
    if (dx.Failed()) return;
    dx.Bind("m_sData", resources::IDC_DATA_TEXT, false);
    if (dx.Describing()) return;
    if (!dx.Saving()) {
        // Text already held wins over the data set, so typed input is not reformatted.
        if (m_sData.empty() && m_pData) m_sData = DataText(*m_pData);
        SetDlgItemText(resources::IDC_DATA_TEXT, m_sData);
        return;
    }
    // Stored before the shape test and the parse, so the text is kept even if another shape is
    // chosen or the read fails.
    m_sData = GetDlgItemText(resources::IDC_DATA_TEXT);
    // The numbers matter only when they are the population chosen.
    if (m_nShape != kDataShape) return;
    core::ReadOptions options;
    options.decimalComma = fw::DecimalComma();
    core::DataSet data;
    std::string error;
    // A failed parse leaves m_pData on the previous set. Success installs a new object, so other
    // holders of the old pointer keep their data.
    if (!core::ParseDataAny(m_sData, fw::Tr(N_("Your data")), options, &data, &error)) {
        dx.Fail(resources::IDC_DATA_TEXT, error);
        return;
    }
    m_pData = std::make_shared<const core::DataSet>(std::move(data));
}

}  // namespace demos
