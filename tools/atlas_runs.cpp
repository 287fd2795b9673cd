#include "tools/atlas_runs.h"

#include "app/catalogue.h"
#include "tools/render.h"

namespace tools {

void DrawAtlasRuns() {
    // Each demonstration with its default settings, until it waits or a virtual minute
    // has passed: that opens every face at every size the windows draw with.
    // Again with the teaching aids in each language: their captions are italic, and shrink
    // to fit a width that the language's words decide.
    struct Pass {
        bool aids;
        const char* language;
    };
    for (const Pass pass : {Pass{false, "en"}, Pass{true, "en"}, Pass{true, "de"}, Pass{true, "es"}}) {
        for (const auto& entry : app::Catalogue()) {
            RenderRequest request;
            request.demo = entry.renderName;
            request.time = 1000;
            request.until = 60000;
            request.aids = pass.aids;
            request.language = pass.language;
            Render(request);
        }
    }
}

std::vector<uint32_t> AtlasCharacters() {
    std::vector<uint32_t> also;
    for (uint32_t cp = 0x20; cp < 0x7F; ++cp) also.push_back(cp);
    for (uint32_t cp = 0xA0; cp <= 0xFF; ++cp) also.push_back(cp);
    for (uint32_t cp : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x2212u})
        also.push_back(cp);
    return also;
}

}  // namespace tools
