// Confidence Intervals' reference pictures: each case drawn at a fixed clock must match its
// picture in reference/ pixel for pixel. A picture meant to change is recorded again with
// KIVO_RECORD_PICTURES=1 (and looked at before it is committed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/aids.h"
#include "core/palette.h"
#include "gfx/png.h"
#include "tools/render.h"
#include "tools/script.h"

namespace {

namespace fs = std::filesystem;

// Renders the confidence demo once for each entry of a table and compares the bitmap with a stored
// PNG. An entry's fields are copied into a render request, its event text is parsed into that
// request, and the result is either written as the new reference or checked against the old one.
// The entry's name ties the parts together: it picks the PNG, labels failures and, with hyphens
// replaced, names the test.
const fs::path kReference = fs::path(KIVO_SOURCE_DIR) / "tests" / "demos" / "sampling" / "reference";

struct PictureCase {
    // Must be unique: two cases with one name would share a PNG and clash as test names.
    std::string name;
    std::vector<std::pair<std::string, std::string>> sets;
    gfx::Size page;
    core::Contrast contrast = core::Contrast::Classic;
    bool aids = false;
    std::optional<uint32_t> until;  // mid-run: a sample on show
    std::string events;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of its bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class ConfidencePictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ConfidencePictures, MatchTheirReference) {
    const PictureCase& c = GetParam();
    tools::RenderRequest r;
    r.demo = "confidence";
    r.page = c.page;
    r.time = 1000;
    r.sets = c.sets;
    r.contrast = c.contrast;
    r.aids = c.aids;
    r.until = c.until;
    std::string error;
    ASSERT_TRUE(tools::ParseEvents(c.events, &r.events, &error)) << error;
    const tools::RenderResult result = tools::Render(r);
    // Contrast and aids go back to their defaults before the next assertion, since a failing
    // ASSERT returns at once and would otherwise carry this case's look into later tests.
    core::UseContrast(core::Contrast::Classic);
    core::UseTeachingAids(false);
    ASSERT_NE(result.status, tools::RenderResult::Usage) << result.message;
    const fs::path path = kReference / (c.name + ".png");
    // Only the variable's presence counts, so a value of 0 records too. Recording returns before
    // the comparison and passes however much the picture has changed.
    if (std::getenv("KIVO_RECORD_PICTURES") != nullptr) {
        ASSERT_TRUE(gfx::WritePng(result.picture, path.string(), &error)) << error;
        return;
    }
    gfx::Bitmap reference;
    // A case without a stored picture fails here; a new entry needs a recording run first.
    ASSERT_TRUE(gfx::ReadPng(path.string(), &reference, &error)) << error;
    if (!(result.picture == reference)) {
        // The differing picture goes to the temporary directory, so the reference stays untouched
        // and the two can be compared by eye.
        const fs::path now = fs::temp_directory_path() / ("kivo-" + c.name + ".png");
        gfx::WritePng(result.picture, now.string());
        ADD_FAILURE() << c.name << " differs from " << path << ": it is drawn now as " << now;
    }
}

using core::Contrast;
// Each entry is filled by position, in the order of the struct's fields, so a field added in the
// middle shifts the values after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfidencePictures,
    ::testing::Values(PictureCase{"t-triangular-1024",
                                  {{"m_nSamples", "100"}, {"m_nSampleSize", "4"}, {"m_nShape", "2"}},
                                  {1024, 700},
                                  Contrast::Classic,
                                  false,
                                  std::nullopt,
                                  ""},
                      PictureCase{"t-triangular-640-high",
                                  {{"m_nSamples", "100"}, {"m_nSampleSize", "4"}, {"m_nShape", "2"}},
                                  {640, 442},
                                  Contrast::High,
                                  false,
                                  std::nullopt,
                                  ""},
                      PictureCase{"wald-640-aids",
                                  {{"m_nSamples", "200"}, {"m_nShape", "4"}, {"m_nMethod", "2"}, {"m_dProb", "0.1"}},
                                  {640, 442},
                                  Contrast::Classic,
                                  true,
                                  std::nullopt,
                                  ""},
                      PictureCase{"z-uniform-1024-sample-shown",
                                  {{"m_nShape", "0"}, {"m_nMethod", "0"}, {"m_nLevel", "3"}},
                                  {1024, 700},
                                  Contrast::Classic,
                                  false,
                                  31000,
                                  ""},
                      PictureCase{"wilson-1024-high-predicted",
                                  {{"m_nSamples", "300"},
                                   {"m_nSampleSize", "30"},
                                   {"m_nShape", "4"},
                                   {"m_nMethod", "3"},
                                   {"m_dProb", "0.05"}},
                                  {1024, 700},
                                  Contrast::High,
                                  true,
                                  std::nullopt,
                                  "50 click 10 10\n200 key 5\n300 key enter\n3500 key 0\n"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores here: "wald-640-aids" becomes
        // "wald_640_aids", while its PNG keeps the hyphens. Names that differ only in hyphen
        // against underscore would collide.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == '-') ch = '_';
        }
        return name;
    });

}  // namespace
