/*
 * Lets the student click a predicted centre and spread on a plot's axis, draws them as marks and
 * words the comparison with what the run produced. AskPrediction is the interactive part: it shows
 * a prompt, turns clicks into values through AxisScale and returns a Prediction, which may be
 * empty or hold just the centre. The drawing and wording functions take that Prediction with the
 * same PredictionLayout, so they can be called again later. Text is erased by drawing the same
 * strings again in the ground colour.
 */
#include "core/predict.h"

#include <algorithm>
#include <cmath>

#include "core/aids.h"
#include "core/palette.h"
#include "fw/format.h"
#include "fw/i18n.h"
#include "fw/keys.h"
#include "fw/run.h"
#include "gfx/saved_state.h"

namespace core {

namespace {

// One switch for the whole program; PredictFirst combines it with the teaching aids at each call,
// so a change takes effect at the next question.
bool g_ask = true;

// Two decimals, with no "-0.00" for a value that rounds to zero.
std::string Number(double v) {
    // The limit is half of the last printed decimal: -0.004 would otherwise come out as "-0.00".
    if (std::fabs(v) < 0.005) v = 0.0;
    return fw::Format("%.2f", v);
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string line;
    for (const std::string& p : parts) line += (line.empty() ? "" : " ") + p;
    return line;
}

}  // namespace

bool PredictFirst() { return g_ask && TeachingAids(); }
void AskPredictions(bool on) { g_ask = on; }

double Moments::Mean() const { return n > 0 ? sum / double(n) : 0.0; }

double Moments::Sd() const {
    if (n == 0) return 0.0;
    const double mean = Mean();
    // Mean of the squares less the square of the mean: values 1 and 3 give 10 / 2 - 4 = 1. For
    // nearly equal values rounding can push the difference just below 0, and without the clamp the
    // root would be NaN.
    return std::sqrt(std::max(0.0, sumSquares / double(n) - mean * mean));
}

// Rounds to the nearest pixel, so a value that came from ValueAt leads back to the pixel clicked.
// With x0 = 40, v0 = -5 and perPixel = 0.02, the value 0 lands on 40 + 250 = 290.
int AxisScale::XOf(double v) const { return x0 + int(std::lround((v - v0) / perPixel)); }

std::vector<std::string> CentrePrompt(const PredictionLayout& layout) {
    return {_("Predict first: click where you expect"),
            fw::Format("the centre of the %s;", fw::Tr(layout.promptNoun.c_str())), _("Enter skips.")};
}

std::vector<std::string> SpreadPrompt() {
    return {_("Now click one standard deviation"), _("away from that centre;"), _("Enter skips.")};
}

std::vector<std::string> PredictionResult(const Prediction& p, const PredictionLayout& layout, const Moments& m) {
    std::string you = fw::Format("You predicted %s", Number(p.centre).c_str());
    // Left out when the student skipped the second click. The two escaped bytes are the plus-minus
    // sign in UTF-8.
    if (p.spreadSet) you += " \xC2\xB1 " + Number(p.spread);
    return {you + ";", fw::Format("the %s", fw::Tr(layout.resultNoun.c_str())),
            fw::Format("have %s \xC2\xB1 %s.", Number(m.Mean()).c_str(), Number(m.Sd()).c_str())};
}

std::string PredictionWords(const Prediction& p, const PredictionLayout& layout, const Moments& m) {
    std::string words = Joined(PredictionResult(p, layout, m));
    // Changes an ASCII capital only; the first byte of a multi-byte UTF-8 letter lies outside A to
    // Z and stays as it is.
    if (words[0] >= 'A' && words[0] <= 'Z') words[0] = char(words[0] - 'A' + 'a');
    return words;
}

// To erase a text, pass the very parts and layout it was drawn with: the position in the centred
// form depends on the measured width of the line.
void DrawPredictionText(gfx::Surface& dc, const PredictionLayout& layout, const std::vector<std::string>& parts,
                        gfx::Color colour) {
    const gfx::Color old = dc.SetTextColor(colour);
    if (layout.stacked) {
        int y = layout.textTop;
        for (const std::string& part : parts) {
            dc.TextOut(layout.textLeft, y, part);
            y += dc.GetTextExtent(part).cy;
        }
    } else {
        const std::string line = Joined(parts);
        dc.TextOut(layout.textCentreX - dc.GetTextExtent(line).cx / 2, layout.textTop, line);
    }
    dc.SetTextColor(old);
}

void DrawPredictionMarks(gfx::Surface& dc, const PredictionLayout& layout, const Prediction& p) {
    if (!p.centreSet) return;
    const AxisScale& s = layout.scale;
    const gfx::SavedState saved(dc);
    dc.SelectPen(Palette::PenOf(layout.markColour));
    // Two pixels wide, to stand out against the histogram's one-pixel columns.
    const int c = s.XOf(p.centre);
    for (int x : {c, c + 1}) {
        dc.MoveTo(x, layout.markBottom);
        dc.LineTo(x, layout.markTop);
    }
    if (!p.spreadSet) return;
    // A wide spread can reach beyond the plot although both clicks lay inside it, so the bar is
    // cut to the scale's range.
    const int lo = std::max(s.left, s.XOf(p.centre - p.spread));
    const int hi = std::min(s.right, s.XOf(p.centre + p.spread));
    const int y = layout.spreadY;
    for (int dy : {0, 1}) {
        dc.MoveTo(lo, y + dy);
        dc.LineTo(hi + 1, y + dy);
    }
    // End ticks where the bar is not cut off by the plot's edge.
    for (const auto& [x, v] : {std::pair{lo, p.centre - p.spread}, std::pair{hi, p.centre + p.spread}}) {
        // A cut end no longer matches its value's own pixel: with left = 40 and a lower end at 25,
        // lo is 40, the two differ and no tick is drawn.
        if (s.XOf(v) != x) continue;
        dc.MoveTo(x, y - 6);
        dc.LineTo(x, y + 8);
    }
}

int DrawNumberScale(gfx::Surface& dc, const AxisScale& s, int y, int decimals, gfx::Color colour) {
    const gfx::SavedState saved(dc);
    dc.SelectPen(Palette::PenOf(colour));
    const gfx::Color old = dc.SetTextColor(colour);
    dc.MoveTo(s.left, y);
    dc.LineTo(s.right + 1, y);
    int bottom = y;
    for (int x : {s.left, (s.left + s.right) / 2, s.right}) {
        dc.MoveTo(x, y - 3);
        dc.LineTo(x, y + 5);
        // The label is the value at the tick's whole pixel, so when the middle is rounded down the
        // number still belongs to the place marked.
        double v = s.ValueAt(x);
        if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0.0;
        const std::string label = fw::Format("%.*f", decimals, v);
        const gfx::Size e = dc.GetTextExtent(label);
        dc.TextOut(x - e.cx / 2, y + 6, label);
        bottom = std::max(bottom, y + 6 + e.cy);
    }
    dc.SetTextColor(old);
    return bottom;
}

// A coroutine that keeps its references and the asking pointer across every wait, so the view,
// surface, layout and flag must outlive the task.
fw::Task<Prediction> AskPrediction(fw::View& view, gfx::Surface& dc, const PredictionLayout& layout, bool* asking) {
    Prediction p;
    const gfx::Color ink = Colours().ink, ground = Colours().ground;
    std::vector<std::string> prompt = CentrePrompt(layout);
    DrawPredictionText(dc, layout, prompt, ink);
    view.Announce(Joined(prompt));
    *asking = true;
    const AxisScale& s = layout.scale;
    while (!p.spreadSet) {
        const fw::Msg m = co_await fw::NextMessage([](const fw::Msg& msg) {
            return msg.type == fw::MsgType::LButtonDown ||
                   (msg.type == fw::MsgType::KeyDown && msg.key == fw::Key::Enter);
        });
        if (m.type == fw::MsgType::KeyDown) break;
        const int x = view.DPtoLP(m.pt).x;
        // A click beside the scale changes nothing; the loop waits again with the same prompt
        // showing.
        if (x < s.left || x > s.right) continue;
        if (!p.centreSet) {
            p.centreSet = true;
            p.centreX = x;
            p.centre = s.ValueAt(x);
            // Must come before prompt is replaced, since erasing needs the old strings.
            DrawPredictionText(dc, layout, prompt, ground);
            prompt = SpreadPrompt();
            DrawPredictionText(dc, layout, prompt, ink);
            // Said in English as a whole, as the descriptions are, rather than mixed.
            std::string said;
            {
                const fw::EnglishTexts english;
                // SpreadPrompt is called afresh because prompt already holds strings worded before
                // the switch to English.
                said = "your centre: " + Number(p.centre) + "; " + Joined(SpreadPrompt());
            }
            view.Announce(said);
        } else {
            p.spreadSet = true;
            p.spreadX = x;
            // The distance counts the same on either side of the centre. A second click on the
            // centre's own pixel gives a spread of 0, which still counts as set.
            p.spread = std::fabs(s.ValueAt(x) - p.centre);
            const fw::EnglishTexts english;
            view.Announce("your standard deviation: " + Number(p.spread));
        }
        DrawPredictionMarks(dc, layout, p);
    }
    *asking = false;
    // Whichever way the loop ended, prompt holds the text now on screen: the first one if Enter
    // came before a centre was set, otherwise the second.
    DrawPredictionText(dc, layout, prompt, ground);
    co_return p;
}

}  // namespace core
