#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text.h"

// A yes/no dialog that removes itself after either answer; the caller's action runs first.
template <class Derived, class Label>
class PopUpOf : public engine::ComponentOf<Derived> {
public:
    engine::Ref<Label> titile;
    engine::Ref<engine::ui::Button> yes;
    engine::Ref<engine::ui::Button> no;
    engine::Ref<Label> yesText;
    engine::Ref<Label> noText;

    void Init(const std::string& title, std::function<void()> yesAction, const std::string& yesString,
              std::function<void()> noAction, const std::string& noString) {
        if (titile) titile->text = title;
        auto close = [self = engine::Ref<engine::Object>(&this->object())] {
            if (self) engine::Object::Destroy(self.get());
        };
        if (yes) {
            if (yesAction) yes->onClick.Subscribe(std::move(yesAction));
            yes->onClick.Subscribe(close);
        }
        if (yesText) yesText->text = yesString;
        if (no) {
            if (noAction) no->onClick.Subscribe(std::move(noAction));
        }
        if (noText) noText->text = noString;
        if (no) no->onClick.Subscribe(close);
        // Open over its screen, it takes the back key: back answers as its no button does.
        engine::ui::MakeOverlay(this->object(), [noButton = no, close] {
            if (noButton)
                noButton->onClick.Invoke();
            else
                close();
        });
        this->object().SetActive(true);
    }
};

// Plain labels.
class PopUp : public PopUpOf<PopUp, engine::ui::Text> {};
// Rich-text labels (inline icons).
class PopUp2 : public PopUpOf<PopUp2, engine::ui::RichText> {};
