// The one figure every worn picture is drawn against: a 720 x 1280 canvas with the girl standing
// front-on. Garments are built from these measures, so any worn picture lines up with any girl.
#pragma once

#include <vector>

#include "tools/art/core.h"

namespace art {

constexpr int kFigW = 720;
constexpr int kFigH = 1280;
constexpr double kCx = 360;

// Head and face.
constexpr double kHeadY = 238, kHeadRx = 84, kHeadRy = 102;
constexpr double kEyeY = 254, kEyeDx = 37, kEyeRx = 23, kEyeRy = 17;
constexpr double kBrowY = 218;
constexpr double kMouthY = 312;
constexpr double kEarDx = 82, kEarY = 262;
constexpr double kNeckTop = 318, kNeckBottom = 398, kNeckHalf = 26;

// Torso.
constexpr double kShoulderY = 412, kBustY = 488, kWaistY = 600, kHipY = 700, kCrotchY = 760;
double TorsoHalf(double y);  // half width of the body at height y, neck base to crotch

// Arms and legs as limbs: a chain of knots with half widths. side is -1 (viewer's left) or +1.
struct Knot {
    double x, y, hw;
};
struct LimbPoint {
    Pt p;
    Pt n;  // unit normal, pointing to the outer side
    double hw;
};
class Limb {
public:
    explicit Limb(std::vector<Knot> knots) : knots_(std::move(knots)) {}
    LimbPoint At(double t) const;  // t 0 at the root, 1 at the end
    // Outline from t0 to t1, widened by ease(t) on both sides.
    std::vector<Pt> Outline(double t0, double t1, double ease0, double ease1, int steps = 8) const;

private:
    std::vector<Knot> knots_;
};
const Limb& Arm(int side);
const Limb& Leg(int side);
Pt HandCenter(int side);
constexpr double kAnkleY = 1168, kSoleY = 1240;
Pt FootCenter(int side);

// Torso outline between two heights, widened by ease; the sides follow TorsoHalf.
std::vector<Pt> TorsoOutline(double y0, double y1, double ease_top, double ease_bottom, int steps = 10);

struct GirlLook {
    Rgb skin;
    Rgb eyes;
    Rgb brows;
    Rgb lips;
    Rgb underwear;
    Rgb base_hair;
    bool freckles = false;
    bool rival = false;  // winged eyeliner and a beauty mark: the opponent
    // Her own face and base hair. The crown and the eyes, ears and mouth stay where every garment expects them;
    // the jaw and chin change, and the base hair keeps inside the cap every hair item covers.
    enum class Face { kOval, kRound, kHeart, kSquare, kLong };
    enum class BaseHair { kCrop, kCurls, kOverEars, kQuiff, kSidePart, kSleek };
    Face face = Face::kOval;
    BaseHair hair = BaseHair::kCrop;
};
GirlLook LookForGirl(int index);  // 1..6; 0 is the opponent
void DrawGirl(cairo_t* cr, const GirlLook& look);
// Just the head and neck in skin tone, for make-up button pictures.
void DrawFaceBase(cairo_t* cr, Rgb skin);

}  // namespace art
