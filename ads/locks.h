#pragma once

#include <string>

#include "engine/component.h"

// On the lock mark of a category button: a click asks for a rewarded advert that opens the category.
// A category already paid for starts without its mark.
class CategoryLock : public engine::ComponentOf<CategoryLock> {
public:
    // The mark's click (its button calls this).
    void OnPointerClick();

protected:
    void Awake() override;

private:
    std::string Key() const;
};

// On the lock mark over a character's picture (a child of the picture's object).
class CharacterLock : public engine::ComponentOf<CharacterLock> {
public:
    void OnPointerClick();

protected:
    void Awake() override;

private:
    std::string Key() const;
};
