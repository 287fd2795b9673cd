#include "demos/sampling/sampling_dlg.h"

#include "resources/dialogs.h"
#include "resources/ids.h"

namespace demos {

CSamplingDlg::CSamplingDlg(int resourceId, int32_t samples, int16_t sampleSize, int16_t shape, int16_t sizeMin,
                           int16_t sizeMax, int32_t samplesMin, int32_t samplesMax)
    : fw::Dialog(resources::GetDialogTemplate(resourceId)),
      m_nSamples(samples),
      m_nSampleSize(sampleSize),
      m_nShape(shape),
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
}

}  // namespace demos
