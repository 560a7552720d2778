#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "wardrobe/looks.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Button;
class Image;
class Text;
class TextField;
}  // namespace engine::ui
class GameManager;

// The saved looks of the dressing screen: save the outfit under a typed name, see the looks as small portraits,
// put one back on with a click (locked items are skipped and said so), delete one.
class LooksPanel : public engine::ComponentOf<LooksPanel> {
public:
    struct Tile {
        engine::Ref<engine::Object> root;
        engine::Ref<engine::ui::Image> portrait;
        engine::Ref<engine::ui::Text> name;
    };
    static constexpr int kPortraitWidth = 135, kPortraitHeight = 240;

    engine::Ref<GameManager> gm;
    engine::Ref<engine::ui::TextField> nameField;
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::ui::Text> emptyHint;  // shown over the empty grid: what to do
    std::vector<Tile> tiles;  // one per place, LooksStore::kMaxLooks
    // A look's name as its card shows it: at most two short lines, ended with an ellipsis when longer.
    static std::string CardName(const std::string& name);

    void Open();
    void Close();
    void SaveCurrent();
    void Apply(std::size_t index);
    void Delete(std::size_t index);
    // Puts the look's code on the clipboard.
    void Copy(std::size_t index);
    // Saves the look whose code is on the clipboard as a new look and puts it on; a code that is no look, or a
    // damaged one, is refused with a line saying so.
    void Paste();
    // The outfit as a look would keep it: every worn item but the backdrop, back to front.
    std::vector<std::string> CurrentItems() const;

    const LooksStore& store() const { return store_; }

private:
    // The file is read when the panel first opens in a scene.
    void LoadOnce();
    bool loaded_ = false;
    void Refresh();
    engine::SpritePtr Portrait(const SavedLook& look);
    void Say(const std::string& text);
    // Undresses and puts on the look's items that are unlocked, in one frame (one undo step); the others are
    // listed as locked or as not in this wardrobe.
    void PutOn(const SavedLook& look, std::vector<std::string>& locked, std::vector<std::string>& unknown);

    LooksStore store_;
    std::map<std::string, engine::SpritePtr> portraits_;  // by figure and items
};
