/*
 * Lays out the main menu and wires its buttons to one MenuManager, which receives the promotion,
 * settings and level panels and is asked to switch between them. Panels are built hidden, and
 * their back buttons lead to the level panel. The chosen girl lives in GameManager::girlName,
 * outside this scene, and the cards are repainted from it. Handlers hold Refs and test them before
 * use, because they are stored in the buttons and run long after the build has returned.
 */
#include <string>
#include <vector>

#include "ads/locks.h"
#include "engine/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "scenes/kit.h"
#include "scenes/launch_scene.h"
#include "scenes/scenes.h"
#include "shell/app_promo_button.h"
#include "shell/change_language.h"
#include "shell/menu_manager.h"
#include "shell/pop_up.h"
#include "wardrobe/game_manager.h"

using engine::Object;
using engine::Ref;
using namespace scenes::kit;

namespace scenes {
namespace {

constexpr int kGirls = 6;
// Compared with the girl's number counted from 1, so with six girls numbers 5 and 6 are locked.
// Raising kGirls alone would add locked girls.
constexpr int kFirstLockedGirl = 5;  // the last two girls open with a rewarded advert
// One index serves this array and kPromotedNames, so both need the same order. The loop that reads
// them has its own count of 3, which has to change with them.
constexpr const char* kPromoted[] = {"com.modavel.petsalon", "com.modavel.cakeshop", "com.modavel.nailstudio"};
constexpr const char* kPromotedNames[] = {"Pet Salon", "Cake Shop", "Nail Studio"};

// A panel covering the screen that fades as a whole; it starts hidden and the menu brings it in.
engine::ui::CanvasGroup* Panel(const std::string& name, Object* parent) {
    Object* o = Node(name, parent, {0, 0, 1080, 1920, {0.5f, 0.5f}, false});
    return o->AddComponent<engine::ui::CanvasGroup>();
}

// A dimmed screen with a rounded card and a title: the settings, promotion and pop-up layouts.
Object* Card(Object* panel, const std::string& title, Box box) {
    // Covers the screen and keeps the default raycastTarget, so taps beside the card stop here
    // instead of reaching what lies below.
    Image("Shade", panel, {0, 0, 1080, 1920}, {.color = {40, 10, 60, 140}});
    // Everything placed on the card is measured from the card's corner: with the card at (90,
    // 380), a child at (50, 200) appears at (140, 580) on the screen.
    Object* card = &Image("Card", panel, box, {.sprite = "ui/panel"})->object();
    Text("Title", card, {0, 50, box.w, 120}, {.text = title, .size = 80, .bold = true});
    return card;
}

// An icon button with its label to the right, one row of the settings card.
engine::ui::Button* Row(const std::string& name, Object* card, float y, const std::string& icon,
                        const std::string& label) {
    auto* b = Button(name, card, {120, y, 160, 160}, {.sprite = icon});
    // The label is a sibling of the icon on the card, not a child of the button. The icon ends at
    // 120 + 160 = 280 and the text starts at 320, a gap of 40.
    Text(name + "Label", card, {320, y, 480, 160}, {.text = label, .size = 56, .align = engine::TextAlign::Left});
    return b;
}

}  // namespace

void BuildMenuScene() {
    Object* root = Root("Menu");
    auto* menu = root->AddComponent<MenuManager>();
    const Ref<MenuManager> m(menu);
    menu->hasLevels = false;  // the girls are chosen on the level panel; play goes straight into a level
    // This scene and the picture list below describe the same destination and have to change
    // together.
    menu->phone = SceneField(kGameplayScene);
    menu->nextScenePictures = GameplayFirstPictures();
    // Each button handler in this scene copies this small helper, which stays silent once the menu
    // is gone.
    auto click = [m] {
        if (m) m->PlayClickSound();
    };
    Image("Background", root, {0, 0, 1080, 1920}, {.sprite = "ui/menu_bg", .raycastTarget = false});
    // The menu brings a panel to the front among these; the loading line stays above them all.
    Object* panels = Node("Panels", root, {0, 0, 1080, 1920, {0, 0}});

    // Promotion panel.
    auto* promo = Panel("PromoPanel", panels);
    menu->promoPanel = promo;
    {
        Object* card = Card(&promo->object(), "More games", {90, 380, 900, 1040});
        auto* featured = Button("Featured", card, {50, 200, 800, 260}, {.sprite = "promo/f_com.modavel.petsalon"});
        // The handler passes on the button's image, not a bundle name, so that image is all
        // OpenUrlByBundle gets to tell which app was tapped.
        featured->onClick.Subscribe([m, click, img = Ref<engine::ui::Image>(featured->targetGraphic)] {
            click();
            if (m) m->OpenUrlByBundle(img.get());
        });
        for (int k = 0; k < 3; ++k) {
            // The pictures start at 75, 345 and 615. The last ends at 615 + 210 = 825, which
            // leaves 75 on both sides of the 900 wide card.
            const float x = 75 + static_cast<float>(k) * 270;
            auto* b = Button("Promo" + std::to_string(k + 1), card, {x, 560, 210, 210},
                             {.sprite = std::string("promo/") + kPromoted[k]});
            auto* p = b->object().AddComponent<AppPromoButton>();
            b->onClick.Subscribe([click, p = Ref<AppPromoButton>(p)] {
                click();
                if (p) p->OnClick();
            });
            // The caption is 40 wider than the picture and starts 20 further left, so it stays
            // centred under it with room for a longer name.
            Text("Name", card, {x - 20, 790, 250, 70}, {.text = kPromotedNames[k], .size = 40});
        }
        auto* back = Button("PromoBack", card, {390, 880, 120, 120}, {.sprite = "ui/back"});
        back->onClick.Subscribe([m, click] {
            click();
            if (m) m->ShowLevels();
        });
    }

    // Settings panel.
    auto* settings = Panel("SettingsPanel", panels);
    menu->setting = settings;
    Object* popUpTemplate = nullptr;
    {
        Object* card = Card(&settings->object(), "Settings", {90, 300, 900, 1200});
        // Two buttons share one spot and one is hidden at the start. This one shows the muted
        // picture and turns sound back on; its twin shows the sound picture and mutes.
        auto* on = Button("SoundOn", card, {120, 240, 160, 160}, {.sprite = "ui/sound_off"});
        auto* off = Button("SoundOff", card, {120, 240, 160, 160}, {.sprite = "ui/sound_on"});
        Text("SoundLabel", card, {320, 240, 480, 160}, {.text = "Sound", .size = 56, .align = engine::TextAlign::Left});
        on->object().SetActive(false);  // sound starts on
        menu->soundOn = &on->object();
        menu->soundOff = &off->object();
        // Unmutes before the click, so the click comes when sound is back on. The other button
        // clicks first and mutes afterwards for the same reason.
        on->onClick.Subscribe([m, click] {
            if (m) m->Mute(false);
            click();
        });
        off->onClick.Subscribe([m, click] {
            click();
            if (m) m->Mute(true);
        });
        Row("RateUs", card, 440, "ui/rate", "Rate us")->onClick.Subscribe([m, click] {
            click();
            if (m) m->OnRateUs();
        });
        Row("Privacy", card, 640, "ui/privacy", "Privacy policy")->onClick.Subscribe([m, click] {
            click();
            if (m) m->OpenPrivacyPolicy();
        });
        // The button is only kept here. Its handler is attached further down, because it captures
        // the pop-up template, which does not exist yet.
        auto* about = Row("About", card, 840, "ui/about", "About Modavel");
        auto* back = Button("SettingsBack", card, {390, 1040, 120, 120}, {.sprite = "ui/back"});
        back->onClick.Subscribe([m, click] {
            click();
            if (m) m->ShowLevels();
        });

        // A yes/no pop-up copied from this template for each question.
        popUpTemplate = Node("PopUpTemplate", root, {0, 0, 1080, 1920, {0.5f, 0.5f}, false});
        // The card gets an empty title, since the text goes into the separate message field below.
        Object* box = Card(popUpTemplate, "", {90, 560, 900, 800});
        auto* pop = popUpTemplate->AddComponent<PopUp2>();
        // RichText rather than plain Text, because the message mixes words with inline pictures.
        auto* title = Node("Message", box, {60, 60, 780, 420})->AddComponent<engine::ui::RichText>();
        title->style.fontSize = 52;
        title->style.color = {60, 30, 70, 255};
        // The list's first entry is what <sprite=0> in the message refers to, so the coin has to
        // stay at index 0.
        title->spriteAsset = {Sprite("ui/coin")};
        pop->titile = title;
        // Yes spans 60 to 420 and No 480 to 840, which leaves 60 at both edges and between them.
        // The same flag picks which fields of the pop-up receive the button and its label.
        for (const bool isYes : {true, false}) {
            auto* b = Button(isYes ? "Yes" : "No", box, {isYes ? 60.0f : 480.0f, 540, 360, 140},
                             {.sprite = "ui/button", .pressed = "ui/button_pressed"});
            auto* label = Node("Label", &b->object(), {0, 0, 360, 130})->AddComponent<engine::ui::RichText>();
            label->style.fontSize = 52;
            label->style.bold = true;
            label->style.color = {255, 255, 255, 255};
            (isYes ? pop->yes : pop->no) = b;
            (isYes ? pop->yesText : pop->noText) = label;
        }
        // The template and the root are held as Refs and checked on each tap; if either is gone,
        // the tap only makes its sound.
        about->onClick.Subscribe([m, click, tmpl = Ref<Object>(popUpTemplate), parent = Ref<Object>(root)] {
            click();
            if (!tmpl || !parent) return;
            // Each tap makes a new copy, so the template itself stays unchanged and hidden for the
            // next question.
            Object* copy = Object::Instantiate(*tmpl, parent.get());
            copy->SetName("PopUp");
            // The component is used without a check because the template was given a PopUp2 above.
            // The empty braces further down mean that Close has no action of its own.
            copy->GetComponent<PopUp2>()->Init(
                "Modavel: dress her up, win the jury's votes and earn <sprite=0> to unlock new clothes.\n\n"
                "Enjoying it? Rate it in the store!",
                [m] {
                    if (m) m->OnRateUs();
                },
                "Rate us", {}, "Close");
        });
    }

    // Level-choice panel: the girls and play.
    auto* levels = Panel("LevelPanel", panels);
    menu->chooseLevel = levels;
    {
        Object* panel = &levels->object();
        Image("Backdrop", panel, {0, 0, 1080, 1920}, {.sprite = "ui/menu_bg"});
        Image("Logo", panel, {40, 40, 720, 270}, {.sprite = "ui/logo", .preserveAspect = true, .raycastTarget = false});
        auto* gear = Button("Settings", panel, {880, 50, 160, 160}, {.sprite = "ui/settings"});
        gear->onClick.Subscribe([m, click] {
            click();
            if (m) m->ShowSettings();
        });
        auto* more = Button("MoreGames", panel, {880, 230, 160, 160}, {.sprite = "ui/more_games"});
        more->onClick.Subscribe([m, click] {
            click();
            if (m) m->ShowPromo();
        });
        auto* heading = Text("Heading", panel, {0, 330, 1080, 90}, {.text = "Pick a girl", .size = 64, .bold = true});
        auto* english = heading->object().AddComponent<ChangeLanguageText>();
        english->text = heading;
        english->engText = "Pick a girl";

        Object* grid = Node("Girls", panel, {30, 430, 1020, 1140, {0, 0}});
        // Entry i is the card image of girl i + 1. The repainting and the second loop both rely on
        // that order.
        std::vector<Ref<engine::ui::Image>> cards;
        for (int i = 0; i < kGirls; ++i) {
            // Three columns, filled row by row: i = 4 gives column 1 and row 1, so x = 350 and y =
            // 580. The last card ends at 700 + 320 = 1020 and 580 + 560 = 1140, exactly the grid's
            // size.
            const float x = static_cast<float>(i % 3) * 350, y = static_cast<float>(i / 3) * 580;
            auto* b = Button("Girl" + std::to_string(i + 1), grid, {x, y, 320, 560}, {.sprite = "ui/girl_card"});
            // The picture ignores taps so that they reach the card button beneath it.
            auto* picture = Image("Picture", &b->object(), {10, 10, 300, 533},
                                  {.sprite = "girls/girl_" + std::to_string(i + 1), .preserveAspect = true,
                                   .raycastTarget = false});
            // The veil is a child of the picture, which sits 10 in from the card's corner. Its
            // offset of -10 cancels that, so it covers the whole 320 by 560 card.
            if (i + 1 >= kFirstLockedGirl) {
                // A veil over her picture takes the taps: they ask for the advert instead of choosing her.
                auto* veil = Button("CharacterLock", &picture->object(), {-10, -10, 320, 560},
                                    {.sprite = "ui/girl_card"});
                // Partly transparent, so the girl stays visible behind the lock.
                veil->targetGraphic->color = {255, 255, 255, 170};
                Image("Mark", &veil->object(), {100, 220, 120, 120}, {.sprite = "ui/lock", .raycastTarget = false});
                auto* lock = veil->object().AddComponent<CharacterLock>();
                veil->onClick.Subscribe([click, l = Ref<CharacterLock>(lock)] {
                    click();
                    if (l) l->OnPointerClick();
                });
            }
            cards.emplace_back(b->targetGraphic);
        }
        // Captures the list by value, because the handlers outlive this function. It repaints
        // every card, not just the tapped one, so the earlier choice loses its mark; if no name
        // matches, all cards look plain.
        auto show = [cards] {
            for (std::size_t i = 0; i < cards.size(); ++i)
                if (cards[i])
                    cards[i]->sprite = Sprite(GameManager::girlName == "girl_" + std::to_string(i + 1)
                                                  ? "ui/girl_card_selected"
                                                  : "ui/girl_card");
        };
        // Marks the current girl at once, so a name already set when the menu is built shows
        // before any tap.
        show();
        // A second loop is needed because show copies the list of cards: attached in the first
        // loop, it would know only the cards made so far.
        for (int i = 0; i < kGirls; ++i) {
            auto* b = cards[i]->object().GetComponent<engine::ui::Button>();
            b->onClick.Subscribe([m, click, show, name = "girl_" + std::to_string(i + 1)] {
                click();
                // The choice comes before the repaint, since show reads the chosen name from
                // GameManager.
                if (m) m->ChooseGirl(name);
                show();
            });
        }

        auto* play = Button("Play", panel, {300, 1650, 480, 180}, {.sprite = "ui/play_ru"});
        // Set by hand because the button is built without a pressed picture, which would have
        // selected this mode. The pressed picture goes to the language component below instead.
        play->transition = engine::ui::Button::Transition::SpriteSwap;
        auto* eng = play->object().AddComponent<ChangeLanguageButton>();
        eng->img = play->targetGraphic;
        eng->btn = play;
        eng->engSpr = Sprite("ui/play");
        eng->engBtnSpr = Sprite("ui/play_pressed");
        play->onClick.Subscribe([m, click] {
            click();
            if (m) m->OnPlay();
        });
    }

    auto* loading = Text("Loading", root, {0, 1840, 1080, 70}, {.text = "Loading...", .size = 48, .bold = true});
    loading->object().SetActive(false);
    // The menu gets the object rather than the text, so it can show or hide the whole line.
    menu->loadingText = &loading->object();

    // Said while a second back press would quit: arming is never silent.
    auto* hint = Image("QuitHint", root, {190, 330, 700, 84}, {.color = {40, 22, 52, 255}, .raycastTarget = false});
    Text("Label", &hint->object(), {0, 0, 700, 84},
         {.text = MenuManager::kQuitHint, .size = 40, .color = {255, 255, 255, 255}, .bold = true});
    hint->object().SetActive(false);
    menu->quitHint = &hint->object();
}

std::vector<std::string> MenuFirstPictures() {
    // Covers the background and the level panel. Pictures used only by the promotion and settings
    // panels are left out, and a sprite added to the level panel needs an entry here too.
    std::vector<std::string> paths = {"ui/menu_bg",   "ui/logo",      "ui/settings", "ui/more_games",
                                      "ui/girl_card", "ui/girl_card_selected", "ui/lock", "ui/play"};
    // Counts from 1 up to and including kGirls, giving girl_1 to girl_6, the same names the cards
    // use.
    for (int i = 1; i <= kGirls; ++i) paths.push_back("girls/girl_" + std::to_string(i));
    return paths;
}

}  // namespace scenes
