#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

// An X server of the tests' own (Xvfb) on a free display number, with one screen of the given size; stopped
// with the object. `display()` is empty when Xvfb is missing or did not start.
class VirtualX {
public:
    VirtualX(int width, int height);
    ~VirtualX();
    VirtualX(const VirtualX&) = delete;
    VirtualX& operator=(const VirtualX&) = delete;

    const std::string& display() const { return display_; }
    // Sets the root window's X resources (RESOURCE_MANAGER), as xrdb and desktops do: "Xft.dpi:\t192\n".
    bool SetResources(const std::string& resources) const;
    // Whether a window titled `title` is on the screen (mapped), at any depth of the window tree.
    bool HasWindowTitled(const std::string& title) const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testing_support
