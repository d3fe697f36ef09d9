// Interface graphics: texts and images, the parts of a panel that the renderer draws, and the
// mask that keeps an object's children inside it. Plain data that scenes set and game code
// writes each frame (HUD texts, health and progress bars); an image can also be what catches
// the pointer for the control it belongs to.
#pragma once

#include <string>

#include "platform/core/component_type.h"
#include "platform/core/math.h"

namespace engine::ui {

/// Where a text sits in its rectangle: vertical part first, then horizontal.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Behaviour {
  public:
    static void describe(TypeBuilder<Text>& type);

    /// Same as writing `text`; the operation scenes bind.
    void setText(std::string value) { text = std::move(value); }

    /// @name Fields
    std::string text;
    /// Pixels at the canvas's reference resolution.
    int fontSize = 14;
    Color color{0.2f, 0.2f, 0.2f, 1.0f};
    TextAlignment alignment = TextAlignment::UpperLeft;
    /// Break lines at the rectangle's width; off, a long line runs past it.
    bool wrap = true;
    /// Off by default: a label on a button lets the press through to the button either way,
    /// and a label on its own should not swallow taps meant for what lies beneath.
    bool receivesPointer = false;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image : public Behaviour {
  public:
    static void describe(TypeBuilder<Image>& type);

    /// Clamped to 0..1; the operation scenes bind.
    void setFillAmount(float amount);

    /// @name Fields
    /// Multiplies the texture; white shows it as it is.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// The texture by name; empty draws a plain rectangle of `color`.
    std::string sprite;
    /// How a partial fill cuts the image; None always draws it whole.
    FillMethod fillMethod = FillMethod::None;
    /// Fraction 0..1 that is drawn when filling. Writers should use setFillAmount; the
    /// renderer clamps a value written directly.
    float fillAmount = 1.0f;
    /// The edge the fill grows from: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    /// Radial 0 bottom, 1 right, 2 top, 3 left, sweeping clockwise.
    int fillOrigin = 0;
    /// The image catches the pointer over its rectangle.
    bool receivesPointer = true;
};

/// Draws the object's children only inside its rectangle (and inside any mask above it), so a
/// needle or a ladder moved past its dial is cut at the dial's edge. The object itself is
/// drawn as usual.
class RectMask : public Behaviour {
  public:
    static void describe(TypeBuilder<RectMask>& type);
};

}  // namespace engine::ui
