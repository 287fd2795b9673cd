// kivo-font-atlas: draws every demonstration headlessly with the native fonts and writes
// the glyphs they used as a C++ source, for a build that has no FreeType (the web page).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "gfx/font_atlas.h"
#include "tools/render.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kivo-font-atlas OUTPUT.cpp\n";
        return 2;
    }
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
            tools::RenderRequest request;
            request.demo = entry.renderName;
            request.time = 1000;
            request.until = 60000;
            request.aids = pass.aids;
            request.language = pass.language;
            tools::Render(request);
        }
    }
    // Numbers and names change with the settings: at each size, the printable Latin-1 set.
    std::vector<uint32_t> also;
    for (uint32_t cp = 0x20; cp < 0x7F; ++cp) also.push_back(cp);
    for (uint32_t cp = 0xA0; cp <= 0xFF; ++cp) also.push_back(cp);
    for (uint32_t cp : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x2212u})
        also.push_back(cp);
    const std::string atlas = gfx::ExportFontAtlas(also);

    std::string out = "// Made by kivo-font-atlas from the native build's fonts.\n#include <cstddef>\n"
                      "extern const unsigned char kKivoFontAtlas[];\nextern const size_t kKivoFontAtlasSize;\n"
                      "const unsigned char kKivoFontAtlas[] = {\n";
    char buf[8];
    for (size_t i = 0; i < atlas.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%u,", unsigned(static_cast<unsigned char>(atlas[i])));
        out += buf;
        if (i % 32 == 31) out += '\n';
    }
    out += "};\nconst size_t kKivoFontAtlasSize = " + std::to_string(atlas.size()) + ";\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out;
    if (!file) {
        std::cerr << "kivo-font-atlas: cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cerr << "kivo-font-atlas: " << atlas.size() << " bytes\n";
    return 0;
}
