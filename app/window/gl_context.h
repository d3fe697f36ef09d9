// The GL context's platform difference. On desktop the window asks SDL for OpenGL 3.3 core or
// OpenGL ES 3.0 and sets the swap interval; in the browser the context is always WebGL 2 (ES
// 3.0) and the browser's animation frames are the vertical sync (gl_context.cpp,
// gl_context_web.cpp).
#pragma once

namespace engine::window {

/// Sets SDL's GL attributes for the next window: ES 3.0 when `gles`, else 3.3 core (in the
/// browser always ES 3.0). Returns whether ES was asked for.
bool requestContext(bool gles);

/// Whether everything is drawn straight into the window's own surface. Else the window keeps a
/// frame of its own and copies it to the surface at each present.
bool drawIntoSurface();

/// Turns vertical sync on or off for the current context; false when the driver refuses.
bool setSwapInterval(bool on);

}  // namespace engine::window
