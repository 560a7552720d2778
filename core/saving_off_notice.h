#pragma once

#include "engine/component.h"

// A small banner telling the player that progress is not being saved this run. It lives across scene loads
// and stays drawn above every scene, in the open strip below the top bar where it covers no control.
class SavingOffNotice : public engine::ComponentOf<SavingOffNotice> {
public:
    static constexpr const char* kText = "Progress is not being saved";
    // Makes the banner's own root object; it keeps itself across scene loads.
    static SavingOffNotice* Show();

protected:
    void Update() override;
};
