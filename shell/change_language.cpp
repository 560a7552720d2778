/*
 * Gives a button its English sprites on Awake, skipping an unset image or button.
 */
#include "shell/change_language.h"

void ChangeLanguageButton::Awake() {
    if (img) img->sprite = engSpr;
    if (btn) {
        auto states = btn->spriteState;
        states.pressed = engBtnSpr;
        btn->spriteState = states;
    }
}
