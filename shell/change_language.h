#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// Puts a button's English pictures on as soon as it becomes active, in every run.
class ChangeLanguageButton : public engine::ComponentOf<ChangeLanguageButton> {
public:
    engine::Ref<engine::ui::Image> img;
    engine::Ref<engine::ui::Button> btn;
    engine::SpritePtr engSpr;
    engine::SpritePtr engBtnSpr;

protected:
    void Awake() override;
};

// Holds a label's English text; the label keeps what the scene gives it.
class ChangeLanguageText : public engine::ComponentOf<ChangeLanguageText> {
public:
    engine::Ref<engine::ui::Text> text;
    std::string engText;
};
