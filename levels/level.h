#pragma once

#include <string>
#include <vector>

// One variant of one level. All three variants of a level share the `id` ("10_red_carpet").
struct Level {
    std::string id;
    std::string theme;
    std::string backId;
    std::vector<std::string> opponentDressing;
    std::string opponentGirlId;

    Level() = default;
    Level(std::string id_, std::string theme_, std::string backId_, std::vector<std::string> opponentDressing_,
          std::string opponentGirlId_)
        : id(std::move(id_)),
          theme(std::move(theme_)),
          backId(std::move(backId_)),
          opponentDressing(std::move(opponentDressing_)),
          opponentGirlId(std::move(opponentGirlId_)) {}
};
