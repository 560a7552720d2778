#include "scenes/player_panels.h"

#include "engine/ui/text.h"
#include "levels/fight_manager.h"
#include "levels/jury_panel.h"
#include "scenes/kit.h"

using engine::Object;
using engine::Ref;
using namespace scenes::kit;

namespace scenes {

void BuildJuryPanel(Object* root, FightManager* fight, Object* winScreen, Object* loseScreen) {
    Object* panelRoot = Node("JuryPanel", root, {0, 0, 1080, 1920, {0, 0}});
    auto* panel = panelRoot->AddComponent<JuryPanel>();
    Image("Shade", panelRoot, {0, 0, 1080, 1920}, {.color = {40, 10, 60, 150}});
    Object* card = &Image("Card", panelRoot, {50, 220, 980, 1330}, {.sprite = "ui/panel"})->object();
    Text("Title", card, {0, 40, 980, 100}, {.text = "What the jury saw", .size = 64, .bold = true});
    auto close = Button("Close", card, {850, 30, 100, 100}, {.sprite = "ui/close"});
    close->onClick.Subscribe([p = Ref<JuryPanel>(panel)] {
        if (p) p->Hide();
    });
    // The rival on the left, the player on the right, as they stand in the contest.
    auto column = [&](const std::string& name, const std::string& heading, float x, JuryPanel::Column& c) {
        Object* col = Node(name, card, {x, 160, 440, 1000});
        Text("Heading", col, {0, 0, 440, 70}, {.text = heading, .size = 50, .bold = true});
        Image("Rule", col, {20, 76, 400, 4}, {.color = {150, 90, 170, 255}, .raycastTarget = false});
        c.names = Text("Names", col, {20, 90, 280, 640}, {.size = 36, .align = engine::TextAlign::Left});
        c.points = Text("Points", col, {300, 90, 120, 640}, {.size = 36, .align = engine::TextAlign::Right});
        c.total = Text("Total", col, {0, 730, 440, 110}, {.size = 44, .bold = true});
        c.range = Text("Range", col, {0, 850, 440, 140}, {.size = 36});
    };
    column("Rival", "Rival", 40, panel->enemy);
    column("You", "You", 500, panel->girl);
    panel->note = Text("Note", card, {60, 1150, 860, 160}, {.size = 30, .color = {110, 70, 120, 255}});
    panelRoot->SetActive(false);
    fight->juryPanel = panel;

    for (Object* screen : {winScreen, loseScreen}) {
        if (!screen) continue;
        auto* jury = Button("Jury", screen, {770, -96, 230, 88}, {.sprite = "ui/button_small"});
        Text("Label", &jury->object(), {0, 0, 230, 88}, {.text = "JURY", .size = 42, .bold = true});
        jury->onClick.Subscribe([f = Ref<FightManager>(fight)] {
            if (f) f->OnShowJury();
        });
    }
}

}  // namespace scenes
