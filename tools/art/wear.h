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
// The same shoes as a pair seen from the side (toes right), as a shop shows them: the button picture.
void DrawShoesShopView(cairo_t* cr, Rng& rng);
struct ShoeLook {
    int kind = 0;  // 0 sneaker, 1 pump, 2 ankle boot, 3 tall boot, 4 sandal, 5 flat, 6 platform
    Fabric fabric;
    Rgb accent;
};
ShoeLook PickShoeLook(Rng& rng);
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
// Backdrop kinds: 0 room, 1 street by day, 2 park, 3 beach, 4 night club, 5 red carpet, 6 gallery, 7 winter,
// 8 party, 9 photo studio, 10 the city at night. Each numbered backdrop has the kind its levels' themes ask for.
int BackdropKindOf(int number);
void DrawBackdrop(cairo_t* cr, Rng& rng, int w, int h, int kind);

// Metal and gem colours shared by jewellery.
Rgb PickMetal(Rng& rng);
Rgb PickGem(Rng& rng);

}  // namespace art
