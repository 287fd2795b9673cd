/*
 * Draws resamples with replacement from one data set, takes a statistic of each and grows their
 * distribution as dots, ending with a standard error and a percentile interval. The dialog's
 * answers pass through TakeBootSettings into the document; RunDemo then appends one statistic per
 * resample to m_results, which the drawing, the description and the table read. DrawScreen must
 * run before the other drawing functions, because it fills layout_ and sets up dist_. Changing
 * text is erased by drawing the remembered string again in the ground colour, so runningText_ and
 * scaleText_ must match what stands on the surface.
 */
#include "demos/inference/boot.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/aids.h"
#include "core/captions.h"
#include "core/frame_resources.h"
#include "core/palette.h"
#include "demos/inference/data_sets.h"
#include "fw/data_table.h"
#include "fw/field_writer.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "fw/run.h"
#include "gfx/saved_state.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace demos {

namespace {

// With the teaching aids, under the title: what the spread of the resampled statistic means.
constexpr const char* kCaption = N_("How far the resampled {p} spread is how far the {p} of a new sample "
                                    "could fall from this one's: the standard error");

// The words come back untranslated, so callers pass them on to fw::Tr or to the caption. The
// default covers the mean and also a value outside the enumeration, which the plain cast in
// Statistic() lets through.
const char* StatisticName(BootStatistic s) {
    switch (s) {
        case BootStatistic::Median: return N_("median");
        case BootStatistic::Sd: return N_("standard deviation");
        case BootStatistic::Proportion: return N_("proportion");
        default: return N_("mean");
    }
}

// The resamples a pilot run makes to find the distribution's axis before the run: from a
// generator of its own, so the axis depends on the data alone.
constexpr int kPilot = 2000;

}  // namespace

// --- Document -------------------------------------------------------------------------

void CBootDoc::InitFields() {
    m_nStatistic = 0;
    // An index into 90, 95 and 99 %, so 1 starts the document at 95 %.
    m_nLevel = 1;
}

void CBootDoc::TakeBuiltInData() {
    const std::vector<core::DataSet>& sets = OneSampleDataSets();
    // The clamp keeps an index outside the list from reading past it: with four sets, 4
    // (kBootOwnData) gives the last one. There must be at least one set, or the upper bound would
    // be -1, below the lower.
    m_data = sets[size_t(std::clamp<int>(m_nDataSet, 0, int(sets.size()) - 1))];
}

bool CBootDoc::HasTInterval() const {
    // A proportion qualifies because it is the mean of 0s and 1s. Two values are the least that
    // give a sample standard deviation, which the t interval needs.
    return (Statistic() == BootStatistic::Mean || Statistic() == BootStatistic::Proportion) &&
           m_data.values.size() >= 2;
}

void CBootDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_nDataSet", m_nDataSet);
    w.Int("m_nStatistic", m_nStatistic);
    // The key is the dialog's name for the count; the document keeps it in m_lCount.
    w.Int("m_lResamples", m_lCount);
    w.Int("m_nLevel", m_nLevel);
    w.Int("m_bOwnData", m_bOwnData);
    w.Int("m_bDone", m_bDone);
    w.Text("data", m_data.name);
    w.RealArray("values", m_data.values);
    w.RealArray("resampled", m_results);
}

// --- Dialog ---------------------------------------------------------------------------

CBootDlg::CBootDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_BOOTSTRAP)) {}

// Serves both directions, filling the controls and reading them back. The proportion's need for 0s
// and 1s is checked in two places: by the function handed to m_own for the user's data, and at the
// end for a built-in set.
void CBootDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Radio(dx, resources::IDC_BOOT_DATA_SYMMETRIC, m_nDataSet, "m_nDataSet");
    fw::DDX_Radio(dx, resources::IDC_BOOT_MEAN, m_nStatistic, "m_nStatistic");
    fw::DDX_Text(dx, resources::IDC_BOOT_RESAMPLES, m_lResamples, "m_lResamples");
    fw::DDV_MinMaxInt(dx, m_lResamples, 1, 10000);
    fw::DDX_Radio(dx, resources::IDC_BOOT_LEVEL_90, m_nLevel, "m_nLevel");
    // Taken after the radio exchanges, since when saving those put the user's choices into both
    // members.
    const bool own = m_nDataSet == kBootOwnData;
    const bool proportion = m_nStatistic == int16_t(BootStatistic::Proportion);
    // A proportion is the share of ones: it needs data of 0s and 1s.
    m_own.Exchange(*this, dx, own, false, [proportion](const core::DataSet& data, std::string* error) {
        const auto other = std::find_if(data.values.begin(), data.values.end(),
                                        [](double v) { return v != 0.0 && v != 1.0; });
        if (!proportion || other == data.values.end()) return true;
        *error = fw::Format("The proportion is for data of 0s and 1s: your data holds %s.",
                            fw::LocalNumber(fw::NumberText(*other)).c_str());
        return false;
    });
    // The rest concerns a built-in set chosen together with the proportion, and just on saving. An
    // exchange that has already failed keeps its first message.
    if (own || !proportion || !dx.Saving() || dx.Failed()) return;
    const std::vector<core::DataSet>& sets = OneSampleDataSets();
    // The range tests come before the index, so a choice outside the list counts as not being 0s
    // and 1s instead of reading outside the vector.
    const bool zeroOne = m_nDataSet >= 0 && m_nDataSet < int16_t(sets.size()) && ZeroOneData(sets[size_t(m_nDataSet)]);
    if (!zeroOne) {
        dx.Fail(resources::IDC_BOOT_PROPORTION, _("The proportion is for data of 0s and 1s: choose Left-handed."));
    }
}

void TakeBootSettings(CBootDoc& doc, const CBootDlg& dlg) {
    doc.m_nDataSet = dlg.m_nDataSet;
    doc.m_nStatistic = dlg.m_nStatistic;
    doc.m_lCount = dlg.m_lResamples;
    doc.m_nLevel = dlg.m_nLevel;
    // A null pointer means a built-in set. With own data, get() lends the pointer and the dialog's
    // member keeps ownership.
    doc.TakeChoice(dlg.m_nDataSet == kBootOwnData ? dlg.m_own.m_pData.get() : nullptr);
}

// --- View -----------------------------------------------------------------------------

const char* CBootView::StepHint() const { return N_("Num Lock: next resample, any other key: back to the timed pace"); }
const char* CBootView::PaceHint() const {
    return N_("1-9 speed, 0 full speed, Num Lock one resample at a time, Esc stop");
}

fw::Task<bool> CBootView::AskParameters() {
    // A lambda, not the function itself: clang 14 with the sanitizers cannot build this
    // coroutine handed a plain function ("Cannot represent a difference across sections").
    return core::AskSettings<CBootDlg>(Doc(), [](CBootDoc& doc, const CBootDlg& dlg) { TakeBootSettings(doc, dlg); });
}

std::string CBootView::StatisticWord() const { return fw::Tr(StatisticName(Doc().Statistic())); }

// The number of decimals depends on the statistic and the data, not on v, so the observed value,
// the resampled ones and the interval ends print alike and can be compared.
std::string CBootView::ValueText(double v) const {
    return fw::Format("%.*f", BootDecimals(Doc().Statistic(), Doc().m_data.values), v);
}

// Works out the whole page from the reference size, the text height and the data. The pilot
// generator has a fixed seed, so a repaint with the same data, statistic and page finds the same
// axis as the run did. Each call repeats the pilot's 2000 resamples, so it belongs once per
// screen, not in the loop over resamples.
CBootView::Layout CBootView::MakeLayout(const gfx::Surface& dc) const {
    const CBootDoc& doc = Doc();
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    const int th = dc.GetTextMetrics().tmHeight;
    const std::vector<double>& values = doc.m_data.values;
    Layout l;
    const int left = 40, right = W - 24;
    // The data's axis: 0s and 1s sit a quarter in from each end.
    if (ZeroOneData(doc.m_data)) {
        l.dataAxis = NiceAxis(-0.5, 1.5, left, right);
    } else if (!values.empty()) {
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        l.dataAxis = NiceAxis(*lo, *hi, left, right);
    } else {
        l.dataAxis = NiceAxis(0.0, 1.0, left, right);
    }
    // The data's dots under the title, the caption and the sample's own statistic, in at
    // most three tenths of the page.
    const int dataTop = 3 * th + 8;
    // With H 480 and th 16, dataTop is 56 and three tenths of the page is 144, which leaves 88
    // pixels to divide by the dot pitch. On a low page the difference can turn small or negative;
    // two rows are granted even then.
    const int most = std::max(2, (3 * H / 10 - dataTop) / kDotPitch);
    // At least one row, so that with no data the axis still stands clear of the text above it.
    const int rows = std::clamp(TallestStack(l.dataAxis, values, most), 1, most);
    l.dataBase = dataTop + rows * kDotPitch;
    l.dots = StackDots(l.dataAxis, values, l.dataBase, most);
    // The distribution below: its title, with the aids a line for the caption at the end,
    // a band for the interval's mark, then the dots down to the axis over the running line.
    l.distTitleY = l.dataBase + 9 + th + 12;
    const int plotTop = l.distTitleY + th + 2;
    l.bracketY = plotTop + th + 2;
    const int bottom = RunningY(dc) - th - 16;
    // The maximum keeps the rectangle at least 4 pixels high (bracketY + 12 to bracketY + 16) when
    // the page is too low for the dots.
    l.dist = gfx::Rect{left, l.bracketY + 12, right, std::max(l.bracketY + 16, bottom)};
    // The distribution's axis from a pilot run, with the observed statistic inside it.
    std::mt19937 pilot(20270103u);
    // Starting both ends at the observed statistic guarantees that it lies within the range,
    // wherever the pilot's values fall.
    double lo = doc.Observed(), hi = lo;
    if (!values.empty()) {
        // Needs the test for empty data above: size() - 1 is unsigned and would wrap round to a
        // huge upper bound.
        std::uniform_int_distribution<size_t> pick(0, values.size() - 1);
        std::vector<double> resample(values.size());
        for (int k = 0; k < kPilot; ++k) {
            for (double& v : resample) v = values[pick(pilot)];
            const double s = StatisticOf(doc.Statistic(), resample);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
    }
    // Computed once before either end moves, so both get the same margin: 10 to 20 gives 1.5 and
    // becomes 8.5 to 21.5. The margin leaves room for values of the run somewhat beyond the
    // pilot's extremes. It is 0 when the pilot found nothing but the observed value.
    const double pad = (hi - lo) * 0.15;
    lo -= pad;
    hi += pad;
    // A standard deviation or a proportion has no values below 0, a proportion none above 1.
    if (doc.Statistic() != BootStatistic::Mean && doc.Statistic() != BootStatistic::Median) lo = std::max(lo, 0.0);
    // For a proportion with pilot ends 0.05 and 0.9 the margin is 0.1275; the padded -0.0775 and
    // 1.0275 are cut back to 0 and 1.
    if (doc.Statistic() == BootStatistic::Proportion) hi = std::min(hi, 1.0);
    l.distAxis = NiceAxis(lo, hi, left, right);
    return l;
}

// With null picks the dots get their resting look; RunDemo uses that to undo the marks of a
// resample. Otherwise picks must hold a count for each dot, in the order of the data: 0 keeps the
// resting look, 1 fills the dot, and a larger count is also written on it.
void CBootView::DrawDataDots(gfx::Surface& dc, const std::vector<int>* picks) {
    const core::Palette& c = core::Colours();
    for (size_t i = 0; i < layout_.dots.size(); ++i) {
        const int k = picks != nullptr ? (*picks)[i] : 0;
        if (k == 0) {
            DrawDot(dc, layout_.dots[i], c.ink, c.ground);
            continue;
        }
        DrawDot(dc, layout_.dots[i], c.sample, c.sample);
        if (k > 1) DrawDotCount(dc, layout_.dots[i], k, c.ground);
    }
}

// Lays the page out afresh and draws what stands still during a run. It expects a cleared surface,
// and leaves dist_ without the resamples: RunDemo adds them as they come, DrawFinished puts them
// back from m_results.
void CBootView::DrawScreen(gfx::Surface& dc) {
    CBootDoc& doc = Doc();
    layout_ = MakeLayout(dc);
    const Layout& l = layout_;
    const core::Palette& c = core::Colours();
    const int W = core::Resources().m_nRefWidth;
    const int th = dc.GetTextMetrics().tmHeight;
    dc.SetTextColor(c.ink);
    dc.TextOut(0, 0, "BOOTSTRAP");
    // The data's name and size, at the right.
    const std::string name = fw::Format("%s: %d values", fw::Tr(doc.m_data.name.c_str()),
                                        int(doc.m_data.values.size()));
    dc.SetTextColor(c.accent);
    // A name too wide for the page starts at the left edge, so its beginning stays readable.
    dc.TextOutAsIs(std::max(0, W - 4 - DrawnWidth(dc, name)), 0, name);
    if (core::TeachingAids()) {
        dc.SetTextColor(c.ink);
        core::DrawCaption(dc, 40, th, W - 80, kCaption, core::CaptionWords("", StatisticName(doc.Statistic())));
    }
    // The sample's own statistic, and its place on the data's axis.
    const double observed = doc.Observed();
    dc.SetTextColor(c.accent);
    const std::string sample = fw::Format("the sample's %s: %s", StatisticWord().c_str(), ValueText(observed).c_str());
    dc.TextOutAsIs(40, 2 * th + 4, sample);
    DrawDataDots(dc, nullptr);
    // A pixel's gap between the dots and their axis, so a lit dot never touches it.
    DrawValueAxis(dc, l.dataAxis, l.dataBase + 2, c.ink);
    DrawPointer(dc, l.dataAxis.XOf(observed), l.dataBase + 3, c.observed);
    // The distribution's title, its axis, and the observed statistic under it.
    dc.SetTextColor(c.ink);
    dc.TextOutAsIs(40, l.distTitleY, fw::Format("The %s of each resample", StatisticWord().c_str()));
    dist_.Reset(l.dist, layout_.distAxis);
    DrawValueAxis(dc, layout_.distAxis, l.dist.bottom + 1, c.ink);
    DrawPointer(dc, layout_.distAxis.XOf(observed), l.dist.bottom + 2, c.observed);
    // Nothing of the note is on the new screen yet; a text kept from before would be drawn in the
    // ground colour first.
    scaleText_.clear();
    DrawScaleNote(dc);
}

void CBootView::DrawScaleNote(gfx::Surface& dc) {
    const int W = core::Resources().m_nRefWidth;
    const gfx::Color old = dc.SetTextColor(core::Colours().ground);
    // The note is aligned to the right, so the old text has to be placed by its own width to cover
    // itself exactly; the new one may be wider or narrower.
    if (!scaleText_.empty()) dc.TextOutAsIs(W - 4 - DrawnWidth(dc, scaleText_), layout_.distTitleY, scaleText_);
    scaleText_ = dist_.PerDot() == 1 ? fw::Format("one dot: one resample")
                                     : fw::Format("one dot: up to %d resamples", dist_.PerDot());
    dc.SetTextColor(core::Colours().ink);
    dc.TextOutAsIs(W - 4 - DrawnWidth(dc, scaleText_), layout_.distTitleY, scaleText_);
    dc.SetTextColor(old);
}

// Replaces the line under the distribution. While running_ is set it counts progress, afterwards
// it gives the standard error, so the flag must be cleared before the last call. With no resamples
// the old text is erased and nothing takes its place.
void CBootView::DrawRunning(gfx::Surface& dc) {
    const CBootDoc& doc = Doc();
    const gfx::Color old = dc.SetTextColor(core::Colours().ground);
    if (!runningText_.empty()) dc.TextOutAsIs(40, RunningY(dc), runningText_);
    const long made = long(doc.m_results.size());
    runningText_.clear();
    if (made > 0) {
        if (running_) runningText_ = fw::Format("%ld of %ld resamples", made, long(doc.m_lCount));
        else if (made < 2) runningText_ = fw::Format("One resample: no standard error from one value");
        else
            runningText_ = fw::Format("%ld resamples: bootstrap standard error %s", made,
                                      ValueText(doc.StandardError()).c_str());
        dc.SetTextColor(core::Colours().ink);
        dc.TextOutAsIs(40, RunningY(dc), runningText_);
    }
    dc.SetTextColor(old);
}

std::string CBootView::ResultText() const {
    const CBootDoc& doc = Doc();
    if (doc.m_results.empty()) return {};
    const Ends e = doc.Percentile();
    // Rounded because a product a hair under 95 would be cut to 94 by a plain conversion.
    const int percent = int(std::lround(doc.Level() * 100.0));
    if (core::TeachingAids() && doc.HasTInterval()) {
        const Ends t = TInterval(doc.m_data.values, doc.Level());
        return fw::Format("%d %% interval: percentile %s to %s, t %s to %s", percent, ValueText(e.lower).c_str(),
                          ValueText(e.upper).c_str(), ValueText(t.lower).c_str(), ValueText(t.upper).c_str());
    }
    return fw::Format("%d %% percentile interval: %s to %s", percent, ValueText(e.lower).c_str(),
                      ValueText(e.upper).c_str());
}

// Draws the dots a second time in their final colours, since the interval's ends are known only
// once the resamples are in. It uses the same rectangle, axis and order of values as dist_, so the
// dots cover the ones already there.
void CBootView::DrawResults(gfx::Surface& dc) {
    const CBootDoc& doc = Doc();
    if (doc.m_results.empty()) return;
    const core::Palette& c = core::Colours();
    const Layout& l = layout_;
    const Ends e = doc.Percentile();
    // The resamples outside the interval stand out.
    GrowingDots marked;
    // A copy, so whatever Reset does with its argument, the layout's axis that places the
    // interval's lines stays as it was.
    ValueAxis axis = l.distAxis;
    marked.Reset(l.dist, axis);
    // The comparisons are strict, so a resample equal to an end counts as inside: with 4.2 to 6.0,
    // a value of 6.0 is not marked and 6.1 is.
    for (double v : doc.m_results) marked.Add(v, v < e.lower || v > e.upper);
    marked.DrawAll(dc, c.ink, c.miss);
    // The interval: its ends as lines up through the dots, joined just over the tallest column.
    const gfx::SavedState saved(dc);
    dc.SelectPen(core::Palette::PenOf(c.miss));
    const int th = dc.GetTextMetrics().tmHeight;
    // Smaller y is higher on the page. The bar stands 14 pixels over the tallest column but no
    // higher than bracketY: with bracketY 200, a top at 260 gives 246, and a top at 205 gives 200
    // instead of 191.
    const int y = std::max(l.bracketY, marked.TallestTop() - 14);
    const int xl = l.distAxis.XOf(e.lower), xu = l.distAxis.XOf(e.upper);
    for (int x : {xl, xu}) {
        dc.MoveTo(x, y);
        dc.LineTo(x, l.dist.bottom + 1);
    }
    dc.MoveTo(xl, y);
    dc.LineTo(xu + 1, y);
    const std::string level = fw::Format("%d %%", int(std::lround(doc.Level() * 100.0)));
    dc.SetTextColor(c.miss);
    dc.TextOutAsIs((xl + xu) / 2 - DrawnWidth(dc, level) / 2, y - th - 1, level);
    if (core::TeachingAids()) {
        // The t interval beside it, just under the bracket.
        if (doc.HasTInterval()) {
            const Ends t = TInterval(doc.m_data.values, doc.Level());
            const int tl = l.distAxis.XOf(t.lower), tu = l.distAxis.XOf(t.upper);
            dc.SelectPen(core::Palette::PenOf(c.board));
            dc.MoveTo(tl, y + 5);
            dc.LineTo(tu + 1, y + 5);
            for (int x : {tl, tu}) {
                dc.MoveTo(x, y + 3);
                dc.LineTo(x, y + 8);
            }
            dc.SetTextColor(c.board);
            // Placed from whichever interval reaches further right, so the letter clears both.
            dc.TextOutAsIs(std::max(tu, xu) + 5, y + 5 - th / 2, "t");
        }
    }
    const std::string text = ResultText();
    dc.SetTextColor(c.ink);
    // Uses the row where a timed run shows each resample's formula; RunDemo has blanked that
    // before it comes here.
    dc.TextOutAsIs(CentredX(dc, text, 0, core::Resources().m_nRefWidth), FormulaY(), text);
}

// Rebuilds the finished picture from m_results without drawing new resamples, so a repaint shows
// the same outcome.
void CBootView::DrawFinished(gfx::Surface& dc) {
    DrawScreen(dc);
    dist_.Reset(layout_.dist, layout_.distAxis);
    for (double v : Doc().m_results) dist_.Add(v, false);
    // DrawScreen wrote the note for an empty plot; adding the results may have changed how many
    // resamples a dot stands for.
    DrawScaleNote(dc);
    // The screen is new, so there is no earlier running line to erase.
    runningText_.clear();
    DrawRunning(dc);
    DrawResults(dc);
}

// Runs as a coroutine that gives way to the window's messages at its co_await points. The loop
// ends in three ways: the count is reached, Esc keeps what has been made, or a request for help
// abandons the run without marking it done.
fw::Task<> CBootView::RunDemo() {
    gfx::Surface& dc = RunSurface();
    CBootDoc& doc = Doc();
    StartRunScreen(dc);
    if (doc.m_data.values.empty()) doc.TakeData();
    doc.m_results.clear();
    runningText_.clear();
    DrawScreen(dc);
    const core::Palette& c = core::Colours();
    // Held by reference across the waits, and n, resample and picks are sized from it, so the data
    // must not change until the run is over.
    const std::vector<double>& values = doc.m_data.values;
    const int n = int(values.size());
    // Set before the announcement, because Description chooses its progress wording by this flag.
    running_ = true;
    AnnounceDescription();
    std::vector<double> resample(static_cast<size_t>(n));
    std::vector<int> picks(static_cast<size_t>(n));
    bool abandoned = false;
    doc.m_results.reserve(size_t(doc.m_lCount));
    // Without data the loop is skipped, so UniformBelow is not asked for a number below 0.
    for (int32_t made = 0; made < doc.m_lCount && n > 0; ++made) {
        std::fill(picks.begin(), picks.end(), 0);
        for (double& v : resample) {
            const int i = UniformBelow(n);
            // Counts how often each value was drawn, for the marks on the data's dots: with three
            // values and draws 2, 0, 2 the counts are 1, 0, 2.
            ++picks[size_t(i)];
            v = values[size_t(i)];
        }
        const double s = StatisticOf(doc.Statistic(), resample);
        doc.m_results.push_back(s);
        // A true result means that dots already on the screen have changed scale, so the whole
        // plot and its note are drawn again, not just one column.
        const bool rescaled = dist_.Add(s, false);
        if (rescaled) {
            dist_.DrawAll(dc, c.ink, c.miss);
            DrawScaleNote(dc);
        }
        const int column = dist_.ColumnOf(s);
        if (delay_ == 0) {
            // After a change of scale DrawAll has already drawn this column.
            if (!rescaled) dist_.DrawColumn(dc, column, c.ink, c.miss);
            // At full speed the loop looks at its messages when it is time to.
            if (fw::TimeToYield()) {
                DrawRunning(dc);
                co_await fw::Yield();
            }
        } else {
            // The timed pace shows one resample at a time: its values are marked in the data, its
            // dot stands out in the sample colour and its formula is written. After the wait these
            // three are undone in turn, so the next resample starts from a plain picture.
            DrawRunning(dc);
            DrawDataDots(dc, &picks);
            dist_.DrawColumn(dc, column, c.ink, c.miss, &c.sample);
            const std::string formula = fw::Format("resample %ld: %s = %s", long(made) + 1, StatisticWord().c_str(),
                                                   ValueText(s).c_str());
            const int x = CentredX(dc, formula, 0, core::Resources().m_nRefWidth);
            dc.SetTextColor(c.ink);
            dc.TextOutAsIs(x, FormulaY(), formula);
            AnnouncePassing(formula);
            co_await WaitForStep();
            dc.SetTextColor(c.ground);
            dc.TextOutAsIs(x, FormulaY(), formula);
            dc.SetTextColor(c.ink);
            DrawDataDots(dc, nullptr);
            dist_.DrawColumn(dc, column, c.ink, c.miss);
        }
        // Looked at after the waits above, during which keys can arrive. The resample in hand is
        // already in m_results, so Esc keeps it as well.
        if (helpRequested_) {
            abandoned = true;
            break;
        }
        if (escReleased_) break;
    }
    // Cleared before DrawRunning and AnnounceDescription, which would otherwise still report
    // progress.
    running_ = false;
    if (abandoned) {
        StopForHelp(dc, FormulaY());
        co_return;
    }
    doc.m_bDone = 1;
    DrawRunning(dc);
    DrawResults(dc);
    AnnounceDescription();
}

// --- In words and numbers ------------------------------------------------------------------

std::string CBootView::SummaryWords() const {
    const CBootDoc& doc = Doc();
    // Has no full stop, because Description carries on from it with a colon both during and after
    // a run.
    return fw::Format("Bootstrap of the %s of %s, %d values whose %s is %s", StatisticWord().c_str(),
                      fw::Tr(doc.m_data.name.c_str()), int(doc.m_data.values.size()), StatisticWord().c_str(),
                      ValueText(doc.Observed()).c_str());
}

// The order of the tests matters: the states without a result are answered first, and a run in
// progress is told apart from an abandoned one by running_. An empty string means there is nothing
// to say yet.
std::string CBootView::Description() const {
    const CBootDoc& doc = Doc();
    if (doc.m_bShowPrompt) return "No run yet: choose Start Demo on the Demo menu to set the parameters.";
    if (!doc.m_bParamsSet) return {};
    if (stoppedForHelp_ && !running_) return "The run was abandoned for help; nothing is kept.";
    const long made = long(doc.m_results.size());
    if (running_) return SummaryWords() + fw::Format(": %ld of %ld resamples so far", made, long(doc.m_lCount));
    if (!doc.m_bDone || made == 0) return {};
    std::string text = SummaryWords();
    // A count below the one asked for means that Esc ended the run early; the figures that follow
    // rest on the resamples made.
    if (made < doc.m_lCount) text += fw::Format(": stopped after %ld of %ld resamples", made, long(doc.m_lCount));
    else text += fw::Format(": %ld resamples", made);
    const Ends e = doc.Percentile();
    if (made > 1) text += fw::Format("; bootstrap standard error %s", ValueText(doc.StandardError()).c_str());
    text += fw::Format("; %d %% percentile interval %s to %s", int(std::lround(doc.Level() * 100.0)),
                       ValueText(e.lower).c_str(), ValueText(e.upper).c_str());
    if (core::TeachingAids() && doc.HasTInterval()) {
        const Ends t = TInterval(doc.m_data.values, doc.Level());
        text += fw::Format("; t interval %s to %s", ValueText(t.lower).c_str(), ValueText(t.upper).c_str());
    }
    return text;
}

std::optional<fw::DataTable> CBootView::Data() const {
    const CBootDoc& doc = Doc();
    // A run stopped with Esc counts as done, so its table holds the resamples made until then.
    if (!doc.m_bDone) return std::nullopt;
    fw::DataTable table;
    table.columns = {"kind", "number", "value"};
    for (size_t i = 0; i < doc.m_data.values.size(); ++i) {
        table.Row().Add("data").Add(int(i + 1)).Add(doc.m_data.values[i]);
    }
    for (size_t i = 0; i < doc.m_results.size(); ++i) {
        // Numbering starts again at 1 for the resamples, so a row is identified by its kind and
        // number together.
        table.Row().Add("resample").Add(int(i + 1)).Add(doc.m_results[i]);
    }
    return table;
}

}  // namespace demos
