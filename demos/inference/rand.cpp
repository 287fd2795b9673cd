/*
 * Runs and shows a permutation test on two groups: the values stay put, their labels are dealt
 * again, and the share of shuffles as extreme as the observed difference becomes p. Settings pass
 * from the dialog through TakeRandSettings into the document, whose m_results and m_lExtreme are
 * filled by RunDemo and read by the drawing and text methods. DrawScreen must come before the
 * other drawing steps, since it sets layout_ and resets dist_. The view also remembers the texts
 * it last drew, because it erases them by drawing them again in the ground colour.
 */
#include "demos/inference/rand.h"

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

// With the teaching aids, under the title.
constexpr const char* kCaption = N_("Were the groups alike, any dealing of their labels would be as likely as "
                                    "this one: the shuffles show what chance alone gives");

// The name comes back untranslated, so callers put it through fw::Tr. A value other than
// MedianDifference counts as the mean.
const char* StatisticName(GroupStatistic s) {
    return s == GroupStatistic::MedianDifference ? N_("median") : N_("mean");
}

// The shuffles a pilot run makes to find the null distribution's axis before the run.
constexpr int kPilot = 2000;

}  // namespace

// --- Document -------------------------------------------------------------------------

void CRandDoc::InitFields() {
    m_nStatistic = 0;
    m_nTails = 1;
    m_lExtreme = 0;
    exact_.reset();
}

// The index is clamped into the list, so the own-data choice, 2, picks the last set when there are
// two, and a negative index picks the first. The list must hold at least one set. The exact result
// belongs to the data it was counted from and is dropped with them.
void CRandDoc::TakeBuiltInData() {
    const std::vector<core::DataSet>& sets = TwoGroupDataSets();
    m_data = sets[size_t(std::clamp<int>(m_nDataSet, 0, int(sets.size()) - 1))];
    exact_.reset();
}

// Padded with empty names to at least two, so that GroupLine and SummaryWords can index 0 and 1
// without a check.
std::vector<std::string> CRandDoc::Labels() const {
    std::vector<std::string> labels = GroupLabels(m_data);
    while (labels.size() < 2) labels.emplace_back();
    return labels;
}

// The outer optional says whether the count has been tried, the inner one whether it gave a
// result. A refusal for too many splits is therefore remembered too and not tried again. Two
// groups of 10 have 184,756 splits and are counted; two groups of 12 have 2,704,156, past the
// limit of 1,000,000, and give none. The cache does not record the statistic, tails or data it was
// made for, so it must be reset when one of them changes.
const std::optional<ExactResult>& CRandDoc::Exact() const {
    if (!exact_) exact_ = ExactPermutationP(Statistic(), m_data.values, Second(), TwoSided());
    return *exact_;
}

void CRandDoc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bShowPrompt", m_bShowPrompt);
    w.Int("m_bParamsSet", m_bParamsSet);
    w.Int("m_nDataSet", m_nDataSet);
    w.Int("m_nStatistic", m_nStatistic);
    w.Int("m_nTails", m_nTails);
    // The document's m_lCount goes out under the dialog's name for it.
    w.Int("m_lShuffles", m_lCount);
    w.Int("m_bOwnData", m_bOwnData);
    w.Int("m_bDone", m_bDone);
    w.Int("m_lExtreme", m_lExtreme);
    w.Text("data", m_data.name);
    w.RealArray("values", m_data.values);
    w.RealArray("differences", m_results);
}

// --- Dialog ---------------------------------------------------------------------------

CRandDlg::CRandDlg() : fw::Dialog(resources::GetDialogTemplate(resources::IDD_RANDOMIZATION)) {}

void CRandDlg::DoDataExchange(fw::DataExchange& dx) {
    fw::DDX_Radio(dx, resources::IDC_RAND_DATA_EFFECT, m_nDataSet, "m_nDataSet");
    fw::DDX_Radio(dx, resources::IDC_RAND_MEANS, m_nStatistic, "m_nStatistic");
    fw::DDX_Radio(dx, resources::IDC_RAND_ONE_SIDED, m_nTails, "m_nTails");
    fw::DDX_Text(dx, resources::IDC_RAND_SHUFFLES, m_lShuffles, "m_lShuffles");
    fw::DDV_MinMaxInt(dx, m_lShuffles, 1, 10000);
    // After the data set's radio buttons, because the condition reads m_nDataSet, which that
    // exchange may just have changed.
    m_own.Exchange(*this, dx, m_nDataSet == kRandOwnData, true, TwoGroups);
}

void TakeRandSettings(CRandDoc& doc, const CRandDlg& dlg) {
    doc.m_nDataSet = dlg.m_nDataSet;
    doc.m_nStatistic = dlg.m_nStatistic;
    doc.m_nTails = dlg.m_nTails;
    doc.m_lCount = dlg.m_lShuffles;
    // The user's data go along only while that choice is selected; data entered before switching
    // back to a built-in set are left behind, and null is passed instead.
    doc.TakeChoice(dlg.m_nDataSet == kRandOwnData ? dlg.m_own.m_pData.get() : nullptr);
}

// --- View -----------------------------------------------------------------------------

const char* CRandView::StepHint() const { return N_("Num Lock: next shuffle, any other key: back to the timed pace"); }
const char* CRandView::PaceHint() const {
    return N_("1-9 speed, 0 full speed, Num Lock one shuffle at a time, Esc stop");
}

fw::Task<bool> CRandView::AskParameters() {
    // A lambda, not the function itself: clang 14 with the sanitizers cannot build this
    // coroutine handed a plain function ("Cannot represent a difference across sections").
    return core::AskSettings<CRandDlg>(Doc(), [](CRandDoc& doc, const CRandDlg& dlg) { TakeRandSettings(doc, dlg); });
}

// The number of decimals is worked out from the whole data with the mean's rule, even when medians
// are compared, so values, statistics and differences line up in one format.
std::string CRandView::ValueText(double v) const {
    // A difference that prints as -0.00 is 0.
    const int decimals = BootDecimals(BootStatistic::Mean, Doc().m_data.values);
    // Anything under half a unit of the last decimal is set to 0. With two decimals the threshold
    // is 0.005: -0.003 prints as 0.00, while -0.006 stays and prints as -0.01.
    const double shown = std::fabs(v) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : v;
    return fw::Format("%.*f", decimals, shown);
}

// Works from the top of the page down, each position built on the one before, and leaves layout_
// alone; DrawScreen stores the result. With a page 480 high and text 16 high, the height left for
// dots is 192 - 32 - 14 - 40 - 16 - 8 = 82, shared by the two groups' stacks.
CRandView::Layout CRandView::MakeLayout(const gfx::Surface& dc) const {
    const CRandDoc& doc = Doc();
    const core::FrameResources& frame = core::Resources();
    const int W = frame.m_nRefWidth, H = frame.m_nRefHeight;
    const int th = dc.GetTextMetrics().tmHeight;
    const std::vector<double>& values = doc.m_data.values;
    const std::vector<uint8_t> second = doc.Second();
    Layout l;
    const int left = 40, right = W - 24;
    // minmax_element gives the end iterator for an empty range, which must not be dereferenced, so
    // a document without data gets an axis from 0 to 1.
    if (!values.empty()) {
        const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
        l.dataAxis = NiceAxis(*lo, *hi, left, right);
    } else {
        l.dataAxis = NiceAxis(0.0, 1.0, left, right);
    }
    // Each group under its line, both over one axis, in about the upper two fifths; a column
    // is as tall as any dealing of the labels could make it.
    const int most = std::max(2, (2 * H / 5 - 2 * th - 14 - 2 * (th + 4) - th - 8) / (2 * kDotPitch));
    l.rows = std::clamp(TallestStack(l.dataAxis, values, most), 1, most);
    l.labelY[0] = 2 * th + 6;
    l.base[0] = l.labelY[0] + th + 2 + l.rows * kDotPitch;
    l.labelY[1] = l.base[0] + 10;
    l.base[1] = l.labelY[1] + th + 2 + l.rows * kDotPitch;
    l.distTitleY = l.base[1] + 8 + th + 12;
    const int bottom = RunningY(dc) - th - 16;
    // The bottom is held at least 4 below the top, so a short page or tall text cannot turn the
    // rectangle upside down.
    l.dist = gfx::Rect{left, l.distTitleY + th + 8, right, std::max(l.distTitleY + th + 12, bottom)};
    // The null distribution's axis from a pilot run, symmetric about 0, the observed
    // difference inside it.
    double reach = std::fabs(doc.Observed());
    // The pilot has its own generator with a fixed seed: the same data and statistic give the same
    // axis on each redraw, and the run's random source is not advanced. With fewer than two values
    // there is nothing to shuffle and the observed difference alone sets the reach.
    if (values.size() > 1) {
        std::mt19937 pilot(20270103u);
        std::vector<uint8_t> shuffled = second;
        for (int k = 0; k < kPilot; ++k) {
            std::shuffle(shuffled.begin(), shuffled.end(), pilot);
            reach = std::max(reach, std::fabs(GroupDifference(doc.Statistic(), values, shuffled)));
        }
    }
    // A tenth is added because the pilot is only a sample and the run may go further out: an
    // observed 3.0 and a pilot maximum of 4.0 ask for -4.4 to 4.4. When the values are all equal
    // the reach is 0, and 1 stands in to keep the axis from having no width.
    reach = reach > 0.0 ? reach * 1.1 : 1.0;
    l.nullAxis = NiceAxis(-reach, reach, left, right);
    return l;
}

std::string CRandView::GroupLine(int group, const std::vector<uint8_t>& second) const {
    const CRandDoc& doc = Doc();
    std::vector<double> values;
    for (size_t i = 0; i < doc.m_data.values.size() && i < second.size(); ++i) {
        if (second[i] == group) values.push_back(doc.m_data.values[i]);
    }
    const double s = doc.Statistic() == GroupStatistic::MedianDifference ? MedianOf(values) : MeanOf(values);
    // The vector from Labels() is a temporary that lives until the end of this statement, so the
    // pointer into it holds good through the formatting.
    return fw::Format("%s: %d values, %s %s", fw::Tr(doc.Labels()[size_t(group)].c_str()), int(values.size()),
                      fw::Tr(StatisticName(doc.Statistic())), ValueText(s).c_str());
}

// Clears each group's band and redraws it for the given dealing. The old line of text is erased by
// drawing it again in the ground colour, so groupText_ must hold exactly what is on the screen.
// With `erase` set, the bands and texts go and nothing is put back. Needs layout_, and leaves the
// text colour at ink.
void CRandView::DrawGroups(gfx::Surface& dc, const std::vector<uint8_t>& second, bool erase) {
    const CRandDoc& doc = Doc();
    const core::Palette& c = core::Colours();
    const Layout& l = layout_;
    const std::vector<uint8_t> own = doc.Second();
    for (int g = 0; g < 2; ++g) {
        // The rows cleared, the pointers under them too.
        dc.FillRect(gfx::Rect{0, l.base[g] - l.rows * kDotPitch - 1, core::Resources().m_nRefWidth, l.base[g] + 7},
                    gfx::Brush::Solid(c.ground));
        dc.SetTextColor(c.ground);
        if (!groupText_[g].empty()) dc.TextOutAsIs(40, l.labelY[g], groupText_[g]);
        if (erase) continue;
        std::vector<double> values;
        // Keeps each dot's place in the full data, since `values` holds only this group's share;
        // without it a dot could not be traced to its original label.
        std::vector<size_t> index;
        for (size_t i = 0; i < doc.m_data.values.size() && i < second.size(); ++i) {
            if (second[i] != g) continue;
            values.push_back(doc.m_data.values[i]);
            index.push_back(i);
        }
        const std::vector<gfx::Point> dots = StackDots(l.dataAxis, values, l.base[g], l.rows);
        for (size_t k = 0; k < dots.size(); ++k) {
            // A value of the first group dealt to the second is drawn in the second group's band
            // in the sample colour; under its own label it would be a hollow dot.
            const bool moved = own[index[k]] != second[index[k]];
            if (moved) DrawDot(dc, dots[k], c.sample, c.sample);
            else DrawDot(dc, dots[k], c.ink, c.ground);
        }
        // The group's statistic under its dots.
        const double s = doc.Statistic() == GroupStatistic::MedianDifference ? MedianOf(values) : MeanOf(values);
        DrawPointer(dc, l.dataAxis.XOf(s), l.base[g] + 2, c.observed);
        groupText_[g] = GroupLine(g, second);
        dc.SetTextColor(c.accent);
        dc.TextOutAsIs(40, l.labelY[g], groupText_[g]);
    }
    dc.SetTextColor(c.ink);
}

void CRandView::DrawObservedLines(gfx::Surface& dc) {
    const CRandDoc& doc = Doc();
    const core::Palette& c = core::Colours();
    const double observed = doc.Observed();
    const gfx::SavedState saved(dc);
    dc.SelectPen(core::Palette::PenOf(c.observed));
    std::vector<double> at = {observed};
    // A two-sided test counts differences as far out on the other side, so an observed 1.5 also
    // gets a line at -1.5. At 0 both lines would fall together and one is enough.
    if (doc.TwoSided() && observed != 0.0) at.push_back(-observed);
    for (double v : at) {
        const int x = layout_.nullAxis.XOf(v);
        dc.MoveTo(x, layout_.dist.top);
        dc.LineTo(x, layout_.dist.bottom + 1);
    }
}

void CRandView::DrawScreen(gfx::Surface& dc) {
    CRandDoc& doc = Doc();
    // First of the steps, since the group, axis and line drawing below read layout_.
    layout_ = MakeLayout(dc);
    const Layout& l = layout_;
    const core::Palette& c = core::Colours();
    const int W = core::Resources().m_nRefWidth;
    const int th = dc.GetTextMetrics().tmHeight;
    dc.SetTextColor(c.ink);
    dc.TextOut(0, 0, "RANDOMIZATION TEST");
    const std::string name = fw::Tr(doc.m_data.name.c_str());
    dc.SetTextColor(c.accent);
    dc.TextOutAsIs(std::max(0, W - 4 - DrawnWidth(dc, name)), 0, name);
    if (core::TeachingAids()) {
        dc.SetTextColor(c.ink);
        core::DrawCaption(dc, 40, th, W - 80, kCaption, {});
    }
    // A new screen holds no earlier text; left filled, these would make DrawGroups overprint at
    // the new positions.
    groupText_[0].clear();
    groupText_[1].clear();
    DrawGroups(dc, doc.Second(), false);
    DrawValueAxis(dc, l.dataAxis, l.base[1] + 1 + 8, c.ink);
    // The observed difference at the right, over the second group.
    dc.SetTextColor(c.accent);
    const std::string observed = fw::Format("observed difference: %s", ValueText(doc.Observed()).c_str());
    dc.TextOutAsIs(std::max(0, W - 4 - DrawnWidth(dc, observed)), l.labelY[1], observed);
    dc.SetTextColor(c.ink);
    const std::string title = doc.Statistic() == GroupStatistic::MedianDifference
                                  ? fw::Format("The difference of medians in each shuffle")
                                  : fw::Format("The difference of means in each shuffle");
    dc.TextOutAsIs(40, l.distTitleY, title);
    // Empties the pile and ties it to the new axis. DrawScaleNote below asks dist_ for its scale,
    // so it must come later.
    dist_.Reset(l.dist, layout_.nullAxis);
    DrawValueAxis(dc, layout_.nullAxis, l.dist.bottom + 1, c.ink);
    DrawObservedLines(dc);
    scaleText_.clear();
    DrawScaleNote(dc);
}

// The note is aligned to the right, so the old text is measured again to find where it began
// before it is erased. The caller's text colour is put back.
void CRandView::DrawScaleNote(gfx::Surface& dc) {
    const int W = core::Resources().m_nRefWidth;
    const gfx::Color old = dc.SetTextColor(core::Colours().ground);
    if (!scaleText_.empty()) dc.TextOutAsIs(W - 4 - DrawnWidth(dc, scaleText_), layout_.distTitleY, scaleText_);
    scaleText_ = dist_.PerDot() == 1 ? fw::Format("one dot: one shuffle")
                                     : fw::Format("one dot: up to %d shuffles", dist_.PerDot());
    dc.SetTextColor(core::Colours().ink);
    dc.TextOutAsIs(W - 4 - DrawnWidth(dc, scaleText_), layout_.distTitleY, scaleText_);
    dc.SetTextColor(old);
}

// The p shown is the plain share, so 37 of 1000 gives 0.037 and no hits give 0.000. Callers make
// sure that at least one shuffle exists.
std::string CRandView::CountText() const {
    const CRandDoc& doc = Doc();
    const long made = long(doc.m_results.size());
    return fw::Format("%ld of %ld shuffles as extreme as the observed difference, p \xE2\x89\x88 %.3f",
                      long(doc.m_lExtreme), made, doc.P());
}

void CRandView::DrawRunning(gfx::Surface& dc) {
    const gfx::Color old = dc.SetTextColor(core::Colours().ground);
    if (!runningText_.empty()) dc.TextOutAsIs(40, RunningY(dc), runningText_);
    runningText_.clear();
    if (!Doc().m_results.empty()) {
        runningText_ = CountText();
        dc.SetTextColor(core::Colours().ink);
        dc.TextOutAsIs(40, RunningY(dc), runningText_);
    }
    dc.SetTextColor(old);
}

// Empty when no shuffle was made, which DrawResults and Description must allow for. With the
// teaching aids on, Welch's p shows as a dash where that test gives no result, and the exact p is
// left out where the splits are too many. The first call may enumerate nearly a million splits;
// later ones use the document's cached result.
std::string CRandView::ResultText() const {
    const CRandDoc& doc = Doc();
    const int64_t made = int64_t(doc.m_results.size());
    if (made == 0) return {};
    const double margin = MonteCarloMargin(doc.m_lExtreme, made);
    if (core::TeachingAids()) {
        const std::optional<WelchResult> welch = WelchTest(doc.m_data.values, doc.Second(), doc.TwoSided());
        const std::optional<ExactResult>& exact = doc.Exact();
        const std::string w = welch ? fw::Format("%.3f", welch->p) : std::string("-");
        if (exact) {
            return fw::Format("p \xE2\x89\x88 %.3f \xC2\xB1 %.3f; Welch's t test: p = %s; exact: p = %.4f", doc.P(),
                              margin, w.c_str(), exact->P());
        }
        return fw::Format("p \xE2\x89\x88 %.3f \xC2\xB1 %.3f; Welch's t test: p = %s", doc.P(), margin, w.c_str());
    }
    return fw::Format("p \xE2\x89\x88 %.3f \xC2\xB1 %.3f (a 95 %% Monte Carlo margin)", doc.P(), margin);
}

void CRandView::DrawResults(gfx::Surface& dc) {
    const std::string text = ResultText();
    if (text.empty()) return;
    dc.SetTextColor(core::Colours().ink);
    dc.TextOutAsIs(CentredX(dc, text, 0, core::Resources().m_nRefWidth), FormulaY(), text);
}

// Rebuilds the finished picture from the stored differences. Extremeness is not stored but judged
// again by the same AsExtreme test as in the run, so the colours agree with m_lExtreme. DrawScreen
// resets dist_ first, which keeps a redraw from piling the differences up twice.
void CRandView::DrawFinished(gfx::Surface& dc) {
    const CRandDoc& doc = Doc();
    DrawScreen(dc);
    const double observed = doc.Observed();
    for (double d : doc.m_results) dist_.Add(d, AsExtreme(d, observed, doc.TwoSided()));
    const core::Palette& c = core::Colours();
    dist_.DrawAll(dc, c.ink, c.miss);
    // Again after the dots, which would otherwise cover the lines; the note too, as adding the
    // differences may have changed the number of shuffles to a dot.
    DrawObservedLines(dc);
    DrawScaleNote(dc);
    runningText_.clear();
    DrawRunning(dc);
    DrawResults(dc);
}

// A coroutine that gives way between shuffles. The labels, the observed difference and n are taken
// once before the loop, while `values` refers to the document's own data, so those data must not
// be replaced during a run.
fw::Task<> CRandView::RunDemo() {
    gfx::Surface& dc = RunSurface();
    CRandDoc& doc = Doc();
    StartRunScreen(dc);
    if (doc.m_data.values.empty()) doc.TakeData();
    doc.m_results.clear();
    doc.m_lExtreme = 0;
    runningText_.clear();
    DrawScreen(dc);
    const core::Palette& c = core::Colours();
    const std::vector<double>& values = doc.m_data.values;
    const std::vector<uint8_t> own = doc.Second();
    const double observed = doc.Observed();
    const int n = int(values.size());
    // Set before the announcement, because Description chooses its wording by this flag.
    running_ = true;
    AnnounceDescription();
    // Each shuffle starts from the one before, not from the original labels; a full Fisher-Yates
    // pass gives a uniform dealing from any start. Only labels trade places, so the group sizes
    // never change.
    std::vector<uint8_t> shuffled = own;
    bool abandoned = false;
    doc.m_results.reserve(size_t(doc.m_lCount));
    // With fewer than two values the loop is skipped, and the run ends as done with no results and
    // no p.
    for (int32_t made = 0; made < doc.m_lCount && n > 1; ++made) {
        // The labels dealt again: Fisher and Yates, from the run's own generator.
        for (int i = n - 1; i > 0; --i) std::swap(shuffled[size_t(i)], shuffled[size_t(UniformBelow(i + 1))]);
        const double d = GroupDifference(doc.Statistic(), values, shuffled);
        const bool extreme = AsExtreme(d, observed, doc.TwoSided());
        doc.m_results.push_back(d);
        if (extreme) ++doc.m_lExtreme;
        // When the scale changes, the columns drawn so far are out of date and the whole pile is
        // redrawn, with the lines and note; otherwise one column is enough.
        const bool rescaled = dist_.Add(d, extreme);
        if (rescaled) {
            dist_.DrawAll(dc, c.ink, c.miss);
            DrawObservedLines(dc);
            DrawScaleNote(dc);
        }
        const int column = dist_.ColumnOf(d);
        if (delay_ == 0) {
            if (!rescaled) dist_.DrawColumn(dc, column, c.ink, c.miss);
            // At full speed the count is refreshed only when the loop is about to give way, not
            // for each shuffle.
            if (fw::TimeToYield()) {
                DrawRunning(dc);
                co_await fw::Yield();
            }
        } else {
            DrawRunning(dc);
            DrawGroups(dc, shuffled, false);
            // The extra colour marks the newest dot; the same column is drawn without it after the
            // wait.
            dist_.DrawColumn(dc, column, c.ink, c.miss, &c.sample);
            std::vector<double> a, b;
            // `b` takes the second group, so the formula reads in the order of the difference.
            // Values 5, 7, 4, 8 with labels 1, 0, 1, 0 give means 4.5 and 7.5 and a difference of
            // -3.
            for (int i = 0; i < n; ++i) (shuffled[size_t(i)] ? b : a).push_back(values[size_t(i)]);
            const bool medians = doc.Statistic() == GroupStatistic::MedianDifference;
            const std::string formula = fw::Format(
                "shuffle %ld: %s - %s = %s", long(made) + 1, ValueText(medians ? MedianOf(b) : MeanOf(b)).c_str(),
                ValueText(medians ? MedianOf(a) : MeanOf(a)).c_str(), ValueText(d).c_str());
            const int x = CentredX(dc, formula, 0, core::Resources().m_nRefWidth);
            dc.SetTextColor(c.ink);
            dc.TextOutAsIs(x, FormulaY(), formula);
            AnnouncePassing(formula);
            co_await WaitForStep();
            // The passing picture is undone before the stop flags are looked at, so a run stopped
            // here does not leave a shuffled dealing or its formula behind.
            dc.SetTextColor(c.ground);
            dc.TextOutAsIs(x, FormulaY(), formula);
            dc.SetTextColor(c.ink);
            DrawGroups(dc, own, false);
            dist_.DrawColumn(dc, column, c.ink, c.miss);
        }
        if (helpRequested_) {
            abandoned = true;
            break;
        }
        // Esc is tested after the shuffle has been recorded, so the run ends as done with the
        // shuffles made so far, and p is their share. Help instead abandons the run and returns
        // before m_bDone is set.
        if (escReleased_) break;
    }
    running_ = false;
    if (abandoned) {
        doc.m_lExtreme = 0;
        StopForHelp(dc, FormulaY());
        co_return;
    }
    // Before the closing announcement, since Description returns nothing for a run that is neither
    // running nor done.
    doc.m_bDone = 1;
    DrawRunning(dc);
    DrawResults(dc);
    AnnounceDescription();
}

// --- In words and numbers ------------------------------------------------------------------

std::string CRandView::SummaryWords() const {
    const CRandDoc& doc = Doc();
    const std::vector<std::string> labels = doc.Labels();
    const char* name = fw::Tr(doc.m_data.name.c_str());
    const char* statistic = fw::Tr(StatisticName(doc.Statistic()));
    const std::string observed = ValueText(doc.Observed());
    if (doc.TwoSided()) {
        return fw::Format("Two-sided randomization test of %s: the %s of %s less that of %s is %s", name, statistic,
                          fw::Tr(labels[1].c_str()), fw::Tr(labels[0].c_str()), observed.c_str());
    }
    return fw::Format("One-sided randomization test of %s: the %s of %s less that of %s is %s", name, statistic,
                      fw::Tr(labels[1].c_str()), fw::Tr(labels[0].c_str()), observed.c_str());
}

// The order of the tests matters: prompt, missing settings and an abandoned run come before the
// numbers. A run stopped by Esc after 400 of 1000 shuffles says so, and its p rests on the 400.
std::string CRandView::Description() const {
    const CRandDoc& doc = Doc();
    if (doc.m_bShowPrompt) return "No run yet: choose Start Demo on the Demo menu to set the parameters.";
    if (!doc.m_bParamsSet) return {};
    if (stoppedForHelp_ && !running_) return "The run was abandoned for help; nothing is kept.";
    const long made = long(doc.m_results.size());
    if (running_) {
        return SummaryWords() + fw::Format("; %ld of %ld shuffles so far, %ld of them as extreme", made,
                                           long(doc.m_lCount), long(doc.m_lExtreme));
    }
    if (!doc.m_bDone || made == 0) return {};
    std::string text = SummaryWords();
    if (made < doc.m_lCount) text += fw::Format("; stopped after %ld of %ld shuffles", made, long(doc.m_lCount));
    return text + "; " + CountText() + "; " + ResultText();
}

// Nothing until a run is done. Numbers start at 1 in each kind, so 20 values and 1000 shuffles
// give 1020 rows, and a value without a recorded group gets an empty one.
std::optional<fw::DataTable> CRandView::Data() const {
    const CRandDoc& doc = Doc();
    if (!doc.m_bDone) return std::nullopt;
    fw::DataTable table;
    table.columns = {"kind", "number", "group", "value"};
    for (size_t i = 0; i < doc.m_data.values.size(); ++i) {
        const std::string group = i < doc.m_data.groups.size() ? doc.m_data.groups[i] : std::string();
        table.Row().Add("data").Add(int(i + 1)).Add(group).Add(doc.m_data.values[i]);
    }
    for (size_t i = 0; i < doc.m_results.size(); ++i) {
        table.Row().Add("shuffle").Add(int(i + 1)).Add("").Add(doc.m_results[i]);
    }
    return table;
}

}  // namespace demos
