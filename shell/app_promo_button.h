#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/ui/image.h"

// Advertises another app: the button's picture is named after the app's package identifier, a click opens
// its store page, and the buttons fetch the apps' current icons one after another from the store's web pages.
class AppPromoButton : public engine::ComponentOf<AppPromoButton> {
public:
    // Where the icon address starts on a store details page.
    static constexpr std::string_view kMarker = "<div class=\"xSyT2c\"><img src=\"";

    // In the order the buttons became active; only grows. Entries of buttons that are gone read empty.
    static std::vector<engine::Ref<AppPromoButton>> appPromoButtons;

    std::string bundle;

    void OnClick();
    void LoadStuff();
    engine::Routine DownloadWebPage();
    engine::Routine DownloadImage(std::string MediaUrl);
    void LoadNext();

    // What follows the first `firstStr` in `str` up to the next double quote; nothing when there is no
    // `firstStr` or no quote after it.
    static std::optional<std::string> Between(std::string_view str, std::string_view firstStr);

protected:
    void Start() override;

private:
    engine::ui::Image* OwnImage() const;
};
