#include <gif_lib.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "gfx/gif_writer.h"
#include "tool_test_util.h"
#include "tools/render.h"

namespace {

namespace fs = std::filesystem;

struct Movie {
    std::vector<int> delays;          // centiseconds
    std::vector<gfx::Bitmap> frames;  // composed as a viewer shows them
};

// Decodes a GIF as a browser would: each image drawn over the previous screen.
bool ReadMovie(const std::string& path, Movie* out) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return false;
    if (DGifSlurp(gif) == GIF_ERROR) {
        DGifCloseFile(gif, &err);
        return false;
    }
    gfx::Bitmap screen(gif->SWidth, gif->SHeight, gfx::RGB(0, 0, 0));
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        for (int y = 0; y < img.ImageDesc.Height; ++y) {
            for (int x = 0; x < img.ImageDesc.Width; ++x) {
                const int v = img.RasterBits[y * img.ImageDesc.Width + x];
                if (v == gcb.TransparentColor) continue;  // the screen below shows through
                const GifColorType c = map->Colors[v];
                screen.Set(img.ImageDesc.Left + x, img.ImageDesc.Top + y, gfx::RGB(c.Red, c.Green, c.Blue));
            }
        }
        out->delays.push_back(gcb.DelayTime);
        out->frames.push_back(screen);
    }
    DGifCloseFile(gif, &err);
    return true;
}


TEST(Movie, FormulasAtTheirPaceThenFullSpeedEndingOnThePicture) {
    tooltest::FreshFolder folder;
    tools::RenderRequest r;
    r.demo = "central-limit";
    r.time = 1000;
    r.sets = {{"m_nSamples", "1000"}, {"m_nSampleSize", "5"}};
    tools::ScriptEvent zero;
    zero.at = 12000;
    tools::ParseKeyName("0", &zero.key);
    r.events = {zero};
    r.movie = folder / "kivo-movie-test.gif";
    auto result = tools::Render(r);
    ASSERT_EQ(result.status, tools::RenderResult::Written) << result.message;

    Movie movie;
    ASSERT_TRUE(ReadMovie(r.movie, &movie));
    // Five formulas of 2.5 s (the 0 arrives during the fifth), then the finished run.
    ASSERT_EQ(movie.delays.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(movie.delays[size_t(i)], 250) << i;
    EXPECT_EQ(movie.delays[5], 10);
    EXPECT_EQ(result.endTime, 12500u);
    EXPECT_EQ(result.movieCentiseconds, 1260);
    EXPECT_TRUE(movie.frames.back() == result.picture);
    // Each formula frame differs from the next: a new sample each time.
    for (size_t i = 0; i + 1 < movie.frames.size(); ++i) EXPECT_FALSE(movie.frames[i] == movie.frames[i + 1]);
}

TEST(Movie, UntilEndsTheRunOnTheVirtualClock) {
    tooltest::FreshFolder folder;
    tools::RenderRequest r;
    r.demo = "central-limit";
    r.time = 1000;
    r.movie = folder / "kivo-movie-until.gif";
    r.fps = 4;
    r.until = 6000;
    auto result = tools::Render(r);
    ASSERT_EQ(result.status, tools::RenderResult::Written) << result.message;
    Movie movie;
    ASSERT_TRUE(ReadMovie(r.movie, &movie));
    int total = 0;
    for (int d : movie.delays) total += d;
    // 0 to 6 s at four frames a second, the last screen held for one frame.
    EXPECT_EQ(total, 625);
    ASSERT_FALSE(movie.delays.empty());
    EXPECT_EQ(movie.delays.front(), 250);
}

tools::ScriptEvent KeyAt(uint32_t at, const char* name) {
    tools::ScriptEvent e;
    e.at = at;
    tools::ParseKeyName(name, &e.key);
    return e;
}

int TotalCs(const Movie& m) {
    int total = 0;
    for (int d : m.delays) total += d;
    return total;
}

TEST(Movie, ScriptedKeysInCorrelationAndBinomial) {
    tooltest::FreshFolder folder;
    // Correlation: two interchanges, each a new picture; the run ends with the last key.
    {
        tools::RenderRequest r;
        r.demo = "correlation";
        r.time = 1000;
        r.events = {KeyAt(1000, "3"), KeyAt(2500, "kp5")};
        r.movie = folder / "kivo-movie-corr.gif";
        auto result = tools::Render(r);
        ASSERT_EQ(result.status, tools::RenderResult::Written) << result.message;
        Movie movie;
        ASSERT_TRUE(ReadMovie(r.movie, &movie));
        EXPECT_EQ(movie.delays, (std::vector<int>{100, 150, 10}));
        EXPECT_EQ(result.endTime, 2500u);
        EXPECT_TRUE(movie.frames.back() == result.picture);
    }
    // Binomial at 10 ms a frame: the movie lasts as long as the run, every frame of it.
    {
        tools::RenderRequest r;
        r.demo = "binomial";
        r.time = 1000;
        r.events = {KeyAt(1, "kp1")};
        r.movie = folder / "kivo-movie-binomial.gif";
        r.fps = 25;
        auto result = tools::Render(r);
        ASSERT_EQ(result.status, tools::RenderResult::Written) << result.message;
        Movie movie;
        ASSERT_TRUE(ReadMovie(r.movie, &movie));
        // Samples every 40 ms before the end, then the last screen for one more.
        const int samples = int((result.endTime + 39) / 40) + 1;
        EXPECT_EQ(TotalCs(movie), samples * 4);
        EXPECT_GT(movie.frames.size(), 100u);
        EXPECT_TRUE(movie.frames.back() == result.picture);
    }
}

// The text log is kept only when asked for, and leaving it out changes nothing else.
TEST(Render, TextLogOnlyWhenAsked) {
    tools::RenderRequest r;
    r.demo = "alpha";
    r.time = 1000;
    r.sets = {{"m_nDistribution", "1"}, {"m_nTails", "1"}};
    const auto with = tools::Render(r);
    r.texts = false;
    const auto without = tools::Render(r);
    ASSERT_EQ(with.status, tools::RenderResult::Written) << with.message;
    ASSERT_EQ(without.status, tools::RenderResult::Written) << without.message;
    EXPECT_FALSE(with.texts.empty());
    EXPECT_TRUE(without.texts.empty());
    EXPECT_TRUE(with.picture == without.picture);
    EXPECT_EQ(with.stateJson, without.stateJson);
}

TEST(GifWriter, EqualFramesMergeAndFailuresLeaveNoFile) {
    tooltest::FreshFolder folder;
    const std::string path = folder / "kivo-gif-writer.gif";
    gfx::GifWriter gif;
    std::string error;
    ASSERT_TRUE(gif.Open(path, 4, 3, &error)) << error;
    gfx::Bitmap a(4, 3, gfx::RGB(10, 20, 30)), b = a;
    b.Set(2, 1, gfx::RGB(255, 0, 0));
    EXPECT_TRUE(gif.AddFrame(a, 10));
    EXPECT_TRUE(gif.AddFrame(a, 10));
    EXPECT_TRUE(gif.AddFrame(b, 5));
    EXPECT_FALSE(fs::exists(path));  // not under its name before it is complete
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    ASSERT_TRUE(gif.Close(&error)) << error;
    // As open as the user's umask lets a new file be: a picture for a course page.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(unsigned(fs::status(path).permissions()), 0666u & ~unsigned(mask));
    Movie movie;
    ASSERT_TRUE(ReadMovie(path, &movie));
    EXPECT_EQ(movie.delays, (std::vector<int>{20, 5}));
    EXPECT_TRUE(movie.frames[0] == a);
    EXPECT_TRUE(movie.frames[1] == b);

    gfx::GifWriter bad;
    EXPECT_FALSE(bad.Open("/nonexistent-folder/x.gif", 4, 3, &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.gif"), std::string::npos);
    EXPECT_FALSE(fs::exists("/nonexistent-folder/x.gif.part"));
    // Abandoned, it leaves nothing behind.
    {
        gfx::GifWriter dropped;
        ASSERT_TRUE(dropped.Open(folder / "dropped.gif", 4, 3, &error)) << error;
        EXPECT_TRUE(dropped.AddFrame(a, 10));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// Unchanged pixels inside the changed rectangle may be left transparent; whatever the number
// of colours in the change, each frame as a viewer composes it is the frame given.
TEST(GifWriter, ChangedRectanglesComposeToEveryFrame) {
    auto colour = [](int k) { return gfx::RGB(k & 0xFF, (k * 7) & 0xFF, k >> 8 ? 200 : 40); };
    struct Case {
        const char* name;
        int changedColours;  // distinct new colours in the changed rectangle
    };
    // With the grey that stays, 255 new colours fill the palette; 256 overflow it.
    const Case cases[] = {{"few", 3}, {"254 new", 254}, {"255 new", 255}, {"256 new", 256}, {"300 new", 300}};
    for (const Case& c : cases) {
        tooltest::FreshFolder folder;
        const std::string path = folder / "kivo-gif-rects.gif";
        gfx::Bitmap first(40, 30, gfx::RGB(192, 192, 192));
        gfx::Bitmap second = first, third = first;
        // Every other pixel changes: the rectangle holds many that stay as they were.
        for (int k = 0; k < c.changedColours; ++k) second.Set(2 * (k % 18) + 3, 2 + k / 18, colour(k + 1));
        third.Set(39, 29, gfx::RGB(0, 0, 0));
        third.Set(0, 0, gfx::RGB(0, 0, 0));
        gfx::GifWriter gif;
        std::string error;
        ASSERT_TRUE(gif.Open(path, 40, 30, &error)) << error;
        EXPECT_TRUE(gif.AddFrame(first, 10));
        EXPECT_TRUE(gif.AddFrame(second, 10));
        EXPECT_TRUE(gif.AddFrame(third, 10));
        ASSERT_TRUE(gif.Close(&error)) << error;
        Movie movie;
        ASSERT_TRUE(ReadMovie(path, &movie));
        ASSERT_EQ(movie.frames.size(), 3u) << c.name;
        EXPECT_TRUE(movie.frames[0] == first) << c.name;
        if (c.changedColours <= 255) {
            EXPECT_TRUE(movie.frames[1] == second) << c.name;
        } else {
            EXPECT_FALSE(movie.frames[1] == second) << c.name;
        }
        // More than 256 colours are reduced, but the frame after them is exact again where it
        // changed, and here the change spans the frame.
        EXPECT_TRUE(movie.frames[2] == third) << c.name;
    }
}

TEST(Movie, BadArgumentsAreUsageErrorsWithoutFiles) {
    tooltest::FreshFolder folder;
    const std::string png = folder / "kivo-bad-movie.png", gif = folder / "kivo-bad-movie.gif";
    const struct {
        std::string args, message;
    } cases[] = {
        {"central-limit --movie " + gif + " --fps 0 -o " + png, "--fps"},
        {"central-limit --movie " + gif + " --fps 500 -o " + png, "--fps"},
        {"central-limit --movie /nonexistent-folder/m.gif -o " + png, "/nonexistent-folder/m.gif"},
        {"central-limit --movie " + gif + " --until 0 -o " + png, "--until"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(tooltest::RunShell(folder.Path(), "$R " + c.args, &out), 2);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_FALSE(fs::exists(gif));
        EXPECT_FALSE(fs::exists(png));
    }
}

}  // namespace
