// The floor beside the idle game: a bare SDL loop in a window of the game's size that shows one picture and
// presents it once a second, waiting for events in between. Usage: idle_floor PICTURE.png SECONDS
// [software|gl]. It draws with the renderer named (default software, what the game picks without a GPU).
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: idle_floor PICTURE.png SECONDS [software|gl]\n");
        return 2;
    }
    const int seconds = std::atoi(argv[2]);
    const bool gl = argc > 3 && std::string(argv[3]) == "gl";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "idle_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, gl ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE) : nullptr;
    SDL_Texture* picture = renderer ? IMG_LoadTexture(renderer, argv[1]) : nullptr;
    if (!picture) {
        std::fprintf(stderr, "idle_floor: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds) * 1000;
    Uint64 next = 0;
    for (bool open = true; open && SDL_GetTicks64() < end;) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= next) {
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            next = now + 1000;
        }
        SDL_Event e;
        const Uint64 t = SDL_GetTicks64();
        if (SDL_WaitEventTimeout(&e, next > t ? static_cast<int>(next - t) : 0) && e.type == SDL_QUIT) open = false;
    }
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
