#include "tools/capture.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace tools {

namespace {

class JsonWriter : public fw::FieldWriter {
public:
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    void Int(std::string_view name, int64_t value) override { json[std::string(name)] = value; }
    void Real(std::string_view name, double value) override { json[std::string(name)] = Finite(value); }
    void Text(std::string_view name, std::string_view value) override {
        json[std::string(name)] = std::string(value);
    }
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
    demo_.Platform().onStuck = [this](bool) { Take(); };
    demo_.Platform().onFrameDestroyed = [this](fw::Frame&) { Take(); };
}

Capture::~Capture() {
    // The windows still open go with the app, after this.
    demo_.Platform().onStuck = nullptr;
    demo_.Platform().onFrameDestroyed = nullptr;
}

void Capture::Take() {
    if (taken_) return;
    fw::Frame* frame = demo_.Window();
    if (frame == nullptr) return;
    taken_ = true;
    picture = frame->GetView().Bitmap();
    texts = demo_.Texts();
    JsonWriter writer;
    frame->GetDocument().DescribeState(writer);
    stateJson = writer.json.dump(2) + "\n";
    data = frame->GetView().Data();
    description = frame->GetView().Description();
}

}  // namespace tools
