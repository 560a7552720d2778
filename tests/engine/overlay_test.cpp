#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/overlay.h"
#include "support/test_world.h"

namespace {

using engine::Object;
using engine::ui::Overlay;
using engine::ui::TopOverlay;

// The topmost open overlay is the open one drawn last: a later root over an earlier one, a later child over its
// elder sibling, a child over its parent. Closed (hidden) ones do not count.
TEST(Overlays, TheTopmostOpenOneIsTheOneDrawnLast) {
    testing_support::TestWorld world;
    std::vector<std::string> backs;
    Object *screen = nullptr, *card = nullptr, *popUp = nullptr, *advert = nullptr, *inner = nullptr;
    world.engine().Build([&] {
        screen = Object::Create("Screen");
        card = Object::Create("Card", screen);
        popUp = Object::Create("PopUp", screen);
        inner = Object::Create("Inner", popUp);
        advert = Object::Create("Advert");
        for (Object* o : {card, popUp, inner, advert})
            engine::ui::MakeOverlay(*o, [&backs, name = o->name()] { backs.push_back(name); });
    });
    world.Step();
    EXPECT_EQ(&TopOverlay()->object(), advert);
    advert->SetActive(false);
    EXPECT_EQ(&TopOverlay()->object(), inner);
    inner->SetActive(false);
    EXPECT_EQ(&TopOverlay()->object(), popUp);
    popUp->SetAsFirstSibling();  // now drawn under the card
    EXPECT_EQ(&TopOverlay()->object(), card);
    TopOverlay()->Back();
    EXPECT_EQ(backs, std::vector<std::string>{"Card"});
    card->SetActive(false);
    EXPECT_EQ(&TopOverlay()->object(), popUp);
    screen->SetActive(false);  // hidden with its screen
    EXPECT_EQ(TopOverlay(), nullptr);
    screen->SetActive(true);
    Object::Destroy(popUp);
    world.Step();
    EXPECT_EQ(TopOverlay(), nullptr);
}

// Outside text in a log line: control bytes escaped, so it can neither drive a terminal nor forge a line, and
// cut after a few hundred bytes with the whole length said.
TEST(LogOutside, EscapesControlBytesAndCutsLongText) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"plain text", "plain text"},
                          Case{"\x1b]0;X\x07\x1b[2J\n[error] forged", "\\x1b]0;X\\x07\\x1b[2J\\x0a[error] forged"},
                          Case{"tab\there", "tab\\there"}, Case{"caf\xc3\xa9", "caf\xc3\xa9"},
                          Case{"bad \xff byte", "bad \\xff byte"}, Case{"csi \xc2\x9b", "csi \\u{009B}"}}) {
        EXPECT_EQ(engine::Log::Outside(c.in), c.out) << c.in;
    }
    const std::string huge(4 << 20, 'a');
    const std::string shown = engine::Log::Outside(huge);
    EXPECT_EQ(shown, std::string(engine::Log::kOutsideChars, 'a') + "... (4194304 bytes in all)");
    // Never cut inside a character.
    const std::string accents = std::string(engine::Log::kOutsideChars - 1, 'a') + "\xc3\xa9\xc3\xa9";
    EXPECT_EQ(engine::Log::Outside(accents), std::string(engine::Log::kOutsideChars - 1, 'a') + "... (" +
                                                 std::to_string(accents.size()) + " bytes in all)");
}

}  // namespace
