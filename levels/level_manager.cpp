/*
 * Holds the fixed table of levels and picks which variant of a requested level is played. A
 * zero-based level number is matched against the number in each row's id, and the matching rows,
 * kept in table order, are the candidates whose positions serve as variant indexes. One saved
 * index, shared by all levels, steers the choice: GetLevelVariant reads it and then overwrites it,
 * while PossibleVariants only reads it to tell what the next choice could be. That forecast holds
 * only as long as the saved index stays the same until the choice is made.
 */
#include "levels/level_manager.h"

#include <string>

#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/random.h"

// The number in an id ties a row to its level, and the row's place among the rows with that number
// is its variant index. Reordering rows within a level therefore changes which one is index 0, the
// variant taken whenever the saved index is not 0. The id must also occur in the name of the theme
// sprite, since Map finds the picture that way, and Map looks up backId as a wardrobe item.
// GirlEnemy matches the dressing ids against item ids exactly, so a misspelt one is logged and
// left off.
const std::vector<Level> LevelManager::levels = {
    {"1_streetwear", "Streetwear", "bg_3", {"hair_8", "pants_11", "blouses_10", "coat_30", "shoes_45", "glasses_1", "hat_33", "dogs_7", "lips_15"}, "girl_1"},
    {"1_streetwear", "Streetwear", "bg_5", {"dress_48", "coat_30", "earrings_8", "eyebrows_2", "lips_4", "shadows_8", "necklace_6", "shoes_32"}, "girl_2"},
    {"1_streetwear", "Streetwear", "bg_16", {"blouses_9", "dogs_10", "hair_46", "lips_15", "necklace_3", "pants_25", "shadows_5", "shoes_44"}, "girl_5"},
    {"2_shopping_time", "Shopping Time", "bg_2", {"hair_7", "dress_27", "shoes_2", "coat_23", "earrings_5", "necklace_1", "bags_15", "eyebrows_8", "shadows_8", "lips_10"}, "girl_3"},
    {"2_shopping_time", "Shopping Time", "bg_12", {"hair_1", "lips_13", "earrings_8", "glasses_12", "coat_26", "pants_20", "shoes_45", "necklace_6", "bags_12"}, "girl_4"},
    {"2_shopping_time", "Shopping Time", "bg_13", {"bags_13", "blouses_12", "coat_24", "earrings_2", "hair_32", "lips_11", "necklace_4", "shadows_2", "shoes_36", "skirts_23"}, "girl_6"},
    {"3_friends_party", "Friends Party", "bg_17", {"hair_4", "skirts_6", "blouses_27", "bags_5", "earrings_2", "lips_4", "shadows_5"}, "girl_4"},
    {"3_friends_party", "Friends Party", "bg_19", {"bags_4", "dress_63", "earrings_7", "eyebrows_12", "hair_25", "lips_8", "necklace_7", "shadows_1", "shoes_6"}, "girl_1"},
    {"3_friends_party", "Friends Party", "bg_23", {"bags_5", "blouses_31", "dogs_11", "earrings_4", "eyebrows_8", "shadows_11", "skirts_1", "lips_7"}, "girl_3"},
    {"4_photosession", "Photosession", "bg_15", {"hair_40", "dress_32", "earrings_3", "dogs_13", "eyebrows_4", "shadows_13", "lips_4"}, "girl_1"},
    {"4_photosession", "Photosession", "bg_21", {"coat_19", "dress_54", "earrings_5", "eyebrows_11", "hair_15", "lips_5", "necklace_4", "shadows_1", "shoes_2"}, "girl_2"},
    {"4_photosession", "Photosession", "bg_22", {"bags_17", "coat_20", "dogs_2", "dress_53", "earrings_4", "hair_8", "hat_18", "lips_3", "necklace_6", "shadows_11", "shoes_25"}, "girl_6"},
    {"5_night_club", "Night Club", "bg_14", {"blouses_13", "earrings_2", "hair_29", "hat_30", "lips_1", "necklace_3", "pants_4", "shadows_11", "shoes_8"}, "girl_4"},
    {"5_night_club", "Night Club", "bg_1", {"bags_18", "dress_15", "earrings_2", "eyebrows_12", "hair_26", "lips_15", "necklace_4", "shadows_13", "shoes_34"}, "girl_3"},
    {"5_night_club", "Night Club", "bg_20", {"dress_33", "earrings_3", "eyebrows_6", "hair_11", "lips_7", "shadows_8", "shoes_1", "hat_37"}, "girl_1"},
    {"6_cold_weather", "Cold Weather", "bg_9", {"bags_3", "blouses_3", "coat_4", "dogs_6", "hair_42", "lips_12", "pants_9", "scarf_1", "shadows_3", "shoes_37"}, "girl_5"},
    {"6_cold_weather", "Cold Weather", "bg_7", {"bags_8", "coat_11", "dress_43", "eyebrows_1", "hair_29", "hat_15", "lips_1", "scarf_6", "shadows_4", "shoes_30"}, "girl_3"},
    {"6_cold_weather", "Cold Weather", "bg_11", {"coat_8", "dress_18", "earrings_3", "eyebrows_8", "lips_13", "shadows_11", "shoes_2"}, "girl_2"},
    {"7_office", "Office", "bg_23", {"hair_1", "skirts_29", "blouses_12", "earrings_8", "bags_3", "lips_11", "shadows_5", "coat_28"}, "girl_5"},
    {"7_office", "Office", "bg_8", {"bags_20", "blouses_3", "earrings_7", "eyebrows_4", "lips_7", "shadows_10", "shoes_45", "pants_14"}, "girl_1"},
    {"7_office", "Office", "bg_12", {"dress_53", "earrings_2", "eyebrows_3", "hair_22", "shadows_8", "hat_33", "lips_7"}, "girl_3"},
    {"8_cinema", "Cinema", "bg_18", {"blouses_7", "coat_22", "glasses_11", "hair_45", "lips_5", "necklace_6", "shoes_24", "skirts_7"}, "girl_5"},
    {"8_cinema", "Cinema", "bg_5", {"bags_14", "blouses_10", "coat_5", "eyebrows_3", "hair_7", "hat_21", "lips_4", "pants_17", "shadows_8", "shoes_45"}, "girl_3"},
    {"8_cinema", "Cinema", "bg_4", {"bags_17", "dress_36", "necklace_8", "shadows_9", "eyebrows_4", "hair_32", "lips_13", "shoes_32"}, "girl_1"},
    {"9_birthday", "Birthday Party", "bg_16", {"pants_12", "bags_7", "blouses_18", "eyebrows_1", "hair_17", "lips_2", "necklace_1", "shadows_3", "shoes_27"}, "girl_3"},
    {"9_birthday", "Birthday Party", "bg_21", {"bags_19", "earrings_5", "eyebrows_1", "hair_1", "lips_14", "dress_30", "necklace_5", "shadows_5", "shoes_2"}, "girl_4"},
    {"9_birthday", "Birthday Party", "bg_1", {"hair_11", "blouses_24", "lips_11", "necklace_7", "shadows_11", "pants_5"}, "girl_6"},
    {"10_red_carpet", "Red Carpet", "bg_20", {"dress_52", "earrings_7", "eyebrows_4", "hair_11", "lips_12", "shadows_11", "shoes_8"}, "girl_1"},
    {"10_red_carpet", "Red Carpet", "bg_20", {"dress_20", "earrings_2", "hair_32", "lips_12", "shadows_11", "necklace_4"}, "girl_5"},
    {"10_red_carpet", "Red Carpet", "bg_20", {"dress_7", "earrings_4", "eyebrows_8", "lips_7", "shadows_11", "shoes_1"}, "girl_2"},
    {"11_romantic_meeting", "Romantic Meeting", "bg_11", {"bags_16", "blouses_24", "earrings_8", "eyebrows_6_", "hair_7", "lips_13", "necklace_8", "shoes_5", "skirts_4"}, "girl_4"},
    {"11_romantic_meeting", "Romantic Meeting", "bg_22", {"bags_20", "dress_28", "glasses_5", "hair_4", "lips_10", "necklace_4", "shadows_9", "shoes_7", "dogs_3", "coat_31"}, "girl_1"},
    {"11_romantic_meeting", "Romantic Meeting", "bg_3", {"bags_11", "blouses_8", "hair_42", "lips_15", "necklace_3", "pants_11", "shadows_1", "shoes_46"}, "girl_2"},
    {"12_exhibition_gallery", "Exhibition Gallery", "bg_19", {"bags_21", "blouses_12", "coat_25", "necklace_6", "eyebrows_10", "skirts_27", "hair_19"}, "girl_4"},
    {"12_exhibition_gallery", "Exhibition Gallery", "bg_8", {"bags_4", "hair_42", "lips_1", "scarf_5", "coat_5", "blouses_38", "pants_2", "shadows_7", "shoes_33"}, "girl_3"},
    {"12_exhibition_gallery", "Exhibition Gallery", "bg_19", {"hair_2", "dress_62", "earrings_8", "shoes_32", "glasses_12", "shadows_5", "lips_11"}, "girl_6"},
};

namespace {

// The first run of decimal digits in `id`, or "".
std::string LeadingNumber(const std::string& id) {
    const auto begin = id.find_first_of("0123456789");
    if (begin == std::string::npos) return {};
    // When the digits run to the end of the id, there is no following character to find and the
    // rest of the string is taken. "10_red_carpet" gives "10".
    const auto end = id.find_first_not_of("0123456789", begin);
    return id.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

}  // namespace

namespace {

// The variants of the zero-based level `ind`, in table order.
std::vector<const Level*> Candidates(int ind) {
    // Ids count from 1 and callers from 0, so ind 0 looks for "1". The whole number is compared,
    // which keeps "10_red_carpet", "11_romantic_meeting" and "12_exhibition_gallery" out of level
    // 1.
    const std::string wanted = std::to_string(ind + 1);
    // The pointers lead into the static const table, so they stay valid after this returns.
    std::vector<const Level*> candidates;
    for (const auto& level : LevelManager::levels)
        if (LeadingNumber(level.id) == wanted) candidates.push_back(&level);
    return candidates;
}

}  // namespace

Level LevelManager::GetLevelVariant(int ind) {
    const auto candidates = Candidates(ind);
    // Returning here leaves the saved index alone and gives a Level with empty strings, which
    // callers have to expect.
    if (candidates.empty()) {
        engine::Log::Error("No level numbered " + std::to_string(ind + 1) + "; nothing to play");
        return {};
    }
    // With three candidates and a saved 2, the loop never runs and variant 0 is taken. With a
    // saved 0, it draws until it gets 1 or 2. The size check matters: with a single candidate and
    // a saved 0, each draw would give 0 again and the loop would never end.
    int index = 0;
    if (candidates.size() >= 2)
        while (index == SaveManager::GetLastGirl())
            index = engine::Random::Range(0, static_cast<int>(candidates.size()));
    // Saved even when no draw took place, because the next call, for whichever level, compares
    // against it.
    SaveManager::SaveLastGirl(index);
    return *candidates[static_cast<std::size_t>(index)];
}

// Has to follow the same rule as GetLevelVariant; if the choice there changes, this must change
// with it, or Map will decode the wrong pictures ahead. An unknown level gives an empty list.
std::vector<Level> LevelManager::PossibleVariants(int ind) {
    const auto candidates = Candidates(ind);
    std::vector<Level> out;
    // The choice starts at index 0 and draws again only while the index is the one saved last: a saved index
    // other than 0 keeps 0, a saved 0 ends on any other.
    const bool drawn = candidates.size() >= 2 && SaveManager::GetLastGirl() == 0;
    // At most one of the two tests lets index 0 through, so a level with three variants yields
    // either its first alone or the other two, copied in table order.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (drawn ? i != 0 : i == 0) out.push_back(*candidates[i]);
    return out;
}
