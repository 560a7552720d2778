#include "levels/jury_panel.h"

#include <string>

#include "engine/object.h"
#include "engine/ui/text.h"
#include "engine/ui/overlay.h"

namespace {

constexpr std::size_t kRows = 14;  // more categories than the clash rules let a girl wear at once

std::string Title(const std::string& category) {
    std::string s = category;
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

void Fill(JuryPanel::Column& c, const FightManager::JuryView& v, bool player) {
    std::string names, points;
    for (const auto& [name, p] : v.worn) {
        names += Title(name) + "\n";
        points += std::to_string(p) + "\n";
    }
    if (v.worn.empty()) names = "Nothing that scores\n";
    // Labels centre their lines vertically: blank rows keep the list at the top of its column.
    for (std::size_t rows = v.worn.empty() ? 1 : v.worn.size(); rows < kRows; ++rows) {
        names += " \n";
        points += " \n";
    }
    if (c.names) c.names->text = names;
    if (c.points) c.points->text = points;
    std::string total = "Total " + std::to_string(v.score);
    if (player && v.judged != v.score) total += "\njudged as " + std::to_string(v.judged);
    if (c.total) c.total->text = total;
    if (c.range)
        c.range->text = "Votes drawn from\n" + std::to_string(v.lowest) + " to " + std::to_string(v.highest) +
                        "\nthis time " + std::to_string(v.total);
}

}  // namespace

void JuryPanel::Show(const FightManager::JuryView& girlView, const FightManager::JuryView& enemyView) {
    Fill(girl, girlView, true);
    Fill(enemy, enemyView, false);
    if (note) {
        std::string text = "Each girl's vote total is drawn at random from a range 100 wide around her score, "
                           "so scores less than 100 apart can go either way.";
        if (girlView.judged != girlView.score)
            text = "A score below 50 is judged as 55. " + text;
        note->text = text;
    }
    // Open over the result screen, it takes the back key until it closes.
    engine::ui::MakeOverlay(object(), [self = engine::Ref<JuryPanel>(this)] {
        if (self) self->Hide();
    });
    object().SetActive(true);
}

void JuryPanel::Hide() {
    if (!object().activeSelf()) return;
    object().SetActive(false);
}
