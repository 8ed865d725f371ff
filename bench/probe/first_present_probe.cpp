// Loaded into the game by first_frame_bench (LD_PRELOAD): at the window's first present it
// writes the monotonic clock, in nanoseconds, to the file FIRST_PRESENT_FILE names. The clock
// is the whole machine's, so the bench can subtract the instant it started the game.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static bool told = false;
    real(renderer);
    if (told) return;
    told = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = std::getenv("FIRST_PRESENT_FILE");
    if (!path) return;
    if (std::FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "%lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(file);
    }
}
