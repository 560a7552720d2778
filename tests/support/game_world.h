#pragma once

#include <string>
#include <vector>

#include "support/test_world.h"

namespace testing_support {

// The real game scenes on a headless engine: the resource folder the art tool wrote, the launch scene at
// build index 0, the gameplay scene at 1 (optionally with a small item list) and the menu at 2. Input goes in
// as a player's would: pointer presses found by hit testing, and the back key.
class GameWorld : public TestWorld {
public:
    explicit GameWorld(std::vector<std::string> itemNames = {}, float frameTime = 1.0f / 60.0f);
    ~GameWorld();

    // Launch, through the start-up loading screen and its advert, and run until the menu has had its first frame.
    void LaunchToMenu();
    // Steps until the scene with `buildIndex` is loaded (the loading screen may take some seconds); false after
    // a minute of game time.
    bool WaitForScene(int buildIndex);
    // Launch, start play from the menu and run until the level map has finished its start (the end of the
    // gameplay scene's first frame).
    void Launch();
    // Press and release at the centre of the object at `path`, a frame each; fails the test when the object is
    // missing or hidden.
    void Click(const std::string& path);
    void Back();
    engine::Object* Find(const std::string& path) const;
    bool Shown(const std::string& path) const;
};

}  // namespace testing_support
