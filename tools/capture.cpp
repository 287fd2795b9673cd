#include "tools/capture.h"
#include "fw/i18n.h"

#include <cassert>
#include <cmath>
#include <utility>
#include <nlohmann/json.hpp>

namespace tools {

namespace {

class JsonWriter : public fw::FieldWriter {
public:
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    void Int(std::string_view name, int64_t value) override { json[std::string(name)] = value; }
    void Real(std::string_view name, double value) override { json[std::string(name)] = Finite(value); }
    void Text(std::string_view name, std::string_view value) override { json[std::string(name)] = std::string(value); }
    void IntArray(std::string_view name, std::span<const int64_t> values) override {
        json[std::string(name)] = std::vector<int64_t>(values.begin(), values.end());
    }
    void RealArray(std::string_view name, std::span<const double> values) override {
        auto& a = json[std::string(name)] = nlohmann::ordered_json::array();
        for (double v : values) a.push_back(Finite(v));
    }
    void Null(std::string_view name) override { json[std::string(name)] = nullptr; }

private:
    // JSON has no infinities: they are written as null.
    static nlohmann::ordered_json Finite(double v) {
        if (std::isfinite(v)) return v;
        return nullptr;
    }
};

}  // namespace

Capture::Capture(HeadlessDemo& demo) : demo_(demo) {
    // Stuck with nothing waiting: the loop ends without drawing again, so the picture can
    // wait for Finish. A run still waiting is ended with the loop, and may draw as it goes.
    demo_.Platform().onStuck = [this](bool waiting) { TakeNow(!waiting); };
    demo_.Platform().onFrameDestroyed = [this](fw::Frame& frame) {
        // A window going before Finish leaves its picture behind first.
        if (pictureDeferred_ && &frame == demo_.Window()) Finish();
        Take();
    };
}

Capture::~Capture() {
    // The windows still open go with the app, after this.
    demo_.Platform().onStuck = nullptr;
    demo_.Platform().onFrameDestroyed = nullptr;
}

void Capture::Take() { TakeNow(false); }

void Capture::TakeNow(bool deferPicture) {
    if (taken_) return;
    fw::Frame* frame = demo_.Window();
    if (frame == nullptr) return;
    taken_ = true;
    pictureDeferred_ = deferPicture;
    changes_ = frame->GetView().ChangeCount();
    if (!deferPicture) picture = frame->GetView().Bitmap();
    texts = demo_.Texts();
    page = frame->GetView().PageSize();
    JsonWriter writer;
    frame->GetDocument().DescribeState(writer);
    stateJson = writer.json.dump(2) + "\n";
    {
        // Not yet translated as whole sentences: English rather than mixed.
        const fw::EnglishTexts english;
        data = frame->GetView().Data();
        description = frame->GetView().SpokenDescription();
    }
}

void Capture::Finish() {
    if (!pictureDeferred_) return;
    pictureDeferred_ = false;
    fw::Frame* frame = demo_.Window();
    if (frame == nullptr) return;
    fw::View& view = frame->GetView();
    // Every run step and paint counts as a change; none may have come since the snapshot
    // (were one to come, the picture as it is now is the best left).
    assert(view.ChangeCount() == changes_);
    if (view.ChangeCount() != changes_) {
        picture = view.Bitmap();
        return;
    }
    // The window goes with the run; a one-pixel bitmap keeps it drawable until then.
    picture = std::exchange(view.Bitmap(), gfx::Bitmap(1, 1));
}

}  // namespace tools
