/*
 * Runs a drill that crosses target speed with the space used, the whole width or a quarter of it,
 * and tests both effects and their interaction with a two-way analysis of variance. An unfinished
 * document is painted by running the session: optional practice blocks, then one block that
 * counts, whose scores are copied to the document before the table is shown. A finished document
 * is painted from those stored scores, and the description and data table are built from them too.
 * The four combinations, or cells, are handled by index, so every array of labels, scores, totals
 * or squares must keep the same cell order.
 */
#include "demos/anova/scor2.h"
#include "fw/i18n.h"
#include "core/aids.h"
#include "resources/ids.h"
#include "core/palette.h"

#include "core/frame_resources.h"
#include "fw/app.h"
#include "fw/run.h"
#include "fw/format.h"

namespace demos {

namespace {

const char* const kReady = N_("You're ready for the data session.  Hit any key.");

// Indexed by cell: slow whole, fast whole, slow quarter, fast quarter. kSquareLabels, kDivisor and
// the arrays built from the document's members follow the same order; changing one alone would put
// scores under the wrong label.
const char* const kScoreLabels[kCells] = {N_("Slow x Whole scores =  "), N_("Fast x Whole scores =  "),
                                          N_("Slow x 1/4 scores =  "), N_("Fast x 1/4 scores =  ")};
const char* const kSquareLabels[kCells] = {N_("Slow x Whole squares =  "), N_("Fast x Whole squares =  "),
                                           N_("Slow x 1/4 squares =  "), N_("Fast x 1/4 squares =  ")};
// Space divisors of the cells: the whole window, or its left quarter.
const int kDivisor[kCells] = {1, 1, 4, 4};

// Used for drawing and for erasing, so the erased text matches the drawn one while the cell's
// scores and total are unchanged.
std::string ScoreLine(int cell, const int16_t* scores, int16_t total) {
    return anova::ScoreLine(kScoreLabels[cell], anova::Scores(scores, 8), total, N_("  Total = %hd"));
}
std::string SquaresLine(int cell, const anova::Squares& q) {
    return anova::ScoreLine(kSquareLabels[cell], anova::Scores(q.values), q.sum, N_("  Total = %hd"));
}

enum class Block { Done, Abandoned };

// Runs 32 trials, eight rounds through the four cells, so each condition is spread over the whole
// block instead of being played in one stretch. V is the height of a text row. The results stay in
// S, and the caller decides whether they count.
fw::Task<Block> RunBlock(anova::Session& session, CScor2View::Scor2State& S, const CScor2Doc& doc, int W, int H,
                         int V) {
    session.StartBlock(W, H);
    // The trials below add to these totals, so each block has to begin from zero or practice would
    // be counted into the data.
    for (int16_t& t : S.totals) t = 0;
    anova::TrialSetup t;
    t.size = doc.m_nTargetSize;
    t.W = W;
    t.H = H;
    t.endSlack = 1;
    t.ready = {{0, V / 2, N_("Hit any key")}, {0, V / 2 + 24, N_("  when ready.")}};
    t.scoreY = V / 2;
    for (int i = 0; i < 8; ++i) {
        for (int cell = 0; cell < kCells; ++cell) {
            // Speed and space both follow from the cell index: the two slow cells share one speed,
            // the two whole cells one limit.
            const bool slow = cell == SlowWhole || cell == SlowQuarter;
            t.speed = slow ? doc.m_nSlowSpeed : doc.m_nFastSpeed;
            // With W = 640 the limits are 640, 640, 160 and 160.
            t.limit = W / kDivisor[cell];
            const int16_t score = co_await session.Trial(t);
            S.scores[cell][i] = score;
            // The total takes the score before Esc is tested, so after an abandoned block it may
            // include the interrupted trial. RunSession then leaves without copying anything to
            // the document.
            S.totals[cell] = int16_t(S.totals[cell] + score);
            if (S.escapeRequested) co_return Block::Abandoned;
        }
    }
    for (int cell = 0; cell < kCells; ++cell)
        session.Text(0, (cell + 1) * V, ScoreLine(cell, S.scores[cell], S.totals[cell]));
    session.Text(0, 5 * V, N_("Hit any key."));
    co_await session.WaitForKey();
    // Row 5 has to be cleared because the data session draws its first squares line there. The
    // score lines in rows 1 to 4 stay. Esc at the wait above still returns Done, so the caller
    // tests escapeRequested itself.
    session.Erase(0, 5 * V, N_("Hit any key."));
    co_return Block::Done;
}

// The score lines are rebuilt from S, so this must run before another block changes the scores or
// totals.
void ErasePracticeScreen(anova::Session& session, const CScor2View::Scor2State& S, int V) {
    session.Erase(0, 0, anova::kPracticeTitle);
    for (int cell = 0; cell < kCells; ++cell)
        session.Erase(0, (cell + 1) * V, ScoreLine(cell, S.scores[cell], S.totals[cell]));
}

// With the aids, under the title: what the picture shows.
constexpr const char* kCaption = N_("Your scores by speed and space, and their F tests");

}  // namespace

// --- Statistics -------------------------------------------------------------------------

template <class T>
TwoWayAnovaOf<T> ComputeTwoWay(const int16_t totals[kCells], const int16_t squares[kCells]) {
    // With totals 96 slow whole, 48 fast whole, 64 slow quarter and 32 fast quarter, and squares
    // adding up to 2192: G = 240 and CF = 57600 / 32 = 1800, so SST = 392, SSSpeed = 2000 - 1800 =
    // 200, SSSpace = 1872 - 1800 = 72, SSError = 2192 - 2080 = 112 and SSInteraction = 8. MSError
    // is 112 / 28 = 4, which gives F ratios of 50 for speed, 18 for space and 2 for the
    // interaction.
    TwoWayAnovaOf<T> a;
    const T TSW = totals[SlowWhole], TFW = totals[FastWhole], TSQ = totals[SlowQuarter], TFQ = totals[FastQuarter];
    // Each of Quarter, Whole, Slow and Fast joins two cells and so covers 16 scores, which is the
    // divisor of their squares below. A single cell is divided by 8 and the grand total by 32.
    const T Quarter = TFQ + TSQ;
    const T G = TFQ + TSQ + TFW + TSW;
    const T Whole = TFW + TSW;
    const T Slow = TSQ + TSW;
    const T Fast = TFQ + TFW;
    const int16_t sumX2 = int16_t(squares[0] + squares[1] + squares[2] + squares[3]);
    const T CF = G * G / T(32);
    a.SST = T(sumX2) - CF;
    a.SSSpeed = (Fast * Fast + Slow * Slow) / T(16) - CF;
    a.SSSpace = (Quarter * Quarter + Whole * Whole) / T(16) - CF;
    // Error is the spread inside the cells: the raw squares less what the four cell totals
    // explain. CF plays no part in it.
    a.SSError = T(sumX2) - (TFQ * TFQ + TSQ * TSQ + TFW * TFW + TSW * TSW) / T(8);
    // The interaction is what remains of SST, so the other three sums must be computed before it.
    a.SSInteraction = a.SST - a.SSSpeed - a.SSSpace - a.SSError;
    a.MSSpace = a.SSSpace / T(1);
    a.MSSpeed = a.SSSpeed / T(1);
    a.MSInteraction = a.SSInteraction / T(1);
    // Each of the four cells gives 8 - 1 = 7 degrees of freedom, 28 in all. The effects have one
    // each, and together they make the 31 of the Totals row.
    a.MSError = a.SSError / T(28);
    return a;
}
// The body is not in the header, so these two lines provide the only types that other files can
// link to: float for the table on screen, double for the data.
template TwoWayAnovaOf<float> ComputeTwoWay<float>(const int16_t[kCells], const int16_t[kCells]);
template TwoWayAnovaOf<double> ComputeTwoWay<double>(const int16_t[kCells], const int16_t[kCells]);

// Over eight trials the averages needed are 10, 5, 5 and 2, lower where the target is fast or the
// space is small. All four must hold: 90, 45, 40 and 15 fails on the last.
bool ReadyForData(const int16_t t[kCells]) {
    return t[SlowWhole] >= 80 && t[FastWhole] >= 40 && t[SlowQuarter] >= 40 && t[FastQuarter] >= 16;
}

// Gives six rows with or without the aids, which only lengthen the effect and Error rows. The
// session's layout depends on that count, since its last row is also the last on the screen.
std::vector<std::string> TwoWayTableLines(const TwoWayAnova& a) {
    const char* const zero = N_("undefined (MS Error = 0)");
    if (core::TeachingAids()) {
        // Each effect is tested against the same error term with 1 and 28 degrees of freedom, so
        // only its mean square varies.
        auto p = [&a](float ms) { return anova::PValueText(ms, a.MSError, 1, 28); };
        return {
            N_("Source              SS         df          MS            F"),
            fw::Format("Space           %8.2f       %2.0f      %8.2f      ", a.SSSpace, 1.0, a.MSSpace) +
                anova::FRatioText(a.MSSpace, a.MSError, zero) + p(a.MSSpace),
            fw::Format("Speed           %8.2f       %2.0f      %8.2f      ", a.SSSpeed, 1.0, a.MSSpeed) +
                anova::FRatioText(a.MSSpeed, a.MSError, zero) + p(a.MSSpeed),
            fw::Format("Interaction     %8.2f       %2.0f      %8.2f      ", a.SSInteraction, 1.0, a.MSInteraction) +
                anova::FRatioText(a.MSInteraction, a.MSError, zero) + p(a.MSInteraction),
            fw::Format("Error           %8.2f       %2.0f      %8.2f", a.SSError, 28.0, a.MSError) +
                anova::CriticalFText(1, 28),
            fw::Format("Totals          %8.2f       %2.0f", a.SST, 31.0),
        };
    }
    return {
        N_("Source              SS         df          MS            F"),
        fw::Format("Space           %8.2f       %2.0f      %8.2f      ", a.SSSpace, 1.0, a.MSSpace) +
            anova::FRatioText(a.MSSpace, a.MSError, zero),
        fw::Format("Speed           %8.2f       %2.0f      %8.2f      ", a.SSSpeed, 1.0, a.MSSpeed) +
            anova::FRatioText(a.MSSpeed, a.MSError, zero),
        fw::Format("Interaction     %8.2f       %2.0f      %8.2f      ", a.SSInteraction, 1.0, a.MSInteraction) +
            anova::FRatioText(a.MSInteraction, a.MSError, zero),
        fw::Format("Error           %8.2f       %2.0f      %8.2f", a.SSError, 28.0, a.MSError),
        fw::Format("Totals          %8.2f       %2.0f", a.SST, 31.0),
    };
}

// --- Document ---------------------------------------------------------------------------

void CScor2Doc::DescribeState(fw::FieldWriter& w) const {
    w.Int("m_bAbandoned", m_bAbandoned);
    w.Int("m_bFinished", m_bFinished);
    DescribeTargets(w);
    w.IntArray("m_nSlowWholeScores", m_nSlowWholeScores);
    w.IntArray("m_nFastWholeScores", m_nFastWholeScores);
    w.IntArray("m_nSlowQuarterScores", m_nSlowQuarterScores);
    w.IntArray("m_nFastQuarterScores", m_nFastQuarterScores);
    w.Int("m_nSlowWholeTotal", m_nSlowWholeTotal);
    w.Int("m_nFastWholeTotal", m_nFastWholeTotal);
    w.Int("m_nSlowQuarterTotal", m_nSlowQuarterTotal);
    w.Int("m_nFastQuarterTotal", m_nFastQuarterTotal);
}

// --- View -------------------------------------------------------------------------------

CScor2View::CScor2View() : CDrillView(session_) {}

fw::Task<> CScor2View::Paint(gfx::Surface& dc) {
    const CScor2Doc& doc = *GetDocument();
    // The screen is divided into 16 text rows, so a height of 480 gives rows of 30. The session
    // uses them all: the title in row 0, and the table's last line in row 15.
    const int V = core::Resources().m_nRefHeight / 16;
    // The summary, or the session.
    if (doc.m_bFinished) DrawSummary(dc, V);
    else co_await RunSession(dc, V);
}

std::string CScor2View::Description() const {
    const CScor2Doc& doc = *GetDocument();
    if (doc.m_bAbandoned) return "The drill was abandoned.";
    if (doc.m_bFinished) {
        // The document keeps each cell in members of its own; these arrays bring them into cell
        // order so that loops and ComputeTwoWay can index them.
        const int16_t* scores[kCells] = {doc.m_nSlowWholeScores, doc.m_nFastWholeScores, doc.m_nSlowQuarterScores,
                                         doc.m_nFastQuarterScores};
        const int16_t totals[kCells] = {doc.m_nSlowWholeTotal, doc.m_nFastWholeTotal, doc.m_nSlowQuarterTotal,
                                        doc.m_nFastQuarterTotal};
        std::vector<std::string> lines;
        anova::Squares squares[kCells];
        int16_t sums[kCells];
        for (int cell = 0; cell < kCells; ++cell) {
            squares[cell] = anova::Square(anova::Scores(scores[cell], 8));
            sums[cell] = squares[cell].sum;
            lines.push_back(ScoreLine(cell, scores[cell], totals[cell]));
        }
        // A second loop, so that all four score lines come before the first squares line, as on
        // the screen.
        for (int cell = 0; cell < kCells; ++cell) lines.push_back(SquaresLine(cell, squares[cell]));
        const auto table = TwoWayTableLines(ComputeTwoWay(totals, sums));
        for (size_t i = 0; i < table.size(); ++i) lines.push_back((i == 0 ? "Analysis of variance: " : "") + table[i]);
        return anova::JoinLines(lines);
    }
    if (!session_.running) return {};
    // 32 is the number of trials in a block, eight in each of four cells.
    return "Two-way Anova drill, slow and fast targets over the whole and a quarter of the field. " + SessionWords(32);
}

// Without a title or prompts the summary is more compact than the session: scores in rows 0 to 3,
// squares in 4 to 7, row 8 empty and the table in 9 to 14. The squares and the table are computed
// again from the stored scores.
void CScor2View::DrawSummary(gfx::Surface& dc, int V) {
    const CScor2Doc& doc = *GetDocument();
    const int16_t* scores[kCells] = {doc.m_nSlowWholeScores, doc.m_nFastWholeScores, doc.m_nSlowQuarterScores,
                                     doc.m_nFastQuarterScores};
    const int16_t totals[kCells] = {doc.m_nSlowWholeTotal, doc.m_nFastWholeTotal, doc.m_nSlowQuarterTotal,
                                    doc.m_nFastQuarterTotal};
    anova::Squares squares[kCells];
    int16_t sums[kCells];
    for (int cell = 0; cell < kCells; ++cell) {
        squares[cell] = anova::Square(anova::Scores(scores[cell], 8));
        sums[cell] = squares[cell].sum;
        dc.TextOut(0, cell * V, ScoreLine(cell, scores[cell], totals[cell]));
    }
    for (int cell = 0; cell < kCells; ++cell) dc.TextOut(0, (cell + 4) * V, SquaresLine(cell, squares[cell]));
    const auto table = TwoWayTableLines(ComputeTwoWay(totals, sums));
    for (size_t i = 0; i < table.size(); ++i) dc.TextOut(0, (9 + int(i)) * V, table[i]);
    anova::DrawAnovaCaption(dc, kCaption);
}

fw::Task<> CScor2View::RunSession(gfx::Surface& dc, int V) {
    // The state belongs to the view, so Description() can read it while this coroutine waits for a
    // key or a trial.
    Scor2State& S = session_;
    CScor2Doc& doc = *GetDocument();
    const int W = core::Resources().m_nRefWidth, H = core::Resources().m_nRefHeight;
    anova::Session session(*this, dc, S);
    S.running = 1;
    // Practice?
    S.practice = co_await session.Ask(anova::kPracticeQuestion);
    session.Capture();
    // Practice blocks, while wanted.
    while (S.practice) {
        session.Text(0, 0, anova::kPracticeTitle);
        const Block block = co_await RunBlock(session, S, doc, W, H, V);
        if (block == Block::Abandoned || S.escapeRequested) {
            doc.m_bAbandoned = 1;
            co_return;
        }
        // Reaching the thresholds ends practice after a notice and a key. Below them the student
        // is asked, and a no also leads to the data block.
        if (ReadyForData(S.totals)) {
            S.practice = 0;
            session.Text(0, V / 2, kReady);
            co_await session.WaitForKey();
            if (S.escapeRequested) {
                doc.m_bAbandoned = 1;
                co_return;
            }
            session.Erase(0, V / 2, kReady);
            // Clearing practice off the screen matters here, as the data block draws its own score
            // lines in the same rows.
            ErasePracticeScreen(session, S, V);
        } else {
            session.Text(0, V / 2, anova::kMorePractice);
            co_await session.WaitForKey();
            if (S.escapeRequested) {
                doc.m_bAbandoned = 1;
                co_return;
            }
            session.Erase(0, V / 2, anova::kMorePractice);
            ErasePracticeScreen(session, S, V);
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
    const Block block = co_await RunBlock(session, S, doc, W, H, V);
    if (block == Block::Abandoned || S.escapeRequested) {
        doc.m_bAbandoned = 1;
        co_return;
    }
    // The four cells' scores kept.
    int16_t* scores[kCells] = {doc.m_nSlowWholeScores, doc.m_nFastWholeScores, doc.m_nSlowQuarterScores,
                               doc.m_nFastQuarterScores};
    // Pointers to the document's separate totals, in cell order, let the loop below write them.
    // This is the first point where scores reach the document, so an abandoned session leaves them
    // at their old values.
    int16_t* totals[kCells] = {&doc.m_nSlowWholeTotal, &doc.m_nFastWholeTotal, &doc.m_nSlowQuarterTotal,
                               &doc.m_nFastQuarterTotal};
    int16_t sums[kCells];
    for (int cell = 0; cell < kCells; ++cell) {
        for (int i = 0; i < 8; ++i) scores[cell][i] = S.scores[cell][i];
        *totals[cell] = S.totals[cell];
        S.squares[cell] = anova::Square(anova::Scores(S.scores[cell]));
        sums[cell] = S.squares[cell].sum;
    }
    for (int cell = 0; cell < kCells; ++cell) session.Text(0, (cell + 5) * V, SquaresLine(cell, S.squares[cell]));
    session.Text(0, 9 * V, anova::kComputePrompt);
    session.Text(0, 10 * V, anova::kCheckPrompt);
    // The scores are in: any key, Esc too, shows the table.
    co_await session.WaitForKey(anova::kHintCheck);
    // Esc at the last wait only shows the table; left set, it would still stand as a request to
    // abandon a session whose scores are complete.
    S.escapeRequested = 0;
    // The two-way table.
    const auto table = TwoWayTableLines(ComputeTwoWay(S.totals, sums));
    // The table starts in row 10, where the second prompt stands, so the prompts must go before it
    // is drawn. Starting lower would push its sixth line off the 16 rows.
    session.Erase(0, 9 * V, anova::kComputePrompt);
    session.Erase(0, 10 * V, anova::kCheckPrompt);
    for (size_t i = 0; i < table.size(); ++i) session.Text(0, (10 + int(i)) * V, table[i]);
    anova::DrawAnovaCaption(dc, kCaption);
    // Finished.
    doc.m_bFinished = 1;
    // The finished flag comes first, so that Description() already returns the results when they
    // are announced.
    S.running = 0;
    AnnounceDescription();
}

// Gives no table until the session is finished, so practice scores and a half-done block are never
// handed out as data.
std::optional<fw::DataTable> CScor2View::Data() const {
    const CScor2Doc& doc = *GetDocument();
    if (!doc.m_bFinished) return std::nullopt;
    const int16_t* scores[kCells] = {doc.m_nSlowWholeScores, doc.m_nFastWholeScores, doc.m_nSlowQuarterScores,
                                     doc.m_nFastQuarterScores};
    const int16_t totals[kCells] = {doc.m_nSlowWholeTotal, doc.m_nFastWholeTotal, doc.m_nSlowQuarterTotal,
                                    doc.m_nFastQuarterTotal};
    const char* const names[kCells] = {"slow, whole", "fast, whole", "slow, quarter", "fast, quarter"};
    int16_t sums[kCells];
    fw::DataTable table = anova::AnovaTableColumns();
    for (int cell = 0; cell < kCells; ++cell) {
        // Only the sum of the squares is needed here, for the raw term of ComputeTwoWay; the rows
        // hold the scores themselves under the cell's name.
        sums[cell] = anova::Square(anova::Scores(scores[cell], 8)).sum;
        anova::AddScores(table, names[cell], anova::Scores(scores[cell], 8));
    }
    // The data's statistics in double: the screen's table keeps its single-precision digits.
    const auto a = ComputeTwoWay<double>(totals, sums);
    anova::AddSource(table, "Space", a.SSSpace, 1, a.MSSpace, a.MSError);
    anova::AddSource(table, "Speed", a.SSSpeed, 1, a.MSSpeed, a.MSError);
    anova::AddSource(table, "Interaction", a.SSInteraction, 1, a.MSInteraction, a.MSError);
    // Error is the divisor of all three F ratios and has none itself, so its row is written by
    // hand with the last cell empty.
    table.Row().Add("Error").Add("").Add("").Add(double(a.SSError)).Add(28).Add(double(a.MSError)).Add("");
    anova::AddTotal(table, a.SST, 31);
    return table;
}

}  // namespace demos
