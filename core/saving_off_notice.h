#pragma once

#include "engine/component.h"
#include "engine/ref.h"

// A small banner telling the player that progress is not being saved. It lives across scene loads and stays
// drawn above every scene, in the open strip below the top bar where it covers no control.
class SavingOffNotice : public engine::ComponentOf<SavingOffNotice> {
public:
    static constexpr const char* kText = "Progress is not being saved";
    // Makes the banner's own root object (once: a second call gives the one shown); it keeps itself across
    // scene loads.
    static SavingOffNotice* Show();
    // Takes the banner away again (a save went through after failing ones).
    static void Hide();
    static bool Shown() { return static_cast<bool>(live); }

protected:
    void Update() override;

private:
    static engine::Ref<SavingOffNotice> live;
};
