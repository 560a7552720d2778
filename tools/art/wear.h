// One drawing function per category, all on the 720 x 1280 figure canvas (backdrops on 1080 x 1920).
#pragma once

#include "tools/art/core.h"

namespace art {

void DrawBlouse(cairo_t* cr, Rng& rng);
void DrawDress(cairo_t* cr, Rng& rng);
void DrawSkirt(cairo_t* cr, Rng& rng);
void DrawPants(cairo_t* cr, Rng& rng);
void DrawCoat(cairo_t* cr, Rng& rng);
void DrawShoes(cairo_t* cr, Rng& rng);
void DrawHair(cairo_t* cr, Rng& rng);
void DrawHat(cairo_t* cr, Rng& rng);
void DrawGlasses(cairo_t* cr, Rng& rng);
void DrawEarrings(cairo_t* cr, Rng& rng);
void DrawNecklace(cairo_t* cr, Rng& rng);
void DrawScarf(cairo_t* cr, Rng& rng);
void DrawBag(cairo_t* cr, Rng& rng);
void DrawDog(cairo_t* cr, Rng& rng);
void DrawEyebrows(cairo_t* cr, Rng& rng);
void DrawShadows(cairo_t* cr, Rng& rng);
void DrawLips(cairo_t* cr, Rng& rng);
void DrawBackdrop(cairo_t* cr, Rng& rng, int w, int h);

// Metal and gem colours shared by jewellery.
Rgb PickMetal(Rng& rng);
Rgb PickGem(Rng& rng);

}  // namespace art
