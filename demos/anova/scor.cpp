/*
 * Runs a drill of eight slow and eight fast targets in turn and tests the two sets of scores with
 * a one-way analysis of variance. Painting drives it: while the document is unfinished, the paint
 * is the session coroutine, which offers practice blocks, runs the block that counts, copies its
 * scores to the document and shows the table. Until that copy the scores live only in the view's
 * session state. Afterwards the summary, the description and the data table work from the
 * document, which keeps scores and totals but no squares, so each of them squares the scores
 * again.
 */
#include "demos/anova/scor.h"
#include "fw/i18n.h"
#include "core/captions.h"
#include "core/aids.h"
#include "resources/ids.h"
#include "core/palette.h"

#include "core/frame_resources.h"
#include "fw/app.h"
#include "fw/run.h"
#include "fw/format.h"

namespace demos {

namespace {

// The same builder serves drawing and erasing, so a line can be erased with exactly the text that
// was drawn, as long as the scores and total have not changed in between.
std::string SlowLine(const int16_t* s, int16_t total) {
    return anova::ScoreLine(N_("Slow scores =  "), anova::Scores(s, 8), total, N_("    Total = %hd"));
}
std::string FastLine(const int16_t* s, int16_t total) {
    return anova::ScoreLine(N_("Fast scores =  "), anova::Scores(s, 8), total, N_("    Total = %hd"));
}
std::string SlowSquaresLine(const anova::Squares& q) {
    return anova::ScoreLine(N_("Slow squares =  "), anova::Scores(q.values), q.sum, N_("    Total = %hd"));
}
std::string FastSquaresLine(const anova::Squares& q) {
    return anova::ScoreLine(N_("Fast squares =  "), anova::Scores(q.values), q.sum, N_("    Total = %hd"));
}

// Done means that all sixteen trials ran. Esc at the closing key wait still gives Done, so callers
// test escapeRequested as well.
enum class Block { Done, Abandoned };

// Leaves the block's scores and totals in S and its two score lines on screen; the caller decides
// whether they are practice to erase or data to keep. The document is only read here.
fw::Task<Block> RunBlock(anova::Session& session, CScorView::ScorState& S, const CScorDoc& doc, int W, int H) {
    // A fresh block.
    session.StartBlock(W, H);
    // The totals are summed up trial by trial below, so a second block would add to the first
    // without this reset. The score arrays need none, since a full block overwrites all eight
    // entries.
    S.slowTotal = 0;
    S.fastTotal = 0;
    anova::TrialSetup t;
    t.size = doc.m_nTargetSize;
    t.W = W;
    t.H = H;
    // Targets may use the full width in this drill. Only the speed changes from trial to trial, so
    // the rest of the setup is filled in once.
    t.limit = W;
    t.ready = {{0, 20, N_("Hit any key when ready.")}};
    t.scoreY = 20;
    // Eight slow and eight fast trials, in turn.
    for (int i = 0; i < 8; ++i) {
        t.speed = doc.m_nSlowSpeed;
        const int16_t slow = co_await session.Trial(t);
        S.slow[i] = slow;
        // Tested after each trial rather than each pair, so Esc in a slow trial does not start the
        // fast one.
        if (S.escapeRequested) co_return Block::Abandoned;
        t.speed = doc.m_nFastSpeed;
        const int16_t fast = co_await session.Trial(t);
        S.fast[i] = fast;
        if (S.escapeRequested) co_return Block::Abandoned;
        // Added only once both trials of the pair are in. The sum is computed as int and cast back
        // to the 16-bit total.
        S.slowTotal = int16_t(S.slowTotal + S.slow[i]);
        S.fastTotal = int16_t(S.fastTotal + S.fast[i]);
    }
    // The block's scores, until a key.
    session.Text(0, 40, SlowLine(S.slow, S.slowTotal));
    session.Text(0, 80, FastLine(S.fast, S.fastTotal));
    session.Text(0, 120, N_("Hit any key."));
    co_await session.WaitForKey();
    // Only the prompt goes; the score lines stay at 40 and 80. In the data session the slow
    // squares line is drawn at 120, right where this prompt stood.
    session.Erase(0, 120, N_("Hit any key."));
    co_return Block::Done;
}

// Rebuilds the drawn lines from S, so it must run before the next RunBlock resets the totals.
void ErasePracticeScreen(anova::Session& session, const CScorView::ScorState& S) {
    session.Erase(0, 0, anova::kPracticeTitle);
    session.Erase(0, 40, SlowLine(S.slow, S.slowTotal));
    session.Erase(0, 80, FastLine(S.fast, S.fastTotal));
}

// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_("Your scores at slow and fast targets, and their F test");

}  // namespace

// --- Statistics -------------------------------------------------------------------------

template <class T>
OneWayAnovaOf<T> ComputeOneWay(int16_t slowTotal, int16_t fastTotal, int16_t slowSquares, int16_t fastSquares) {
    // With totals 96 and 64 and squares 1200 and 560: G = 160, CF = 25600 / 16 = 1600, SST = 1760
    // - 1600 = 160, SSB = 13312 / 8 - 1600 = 64, SSW = 96 and MSW = 96 / 14 = 6.86, so F is 64 /
    // 6.86 = 9.33.
    OneWayAnovaOf<T> a;
    const T T1 = slowTotal, T2 = fastTotal;
    const T G = T1 + T2;
    const T CF = G * G / T(16);
    // The two sums are added as int before the conversion to T, so their sum may exceed the 16-bit
    // range.
    a.SST = T(slowSquares + fastSquares) - CF;
    // Each total covers 8 scores, hence the division by 8, while CF spreads the grand total over
    // all 16.
    a.SSB = (T1 * T1 + T2 * T2) / T(8) - CF;
    a.MSB = a.SSB / T(1);
    // Within is what Between leaves of the total, so SST and SSB must be ready first. Its 14
    // degrees of freedom are the 16 scores less the two group totals.
    a.SSW = a.SST - a.SSB;
    a.MSW = a.SSW / T(14);
    return a;
}
// The template's body is in this source file and the header only declares it, so other files can
// link only to the types instantiated here. Another T needs its own line.
template OneWayAnovaOf<float> ComputeOneWay<float>(int16_t, int16_t, int16_t, int16_t);
template OneWayAnovaOf<double> ComputeOneWay<double>(int16_t, int16_t, int16_t, int16_t);

// Over eight trials this asks for an average of 10 on slow targets and 5 on fast ones. Both must
// hold: 79 and 60 is not enough.
bool ReadyForData(int16_t slowTotal, int16_t fastTotal) { return slowTotal >= 80 && fastTotal >= 40; }

std::vector<std::string> OneWayTableLines(const OneWayAnova& a) {
    // The aids only lengthen the Between and Within rows, with a p value and the critical F. Both
    // forms have four rows, so callers can place them alike.
    if (core::TeachingAids()) {
        return {
            N_("Source              SS         df          MS            F"),
            fw::Format("Between         %8.2f       %2.0f      %8.2f      ", a.SSB, 1.0, a.MSB) +
                anova::FRatioText(a.MSB, a.MSW, N_("undefined (MSW = 0)")) + anova::PValueText(a.MSB, a.MSW, 1, 14),
            fw::Format("Within          %8.2f       %2.0f      %8.2f", a.SSW, 14.0, a.MSW) +
                anova::CriticalFText(1, 14),
            fw::Format("Totals          %8.2f       %2.0f", a.SST, 15.0),
        };
    }
    return {
        N_("Source              SS         df          MS            F"),
        fw::Format("Between         %8.2f       %2.0f      %8.2f      ", a.SSB, 1.0, a.MSB) +
            anova::FRatioText(a.MSB, a.MSW, N_("undefined (MSW = 0)")),
        fw::Format("Within          %8.2f       %2.0f      %8.2f", a.SSW, 14.0, a.MSW),
        fw::Format("Totals          %8.2f       %2.0f", a.SST, 15.0),
    };
}

// --- Document ---------------------------------------------------------------------------

void CScorDoc::DescribeState(fw::FieldWriter& w) const {
    // The scores and totals written here stay zero until a data block is complete, because
    // practice results never reach the document.
    DescribeTargets(w);
    w.IntArray("m_nSlowScores", m_nSlowScores);
    w.IntArray("m_nFastScores", m_nFastScores);
    w.Int("m_nSlowTotal", m_nSlowTotal);
    w.Int("m_nFastTotal", m_nFastTotal);
    w.Int("m_bAbandoned", m_bAbandoned);
    w.Int("m_bFinished", m_bFinished);
}

// --- View -------------------------------------------------------------------------------

CScorView::CScorView() : CDrillView(session_) {}

fw::Task<> CScorView::Paint(gfx::Surface& dc) {
    const CScorDoc& doc = *GetDocument();
    // The summary, or the session.
    if (doc.m_bFinished) DrawSummary(dc);
    else co_await RunSession(dc);
}

std::string CScorView::Description() const {
    const CScorDoc& doc = *GetDocument();
    if (doc.m_bAbandoned) return "The drill was abandoned.";
    if (doc.m_bFinished) {
        const anova::Squares slowSq = anova::Square(anova::Scores(doc.m_nSlowScores));
        const anova::Squares fastSq = anova::Square(anova::Scores(doc.m_nFastScores));
        std::vector<std::string> lines = {SlowLine(doc.m_nSlowScores, doc.m_nSlowTotal),
                                          FastLine(doc.m_nFastScores, doc.m_nFastTotal), SlowSquaresLine(slowSq),
                                          FastSquaresLine(fastSq)};
        for (const std::string& line :
             OneWayTableLines(ComputeOneWay(doc.m_nSlowTotal, doc.m_nFastTotal, slowSq.sum, fastSq.sum))) {
            lines.push_back(line);
        }
        // Four score and squares lines come first, so index 4 is the table's header row. Adding a
        // line before the table means moving this index.
        lines[4] = "Analysis of variance: " + lines[4];
        return anova::JoinLines(lines);
    }
    if (!session_.running) return {};
    // 16 is the number of trials in a block, eight pairs.
    return "One-way Anova drill, slow and fast targets in turn. " + SessionWords(16);
}

// The layout is the session's moved up by 40, as there is no title row: scores at 0 and 40,
// squares at 80 and 120, table rows from 240 to 360.
void CScorView::DrawSummary(gfx::Surface& dc) {
    const CScorDoc& doc = *GetDocument();
    const anova::Squares slowSq = anova::Square(anova::Scores(doc.m_nSlowScores));
    const anova::Squares fastSq = anova::Square(anova::Scores(doc.m_nFastScores));
    dc.TextOut(0, 0, SlowLine(doc.m_nSlowScores, doc.m_nSlowTotal));
    dc.TextOut(0, 40, FastLine(doc.m_nFastScores, doc.m_nFastTotal));
    dc.TextOut(0, 80, SlowSquaresLine(slowSq));
    dc.TextOut(0, 120, FastSquaresLine(fastSq));
    dc.TextOut(0, 160, anova::kComputePrompt);
    dc.TextOut(0, 200, anova::kCheckPrompt);
    const auto table = OneWayTableLines(ComputeOneWay(doc.m_nSlowTotal, doc.m_nFastTotal, slowSq.sum, fastSq.sum));
    for (size_t i = 0; i < table.size(); ++i) dc.TextOut(0, 240 + 40 * int(i), table[i]);
    anova::DrawAnovaCaption(dc, kCaption);
}

fw::Task<> CScorView::RunSession(gfx::Surface& dc) {
    // A reference to the view's member, not a local copy, so Description() can follow the session
    // while this coroutine is suspended.
    ScorState& S = session_;
    CScorDoc& doc = *GetDocument();
    const int W = core::Resources().m_nRefWidth, H = core::Resources().m_nRefHeight;
    anova::Session session(*this, dc, S);
    S.running = 1;
    // Practice?
    S.practice = co_await session.Ask(anova::kPracticeQuestion);
    session.Capture();
    // Practice blocks, while wanted.
    while (S.practice) {
        session.Text(0, 0, anova::kPracticeTitle);
        const Block block = co_await RunBlock(session, S, doc, W, H);
        if (block == Block::Abandoned || S.escapeRequested) {
            doc.m_bAbandoned = 1;
            co_return;
        }
        // A good enough block ends practice without asking. Otherwise the student chooses, and a
        // no also leads on to the data block, so reaching the threshold is not a condition for it.
        if (ReadyForData(S.slowTotal, S.fastTotal)) {
            S.practice = 0;
            ErasePracticeScreen(session, S);
        } else {
            session.Text(0, 20, anova::kMorePractice);
            co_await session.WaitForKey();
            if (S.escapeRequested) {
                doc.m_bAbandoned = 1;
                co_return;
            }
            session.Erase(0, 20, anova::kMorePractice);
            ErasePracticeScreen(session, S);
            S.practice = co_await session.Ask(anova::kAnotherPractice);
        }
    }
    // The block that counts.
    session.Text(0, 0, anova::kDataPrompt);
    co_await session.WaitForKey();
    if (S.escapeRequested) {
        doc.m_bAbandoned = 1;
        co_return;
    }
    session.Erase(0, 0, anova::kDataPrompt);
    // RunBlock starts its totals from zero, so nothing from practice enters the data.
    const Block block = co_await RunBlock(session, S, doc, W, H);
    if (block == Block::Abandoned || S.escapeRequested) {
        doc.m_bAbandoned = 1;
        co_return;
    }
    // The scores kept.
    for (int i = 0; i < 8; ++i) {
        doc.m_nSlowScores[i] = S.slow[i];
        doc.m_nFastScores[i] = S.fast[i];
    }
    doc.m_nSlowTotal = S.slowTotal;
    doc.m_nFastTotal = S.fastTotal;
    S.slowSquares = anova::Square(anova::Scores(S.slow));
    S.fastSquares = anova::Square(anova::Scores(S.fast));
    session.Text(0, 120, SlowSquaresLine(S.slowSquares));
    session.Text(0, 160, FastSquaresLine(S.fastSquares));
    session.Text(0, 200, anova::kComputePrompt);
    session.Text(0, 240, anova::kCheckPrompt);
    // The scores are in: any key, Esc too, shows the table.
    co_await session.WaitForKey(anova::kHintCheck);
    // The scores are complete, so an Esc at this wait must not remain as a request to abandon.
    S.escapeRequested = 0;
    // The analysis of variance table.
    const auto table = OneWayTableLines(ComputeOneWay(S.slowTotal, S.fastTotal, S.slowSquares.sum, S.fastSquares.sum));
    // The rows run from 280 to 400, below the two prompts, which stay on screen.
    for (size_t i = 0; i < table.size(); ++i) session.Text(0, 280 + 40 * int(i), table[i]);
    anova::DrawAnovaCaption(dc, kCaption);
    // Finished.
    doc.m_bFinished = 1;
    // The finished flag is already set, so Description() gives the results by the time the
    // announcement is made.
    S.running = 0;
    AnnounceDescription();
}

std::optional<fw::DataTable> CScorView::Data() const {
    const CScorDoc& doc = *GetDocument();
    if (!doc.m_bFinished) return std::nullopt;
    const anova::Squares slowSq = anova::Square(anova::Scores(doc.m_nSlowScores));
    const anova::Squares fastSq = anova::Square(anova::Scores(doc.m_nFastScores));
    // The data's statistics in double: the screen's table keeps its single-precision digits.
    const auto a = ComputeOneWay<double>(doc.m_nSlowTotal, doc.m_nFastTotal, slowSq.sum, fastSq.sum);
    fw::DataTable table = anova::AnovaTableColumns();
    anova::AddScores(table, "slow", anova::Scores(doc.m_nSlowScores));
    anova::AddScores(table, "fast", anova::Scores(doc.m_nFastScores));
    anova::AddSource(table, "Between", a.SSB, 1, a.MSB, a.MSW);
    // Within is the divisor of the F ratio and has none of its own, so the row is built by hand
    // with an empty last cell.
    table.Row().Add("Within").Add("").Add("").Add(double(a.SSW)).Add(14).Add(double(a.MSW)).Add("");
    anova::AddTotal(table, a.SST, 15);
    return table;
}

}  // namespace demos
