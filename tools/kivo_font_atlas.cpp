// kivo-font-atlas: draws every demonstration headlessly with the native fonts and writes
// the glyphs they used as a C++ source, for a build that has no FreeType (the web page).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "gfx/font_atlas.h"
#include "tools/atlas_runs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: kivo-font-atlas OUTPUT.cpp\n";
        return 2;
    }
    tools::DrawAtlasRuns();
    const std::string atlas = gfx::ExportFontAtlas(tools::AtlasCharacters());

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
