// The menus in every language: each item keeps a mnemonic of its own and the key shown
// beside it, and German and Spanish read otherwise than English.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/menus.h"
#include "fw/i18n.h"
#include "resources/ids.h"

namespace {

// The letter after '&', in lower case (a UTF-8 letter whole: "Ü&ber", "&Índice").
std::string Mnemonic(const std::string& text) {
    const size_t at = text.find('&');
    if (at == std::string::npos || at + 1 >= text.size()) return {};
    size_t n = 1;
    while (at + 1 + n < text.size() && (static_cast<unsigned char>(text[at + 1 + n]) & 0xC0) == 0x80) ++n;
    std::string letter = text.substr(at + 1, n);
    if (letter.size() == 1) letter[0] = char(std::tolower(static_cast<unsigned char>(letter[0])));
    return letter;
}

// No two items of a menu share a letter, in any language: Alt+D, P once chose between
// Save Picture and Print.
void CheckMenu(const std::vector<app::MenuItem>& items, const std::vector<app::MenuItem>& english,
               const std::string& where) {
    ASSERT_EQ(items.size(), english.size()) << where;
    std::set<std::string> letters;
    for (size_t i = 0; i < items.size(); ++i) {
        const app::MenuItem &item = items[i], &e = english[i];
        if (item.IsSeparator()) continue;
        const std::string letter = Mnemonic(item.text);
        EXPECT_FALSE(letter.empty()) << where << ": '" << item.text << "' has no mnemonic";
        EXPECT_TRUE(letters.insert(letter).second) << where << ": '" << item.text << "' takes '" << letter << "' twice";
        if (e.text.find('\t') != std::string::npos)
            EXPECT_NE(item.text.find('\t'), std::string::npos) << where << ": '" << item.text << "' lost its key";
        if (item.IsPopup()) CheckMenu(item.items, e.items, where + " > " + item.text);
    }
}

TEST(Menus, HaveTheirOwnMnemonicsInEveryLanguage) {
    std::vector<int> menus = {resources::IDR_MAINFRAME};
    for (const app::CatalogueEntry& e : app::Catalogue()) menus.push_back(e.resourceId);
    for (const std::string language : {"en", "de", "es"}) {
        for (int id : menus) {
            fw::SetLanguage("en");
            const app::Menu english = app::LoadMenu(id);
            fw::SetLanguage(language);
            const app::Menu menu = app::LoadMenu(id);
            CheckMenu(menu, english, language + " menu " + std::to_string(id));
            if (language != "en") {
                int same = 0, items = 0;
                for (size_t i = 0; i < menu.size(); ++i)
                    for (size_t j = 0; j < menu[i].items.size(); ++j) {
                        if (menu[i].items[j].IsSeparator()) continue;
                        ++items;
                        same += menu[i].items[j].text == english[i].items[j].text;
                    }
                EXPECT_LT(same, items / 4) << language << ": most of menu " << id << " reads as in English";
            }
        }
    }
    fw::SetLanguage("en");
}

}  // namespace
