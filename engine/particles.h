#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/drawable.h"
#include "engine/math.h"
#include "engine/picture.h"
#include "engine/sprite.h"

namespace engine {

// A confetti burst: Play throws `count` pieces from the object's position, which fly out, fall and spin, fade
// over the last part of their life and are gone after `lifetime` seconds at most. Pieces live in the object's
// local space and draw as small rotated quads (or the sprite, when set).
class ParticleSystem : public ComponentOf<ParticleSystem>, public Drawable {
  public:
    int count = 60;
    float lifetime = 1.6f;  // seconds; each piece lives 70-100 % of it
    float speed = 900;      // units a second at the throw; each piece 50-100 % of it
    float direction = -90;  // degrees, 0 = right, -90 = up (y grows down)
    float spread = 120;     // degrees around `direction`
    float gravity = 1400;   // units a second squared, downwards
    float spin = 540;       // degrees a second at most, either way
    Vec2 pieceSize{22, 12};
    std::vector<Color> colors{
        {240, 80, 140, 255}, {255, 200, 60, 255}, {90, 190, 250, 255}, {130, 220, 120, 255}};
    SpritePtr sprite;
    bool playOnAwake = false;

    // Starts a burst; while one is still in the air, it goes on and nothing new starts.
    void Play();
    // Removes every piece at once.
    void Stop();
    bool IsPlaying() const { return !live_.pieces.empty(); }
    std::size_t PieceCount() const { return live_.pieces.size(); }

    void Draw(DrawList& out, const DrawContext& ctx) const override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override { Stop(); }

  private:
    struct Piece {
        Vec2 position, velocity;
        float age = 0, life = 1, rotation = 0, spin = 0;
        Color color;
    };
    // Copies of the object start with nothing in the air.
    struct Live {
        std::vector<Piece> pieces;
        Live() = default;
        Live(const Live&) {}
        Live& operator=(const Live&) { return *this; }
    };
    Live live_;
};

}  // namespace engine
