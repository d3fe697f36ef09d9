// Quit signals: SIGTERM and SIGINT ask the game to quit, whatever the backend (window, headless,
// or a window that could not open), so a run ends within a frame and saves on its way out. A
// second signal before the game has ended stops the process at once.
#pragma once

namespace engine::app {

/// Installs the handlers and keeps SDL from installing its own (which only turn the signals
/// into window events, unread when there is no window). Harmless twice.
void installQuitSignals();
/// True once SIGTERM or SIGINT arrived since the handlers were installed.
bool quitSignalled();

}  // namespace engine::app
