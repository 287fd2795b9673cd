#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scratch_folder.h"
#include "tools/tool_test_util.h"

namespace {

// A saved lesson renders as the same command line would: its settings answer the dialog and
// its data are sampled. What is no lesson, or a lesson refused, is a usage error that says why.
TEST(LessonRender, ALessonIsTheDemonstrationWithItsSettingsAndData) {
    const std::filesystem::path dir = kivo::testing::ScratchFolder() / "lesson-render";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "heights.cnt")
        << "{\"kivo-lesson\": 1, \"demonstration\": \"zentral-limit\", \"settings\": {\"m_nSamples\": 1000, "
           "\"m_nSampleSize\": 4, \"m_nShape\": 4}, \"data\": {\"name\": \"Height\", \"values\": [172, 181.5, 158, "
           "166, 190, 175.25]}}\n";
    std::ofstream(dir / "heights.txt") << "Height\n172\n181.5\n158\n166\n190\n175.25\n";
    std::ofstream(dir / "shape.cnt") << "{\"kivo-lesson\": 1, \"demonstration\": \"variance\", \"settings\": "
                                        "{\"m_nShape\": 5, \"m_nBars\": 10}, \"shape\": [0,1,2,3,4,5,6,7,8,9]}\n";
    std::ofstream(dir / "newer.cnt") << "{\"kivo-lesson\": 2, \"demonstration\": \"variance\"}\n";
    std::ofstream(dir / "notes.cnt") << "some notes\n";
    const std::string R = tooltest::RenderTool();
    std::string out;
    ASSERT_EQ(tooltest::RunShell(dir.string(),
                                 R + " heights.cnt --time 7 -o a.png && " + R +
                                     " zentral-limit --time 7 --set m_nSamples=1000 --set m_nSampleSize=4 --data "
                                     "heights.txt -o b.png && cmp a.png b.png && " +
                                     R + " shape.cnt --time 7 -o c.png && " + R +
                                     " variance --time 7 --shape 0,1,2,3,4,5,6,7,8,9 -o d.png && cmp c.png d.png",
                                 &out),
              0)
        << out;
    const struct {
        const char* file;
        const char* message;
    } refused[] = {{"newer.cnt", "saved by a newer Kivo (format 2)"}, {"notes.cnt", "is not a Kivo lesson"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(tooltest::RunShell(dir.string(), R + " " + c.file + " -o x.png", &out), 2) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    }
}

}  // namespace
