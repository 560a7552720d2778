// Pictures that are not clothing items: screens, buttons, marks, level pictures; and the sounds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/art/core.h"

namespace art {

struct Picture {
    std::string path;  // relative, without ".png"
    int width;
    int height;
    std::function<void(cairo_t*)> draw;
};

// ui/, themes/ and map/ pictures.
std::vector<Picture> UiPictures();

// The rounded slot behind item and category buttons; `on` is the selected look.
void DrawSlot(cairo_t* cr, double size, bool on, bool category);
// The check badge in a selected button's corner.
void DrawCheckBadge(cairo_t* cr, double cx, double cy, double r);

struct Sound {
    std::string path;  // relative, with ".wav"
    int sample_rate;
    std::vector<float> samples;  // mono, -1..1
};
std::vector<Sound> MakeSounds();
bool WriteWav(const Sound& s, const std::string& path);

}  // namespace art
