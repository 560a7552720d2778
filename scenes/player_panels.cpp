/*
 * Assembles three full-screen panels in code, each a shade and a card under a root object that
 * carries the panel's component. A builder makes the widgets, stores in the component's fields
 * those it is to work with, and hides the root once the contents are in place. Clicks run from a
 * button's lambda to a method of the panel or the fight manager. Those lambdas hold a Ref and test
 * it first, so a click that comes after its target is gone does nothing. The buttons that open a
 * panel sit outside its root, since an inactive root would hide them too.
 */
#include "scenes/player_panels.h"

#include <string>
#include <utility>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "levels/fight_manager.h"
#include "levels/jury_panel.h"
#include "scenes/kit.h"
#include "engine/ui/button.h"
#include "engine/ui/list_layout.h"
#include "wardrobe/boutique_panel.h"
#include "wardrobe/game_manager.h"
#include "wardrobe/looks_panel.h"

using engine::Object;
using engine::Ref;
using namespace scenes::kit;

namespace scenes {

// Either screen may be null and then gets no button, but fight is written to without a test and
// must exist.
void BuildJuryPanel(Object* root, FightManager* fight, Object* winScreen, Box winJury, Object* loseScreen,
                    Box loseJury) {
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
        // A column is 440 wide on a card of 980: the rival's spans 40 to 480 and the player's 500
        // to 940, which leaves a gap of 20 and equal margins of 40.
        Object* col = Node(name, card, {x, 160, 440, 1000});
        Text("Heading", col, {0, 0, 440, 70}, {.text = heading, .size = 50, .bold = true});
        Image("Rule", col, {20, 76, 400, 4}, {.color = {150, 90, 170, 255}, .raycastTarget = false});
        // Names and Points share their top, height and text size, so that a line in one stands
        // level with the same line in the other. Change them together.
        c.names = Text("Names", col, {20, 90, 280, 640}, {.size = 36, .align = engine::TextAlign::Left});
        c.points = Text("Points", col, {300, 90, 120, 640}, {.size = 36, .align = engine::TextAlign::Right});
        c.total = Text("Total", col, {0, 730, 440, 110}, {.size = 44, .bold = true});
        c.range = Text("Range", col, {0, 850, 440, 140}, {.size = 36});
    };
    column("Rival", "Rival", 40, panel->enemy);
    column("You", "You", 500, panel->girl);
    panel->note = Text("Note", card, {60, 1150, 860, 160}, {.size = 30, .color = {110, 70, 120, 255}});
    panelRoot->SetActive(false);
    // The jury buttons below call the fight manager, not the panel, so the manager needs this
    // pointer to reach it.
    fight->juryPanel = panel;

    for (const auto& [screen, box] : {std::pair{winScreen, winJury}, std::pair{loseScreen, loseJury}}) {
        if (!screen) continue;
        auto* jury = Button("Jury", screen, box, {.sprite = "ui/button_small"});
        // The label is a child of the button, so it starts at 0, 0 and takes only the width and
        // height of the box.
        Text("Label", &jury->object(), {0, 0, box.w, box.h}, {.text = "JURY", .size = 42, .bold = true});
        jury->onClick.Subscribe([f = Ref<FightManager>(fight)] {
            if (f) f->OnShowJury();
        });
    }
}

void BuildLooksPanel(Object* root, GameManager* gm, Object* controls) {
    Object* panelRoot = Node("LooksPanel", root, {0, 0, 1080, 1920, {0, 0}});
    auto* panel = panelRoot->AddComponent<LooksPanel>();
    panel->gm = gm;
    Image("Shade", panelRoot, {0, 0, 1080, 1920}, {.color = {40, 10, 60, 150}});
    Object* card = &Image("Card", panelRoot, {50, 170, 980, 1520}, {.sprite = "ui/panel"})->object();
    Text("Title", card, {0, 30, 980, 100}, {.text = "Saved looks", .size = 64, .bold = true});
    auto* close = Button("Close", card, {850, 30, 100, 100}, {.sprite = "ui/close"});
    close->onClick.Subscribe([p = Ref<LooksPanel>(panel)] {
        if (p) p->Close();
    });

    // The name field: a tap gives it the keyboard; Enter saves as the button does.
    auto* fieldBox = Button("Name", card, {40, 150, 640, 100}, {.sprite = ""});
    // Relies on Button having put an Image on its object.
    fieldBox->object().GetComponent<engine::ui::Image>()->color = {255, 255, 255, 255};
    Image("Underline", &fieldBox->object(), {0, 94, 640, 6}, {.color = {170, 40, 120, 255}, .raycastTarget = false});
    auto* field = fieldBox->object().AddComponent<engine::ui::TextField>();
    field->label = Text("Text", &fieldBox->object(), {20, 0, 600, 100},
                        {.size = 44, .align = engine::TextAlign::Left});
    field->placeholder = "Type a name";
    // The limit is the store's own constant, so the field and the store cannot drift apart on the
    // length of a name.
    field->maxChars = LooksStore::kMaxNameChars;
    field->SetValue("");
    fieldBox->onClick.Subscribe([f = Ref<engine::ui::TextField>(field)] {
        if (f) f->Focus();
    });
    field->onSubmit.Subscribe([p = Ref<LooksPanel>(panel)] {
        if (p) p->SaveCurrent();
    });
    panel->nameField = field;
    auto* save = Button("Save", card, {700, 150, 240, 100}, {.sprite = "ui/button_small"});
    Text("Label", &save->object(), {0, 0, 240, 100}, {.text = "SAVE", .size = 44, .bold = true});
    save->onClick.Subscribe([p = Ref<LooksPanel>(panel)] {
        if (p) p->SaveCurrent();
    });
    // Fills the strip between the name row, which ends at 250, and the grid, which starts at 340.
    panel->message = Text("Message", card, {40, 262, 900, 70}, {.size = 32, .color = {150, 40, 110, 255}});
    // A look someone passed on, from the clipboard.
    auto* paste = Button("Paste", card, {30, 40, 200, 80}, {.sprite = "ui/button_small"});
    Text("Label", &paste->object(), {0, 0, 200, 80}, {.text = "PASTE", .size = 36, .bold = true});
    paste->onClick.Subscribe([p = Ref<LooksPanel>(panel)] {
        if (p) p->Paste();
    });

    // Twelve places, four to a row: a portrait, the name, a small delete button.
    Object* grid = Node("Grid", card, {30, 340, 920, 1150});
    // The number of tiles follows the store's limit, but the grid's height does not: three rows
    // end at 1130 of its 1150, and a fourth would run past the card.
    for (std::size_t i = 0; i < LooksStore::kMaxLooks; ++i) {
        // The row comes from whole-number division, done before the cast. For i = 6 the column is
        // 2 and the row is 1, so the tile stands at 460, 380. Steps of 230 and 380 leave 10
        // between tiles of 220 by 370.
        const float x = static_cast<float>(i % 4) * 230, y = static_cast<float>(i / 4) * 380;
        // Object names count from 1 while the callbacks pass the index from 0, so Look1 applies
        // look 0.
        auto* tile = Button("Look" + std::to_string(i + 1), grid, {x, y, 220, 370}, {.sprite = "ui/item_slot"});
        // The index is captured by value: each tile keeps its own number, and nothing refers to
        // the loop variable after the loop ends.
        tile->onClick.Subscribe([p = Ref<LooksPanel>(panel), i] {
            if (p) p->Apply(i);
        });
        LooksPanel::Tile t;
        t.root = &tile->object();
        // The portrait takes no pointer hits, so a tap on it counts for the tile button beneath.
        t.portrait = Image("Portrait", &tile->object(), {30, 10, 160, 264},
                           {.preserveAspect = true, .raycastTarget = false});
        // Two short lines inside the card (a long name ends in an ellipsis), clear of its rounded corners.
        t.name = Text("LookName", &tile->object(), {16, 278, 188, 72}, {.size = 20, .bold = true});
        auto* del = Button("Delete", &tile->object(), {168, 4, 48, 48}, {.sprite = "ui/close"});
        del->onClick.Subscribe([p = Ref<LooksPanel>(panel), i] {
            if (p) p->Delete(i);
        });
        // Its code on the clipboard, to pass the look on.
        auto* copy = Button("Copy", &tile->object(), {4, 4, 100, 48}, {.sprite = "ui/button_small"});
        Text("Label", &copy->object(), {0, 0, 100, 48}, {.text = "COPY", .size = 24, .bold = true});
        copy->onClick.Subscribe([p = Ref<LooksPanel>(panel), i] {
            if (p) p->Copy(i);
        });
        // Added once its fields are filled, because the vector stores a copy. The order matters
        // too: tiles[i] is the tile whose buttons pass i to Apply, Delete and Copy.
        panel->tiles.push_back(t);
    }
    // Over the empty grid, what to do.
    panel->emptyHint = Text("EmptyHint", card, {60, 600, 860, 200},
                            {.text = "No saved looks yet.\nName this outfit and press SAVE", .size = 44,
                             .color = {120, 60, 110, 255}});
    panelRoot->SetActive(false);

    auto* looks = Button("Looks", controls, {4, 760, 160, 100}, {.sprite = "ui/button_small"});
    Text("Label", &looks->object(), {0, 0, 160, 100}, {.text = "LOOKS", .size = 34, .bold = true});
    looks->onClick.Subscribe([p = Ref<LooksPanel>(panel)] {
        if (p) p->Open();
    });
}

// Unlike the looks panel with its fixed tiles, this one gets a single hidden tile as a template
// and a grid to lay tiles out in.
void BuildBoutiquePanel(Object* root, GameManager* gm, Object* controls) {
    Object* panelRoot = Node("BoutiquePanel", root, {0, 0, 1080, 1920, {0, 0}});
    auto* panel = panelRoot->AddComponent<BoutiquePanel>();
    panel->gm = gm;
    Image("Shade", panelRoot, {0, 0, 1080, 1920}, {.color = {40, 10, 60, 150}});
    Object* card = &Image("Card", panelRoot, {50, 150, 980, 1650}, {.sprite = "ui/panel"})->object();
    panel->title = Text("Title", card, {40, 30, 800, 100}, {.text = "Boutique", .size = 60, .bold = true});
    Image("Coin", card, {60, 150, 64, 64}, {.sprite = "ui/coin", .raycastTarget = false});
    panel->money = Text("Money", card, {134, 140, 300, 84},
                        {.text = "0", .size = 52, .bold = true, .align = engine::TextAlign::Left});
    panel->message = Text("Message", card, {40, 230, 900, 60}, {.size = 32, .color = {150, 40, 110, 255}});
    // Pages only for a category with more locked items than one page holds.
    auto pageButton = [&](const std::string& name, float x, const std::string& label, int step) {
        // The parent is the panel root, not the card, so these are screen positions. With the card
        // at 50, 150, a y of 290 is 140 on the card, level with the money.
        auto* b = Button(name, panelRoot, {x, 290, 180, 90}, {.sprite = "ui/button_small"});
        Text("Label", &b->object(), {0, 0, 180, 90}, {.text = label, .size = 36, .bold = true});
        // The step is -1 for the previous page and 1 for the next, and is captured by value
        // because it is a parameter of the helper.
        b->onClick.Subscribe([p = Ref<BoutiquePanel>(panel), step] {
            if (p) p->NextPage(step);
        });
        b->object().SetActive(false);
        return b;
    };
    panel->prev = pageButton("Prev", 620, "<", -1);
    panel->next = pageButton("Next", 820, ">", 1);

    // Six to a row: the item's button picture, its price and its Buy button.
    Object* content = Node("Content", panelRoot, {65, 450, 950, 1340, {0, 0}});
    auto* grid = content->AddComponent<engine::ui::ListLayout>();
    grid->kind = engine::ui::ListLayout::Kind::Grid;
    grid->cellSize = {150, 214};
    grid->spacing = {10, 10};
    grid->constraint = engine::ui::ListLayout::Constraint::FixedColumns;
    grid->count = 6;
    grid->fitContent = true;  // rows from the top down
    panel->content = content;
    // The tile is a plain image, so only its Buy child is a button, whereas in the looks panel the
    // whole tile can be pressed.
    auto* tile = Image("Tile", content, {0, 0, 150, 214}, {.sprite = "ui/item_slot"});
    Image("Picture", &tile->object(), {15, 4, 120, 100}, {.preserveAspect = true, .raycastTarget = false});
    Image("Coin", &tile->object(), {12, 108, 30, 30}, {.sprite = "ui/coin", .raycastTarget = false});
    Text("Price", &tile->object(), {44, 102, 100, 42}, {.text = "0", .size = 30, .bold = true,
                                                         .align = engine::TextAlign::Left});
    auto* buy = Button("Buy", &tile->object(), {5, 144, 140, 64}, {.sprite = "ui/button_small"});
    Text("Label", &buy->object(), {0, 0, 140, 64}, {.text = "BUY", .size = 26, .bold = true});
    // Hidden so that the template itself does not show up as an item in the grid.
    tile->object().SetActive(false);
    // Only the tile's root is handed over, so the picture, price and Buy button have to be reached
    // through it.
    panel->tileTemplate = &tile->object();

    // Placed on the root, at the spot that would be 850, 30 on the card, the same corner as in the
    // other two panels.
    auto* close = Button("Close", panelRoot, {900, 180, 100, 100}, {.sprite = "ui/close"});
    close->onClick.Subscribe([p = Ref<BoutiquePanel>(panel)] {
        if (p) p->Close();
    });
    panelRoot->SetActive(false);

    // Beside LOOKS, on its left.
    auto* open = Button("Boutique", controls, {-164, 760, 160, 100}, {.sprite = "ui/button_small"});
    Text("Label", &open->object(), {0, 0, 160, 100}, {.text = "SHOP", .size = 34, .bold = true});
    open->onClick.Subscribe([p = Ref<BoutiquePanel>(panel)] {
        if (p) p->Open();
    });
}

}  // namespace scenes
