/*
 * Replaces the pictures of promotion buttons with icons fetched from store pages, one button at a
 * time. Start adds each button to a shared static list, and the first entry sets off the chain
 * after a delay. DownloadWebPage finds the icon's address and hands it to DownloadImage; LoadNext
 * then starts the following button. Each path through the two routines has to reach LoadNext
 * exactly once, or the later buttons are never served or downloads overlap.
 */
#include "shell/app_promo_button.h"

#include <cmath>
#include <memory>

#include "engine/app.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/object.h"

namespace Log = engine::Log;

std::vector<engine::Ref<AppPromoButton>> AppPromoButton::appPromoButtons;

engine::ui::Image* AppPromoButton::OwnImage() const { return object().GetComponent<engine::ui::Image>(); }

void AppPromoButton::Start() {
    auto* img = OwnImage();
    bundle = img && img->sprite ? img->sprite->name : "";
    appPromoButtons.emplace_back(this);
    if (appPromoButtons.size() == 1) Invoke("LoadStuff", 1, [this] { LoadStuff(); });
}

void AppPromoButton::OnClick() { engine::App::Get().OpenURL(std::string(engine::App::kMarketPrefix) + bundle); }

void AppPromoButton::LoadStuff() { StartRoutine(DownloadWebPage()); }

// For the text k="ab" z and the marker k=" the search starts at 3 and finds the quote at 5, which
// gives ab. A quote right after the marker gives an empty string, not nullopt.
std::optional<std::string> AppPromoButton::Between(std::string_view str, std::string_view firstStr) {
    const auto at = str.find(firstStr);
    if (at == std::string_view::npos) return std::nullopt;
    const auto from = at + firstStr.size();
    const auto quote = str.find('"', from);
    if (quote == std::string_view::npos) return std::nullopt;
    return std::string(str.substr(from, quote - from));
}

engine::Routine AppPromoButton::DownloadWebPage() {
    // Shared with the callback, so the reply has somewhere to go even if this routine is gone by
    // then. An empty optional means no reply yet.
    auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
    auto& app = engine::App::Get();
    app.HttpGet(app.StorePageFor(bundle), [answer](const engine::HttpResponse& r) { *answer = r; });
    // A plain frame loop: no lambda lives inside the co_await expression.
    while (!answer->has_value()) co_await engine::NextFrame{};
    const engine::HttpResponse& r = **answer;
    std::string page = r.body;
    if (!r.ok) {
        Log::Error(Log::Outside(r.error));
        // The error text stands in for the page, so a failed request normally ends in the
        // no-address branch below and the chain goes on.
        page = r.error;
    }
    // The page is someone else's text: only a whole, quoted http(s) address after the marker is fetched.
    const auto address = Between(page, kMarker);
    if (!address) {
        Log::Warning("No icon address on the store page of " + Log::Outside(bundle));
        LoadNext();
        co_return;
    }
    // Logged only once it is known to be an address, and then escaped and cut like all outside text.
    if (!engine::IsHttpAddress(*address)) {
        Log::Warning("Not fetching the icon of " + Log::Outside(bundle) + " from \"" + Log::Outside(*address, 80) +
                     "\": only http and https addresses are requested");
        LoadNext();
        co_return;
    }
    Log::Info(Log::Outside(*address));
    // No LoadNext here: DownloadImage calls it when it finishes.
    StartRoutine(DownloadImage(*address));
}

// The address is taken by value because the routine that passes it ends while this one is still
// waiting.
engine::Routine AppPromoButton::DownloadImage(std::string MediaUrl) {
    struct Answer {
        bool done = false;
        std::optional<engine::Picture> picture;
        std::string error;
    };
    auto answer = std::make_shared<Answer>();
    // Kept no larger than the button shows it: a big icon costs no more memory than a small one.
    const auto* shown = OwnImage();
    // Rounded up, so a width of 95.2 asks for 96 and not for less than is shown.
    const int w = shown ? static_cast<int>(std::ceil(shown->object().size().x)) : 0;
    const int h = shown ? static_cast<int>(std::ceil(shown->object().size().y)) : 0;
    engine::App::Get().GetImage(
        MediaUrl,
        [answer](std::optional<engine::Picture> p, const std::string& error) {
            answer->done = true;
            answer->picture = std::move(p);
            answer->error = error;
        },
        w, h);
    while (!answer->done) co_await engine::NextFrame{};
    if (!answer->picture) {
        Log::Info("The icon of " + Log::Outside(bundle) + " is not shown: " + Log::Outside(answer->error));
    } else if (auto* img = OwnImage()) {
        auto pic = std::make_shared<const engine::Picture>(std::move(*answer->picture));
        // The new sprite keeps the bundle as its name, like the picture it replaces.
        img->sprite = engine::Sprite::FromPicture(bundle, pic, {0, 0, pic->width(), pic->height()}, {0, 1});
    }
    LoadNext();
}

void AppPromoButton::LoadNext() {
    for (std::size_t i = 0; i < appPromoButtons.size(); ++i) {
        // Entries of buttons that are gone read empty and never match, so they are passed over.
        if (appPromoButtons[i].get() != this) continue;
        if (i + 1 < appPromoButtons.size() && appPromoButtons[i + 1])
            appPromoButtons[i + 1]->StartRoutine(appPromoButtons[i + 1]->DownloadWebPage());
        return;
    }
}
