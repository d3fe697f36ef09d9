#include "app/quit_signals.h"

#include <SDL.h>

#include <csignal>

namespace engine::app {
namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void onQuitSignal(int number) {
    if (signalled != 0) {
        // Asked twice: the game is stuck somewhere that does not look; end it the usual way.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    signalled = 1;
}

}  // namespace

void installQuitSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool quitSignalled() {
    return signalled != 0;
}

}  // namespace engine::app
