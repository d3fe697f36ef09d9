// The drawn side of the local ad network: one canvas above everything the game draws, kept
// across scenes, with the two banners, the full-screen card and the consent dialog. Built from
// the interface's own components, so the window draws them, taps reach their buttons and
// scripts find them by path ("AdNetwork/FullScreen/Card/Close").
#include <fmt/format.h>

#include "platform/adsdk/network_state.h"
#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace engine::adsdk {

namespace {

// Above every canvas of the game: an ad covers the game as it does on a phone.
constexpr int kOverlaySortOrder = 30000;
// Banner sizes are in density-independent pixels; a landscape phone is about 360 of them tall,
// the canvas 720 reference units.
constexpr float kUnitsPerDp = 2.0f;

// Layout values that makeBox copies onto a RectBox. Anchors and pivot are fractions, with (0, 0)
// at the bottom left and (1, 1) at the top right. The defaults give a 100 by 100 box centred on
// its parent.
struct Box {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
};

// Creates the child object and gives it a RectBox, so every image, text and button below is laid
// out by the same five values. The returned object is bare; callers add what it should draw.
Ref<SceneObject> makeBox(World& world, std::string name, SceneObject* parent, const Box& box) {
    Ref<SceneObject> object = world.createObject(std::move(name), parent);
    Ref<ui::RectBox> rect = object->addComponent<ui::RectBox>();
    rect->anchorMin = box.anchorMin;
    rect->anchorMax = box.anchorMax;
    rect->pivot = box.pivot;
    rect->anchoredPosition = box.position;
    rect->sizeDelta = box.size;
    return object;
}

// The anchors span the whole parent and the size adds nothing to that span, so the box covers its
// parent whatever the screen's shape.
Box stretch() {
    return Box{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
}

void addImage(const Ref<SceneObject>& object, Color color) {
    Ref<ui::Image> image = object->addComponent<ui::Image>();
    image->color = color;
}

// The text gets an object of its own under `parent`, named so that a path can reach it. The label
// is returned so that syncOverlay can rewrite it later; captions that stay fixed ignore the
// result.
Ref<ui::Text> addText(World& world, const Ref<SceneObject>& parent, std::string name,
                      const Box& box, std::string text, int size, Color color,
                      ui::TextAlignment alignment = ui::TextAlignment::MiddleCenter) {
    Ref<SceneObject> object = makeBox(world, std::move(name), parent.get(), box);
    Ref<ui::Text> label = object->addComponent<ui::Text>();
    label->text = std::move(text);
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    return label;
}

// `onClick` must hold a callable: the listener calls it unchecked, and an empty std::function
// would throw. The wrapper drops the value that the click event passes, so callers can hand over
// plain functions without arguments.
Ref<SceneObject> addButton(World& world, const Ref<SceneObject>& parent, std::string name,
                           const Box& box, std::string label, Color color,
                           std::function<void()> onClick) {
    Ref<SceneObject> object = makeBox(world, name, parent.get(), box);
    addImage(object, color);
    Ref<ui::Button> button = object->addComponent<ui::Button>();
    button->click.addListener([onClick = std::move(onClick)](const FieldValue&) { onClick(); });
    addText(world, object, "Label", stretch(), std::move(label), 26, Color{1.0f});
    return object;
}

// Turns a banner's logical position and size into a box. A size of 320 by 50 at BottomLeft becomes
// 640 by 100 units with anchors and pivot at (0, 0).
Box bannerBox(AdPosition position, AdSize size) {
    Box box;
    box.size = Vec2(size.width, size.height) * kUnitsPerDp;
    Vec2 corner{0.5f, 1.0f};
    switch (position) {
        case AdPosition::Top:
            corner = {0.5f, 1.0f};
            break;
        case AdPosition::TopLeft:
            corner = {0.0f, 1.0f};
            break;
        case AdPosition::TopRight:
            corner = {1.0f, 1.0f};
            break;
        case AdPosition::Bottom:
            corner = {0.5f, 0.0f};
            break;
        case AdPosition::BottomLeft:
            corner = {0.0f, 0.0f};
            break;
        case AdPosition::BottomRight:
            corner = {1.0f, 0.0f};
            break;
        case AdPosition::Center:
            corner = {0.5f, 0.5f};
            break;
    }
    // Using one point for anchors and pivot puts the banner's own corner or edge on the matching
    // one of the canvas. It therefore sits flush with no offset, and `position` can stay at zero.
    box.anchorMin = box.anchorMax = box.pivot = corner;
    return box;
}

// Makes one banner slot match `view`; a null view hides the slot and leaves its last layout and
// text alone. The anchored position is not written because bannerBox leaves it at zero, which is
// also what the slot was built with.
void placeBanner(const Ref<SceneObject>& object, const Ref<ui::Text>& label, const BannerView* view,
                 std::string_view kindName) {
    if (!object) {
        return;
    }
    object->setActive(view != nullptr);
    if (view == nullptr) {
        return;
    }
    const Box box = bannerBox(view->position(), view->size());
    Ref<ui::RectBox> rect = object->component<ui::RectBox>();
    rect->anchorMin = box.anchorMin;
    rect->anchorMax = box.anchorMax;
    rect->pivot = box.pivot;
    rect->sizeDelta = box.size;
    if (label) {
        // Searching backwards from index 0 can match only at the very start, so this is a prefix
        // test. A unit that merely contains the text further in gets no "Test " in front.
        label->text = fmt::format("{}{} {}x{} - tap to learn more",
                                  view->adUnitId().rfind("local-test/", 0) == 0 ? "Test " : "",
                                  kindName, view->size().width, view->size().height);
    }
}

// Picks the card's heading from the ad kind and the test flag stored in the Showing record. The
// default branch serves interstitials, and would also catch the banner kinds.
std::string_view fullScreenTitle(AdKind kind, bool test) {
    switch (kind) {
        case AdKind::Rewarded:
            return test ? "Test rewarded video" : "Rewarded video";
        case AdKind::VideoRewarded:
            return test ? "Test video ad - rewarded" : "Video ad - rewarded";
        case AdKind::VideoInterstitial:
            return test ? "Test video ad" : "Video ad";
        case AdKind::AppOpen:
            return test ? "Test app-open ad" : "Welcome back - app-open ad";
        default:
            return test ? "Test interstitial ad" : "Interstitial ad";
    }
}

}  // namespace

// Installs the network in `world`: registers the pump that delivers queued replies, replaces an
// earlier overlay, builds every part hidden, then lets syncOverlay show what the state calls for.
// The network's state lives outside the world, so an ad or dialog that was open before is drawn
// again by the new overlay.
void installAdNetwork(World& world) {
    LocalAdNetwork::State& s = networkState();
    world.addSystem(FrameSystem{std::string(kAdEventsSystem), FrameStage::kEvents,
                                [&world](float) { network().pump(world.time().unscaledDelta()); }});
    // Installing twice in one world would otherwise leave two roots under the same path. The old
    // one is removed at once because its replacement is created under that name a few lines below.
    if (Ref<SceneObject> old = world.findByPath(kOverlayName)) {
        world.destroyNow(*old);
    }

    const Color dark{0.05f, 0.06f, 0.09f, 0.92f};
    const Color card{0.96f, 0.96f, 0.93f, 1.0f};
    const Color ink{0.12f, 0.13f, 0.16f, 1.0f};
    const Color accent{0.16f, 0.45f, 0.85f, 1.0f};

    // The parts are gathered in a local value and stored in the state only when complete, so the
    // state's own overlay never holds a half-built set.
    Overlay o;
    o.root = world.createObject(std::string(kOverlayName));
    o.root->keepAcrossScenes();
    Ref<ui::Canvas> canvas = o.root->addComponent<ui::Canvas>();
    canvas->sortOrder = kOverlaySortOrder;

    // Builds one banner slot and writes its label through the reference. Size and position here
    // are only starting values: placeBanner overwrites them from the view each time the slot is
    // shown.
    auto banner = [&](std::string name, AdSize size, AdPosition position, Color color,
                      Ref<ui::Text>& label) {
        Ref<SceneObject> object =
            makeBox(world, std::move(name), o.root.get(), bannerBox(position, size));
        addImage(object, color);
        // The handler captures nothing, so both banner slots and the card's "Learn more" button
        // make the same call, and no handler can outlive something it refers to.
        object->addComponent<ui::Button>()->click.addListener(
            [](const FieldValue&) { network().clickAd(); });
        label = addText(world, object, "Label", stretch(), "", 24, Color{1.0f});
        object->hide();
        return object;
    };
    o.banner = banner("Banner", AdSize::banner(), AdPosition::Top, Color{0.85f, 0.45f, 0.1f, 1.0f},
                      o.bannerLabel);
    o.rectBanner = banner("RectBanner", AdSize::mediumRectangle(), AdPosition::BottomLeft,
                          Color{0.2f, 0.55f, 0.35f, 1.0f}, o.rectLabel);

    o.fullScreen = makeBox(world, "FullScreen", o.root.get(), stretch());
    addImage(o.fullScreen, dark);
    Ref<SceneObject> cardBox =
        makeBox(world, "Card", o.fullScreen.get(),
                Box{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 540}});
    addImage(cardBox, card);
    // With anchors at both sides, a negative width is an inset: -120 on the 900-unit card leaves a
    // title 780 wide, 60 clear on each side. Body and countdown are set out the same way.
    o.title = addText(world, cardBox, "Title", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-120, 70}},
                      "", 40, ink);
    o.body = addText(world, cardBox, "Body",
                     Box{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {-140, 160}}, "", 26, ink);
    o.countdown = addText(world, cardBox, "Countdown",
                          Box{{0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {-120, 50}}, "", 30, accent);
    addButton(world, cardBox, "Learn more",
              Box{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 80}}, "Learn more", accent,
              [] { network().clickAd(); });
    // The way out is always there, from the first frame of the ad to its last.
    addButton(world, cardBox, "Close", Box{{1, 1}, {1, 1}, {1, 1}, {-16, -16}, {72, 72}}, "X",
              Color{0.25f, 0.25f, 0.28f, 1.0f}, [] { network().closeFullScreen(); });
    o.fullScreen->hide();

    o.consent = makeBox(world, "Consent", o.root.get(), stretch());
    addImage(o.consent, Color{0.0f, 0.0f, 0.0f, 0.6f});
    Ref<SceneObject> dialog =
        makeBox(world, "Dialog", o.consent.get(),
                Box{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {820, 460}});
    addImage(dialog, card);
    addText(world, dialog, "Title", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-80, 70}},
            "Your privacy", 40, ink);
    addText(world, dialog, "Body", Box{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {-100, 200}},
            "This game shows ads to stay free. With your consent, the ads and their partners "
            "may use data from this device to choose ads that suit you. You can change your "
            "choice at any time in the settings.",
            26, ink);
    // Both buttons hang from the dialog's bottom centre. This one has its pivot on its left edge
    // and runs from 20 to 360 units right of centre; the refusal mirrors it from -360 to -20. That
    // leaves a gap of 40 between them and 50 to each side of the 820-unit dialog.
    addButton(world, dialog, "Consent", Box{{0.5f, 0}, {0.5f, 0}, {0, 0}, {20, 40}, {340, 80}},
              "Consent", accent, [] { network().chooseConsent(true); });
    addButton(world, dialog, "Do not consent",
              Box{{0.5f, 0}, {0.5f, 0}, {1, 0}, {-20, 40}, {340, 80}}, "Do not consent",
              Color{0.4f, 0.42f, 0.46f, 1.0f}, [] { network().chooseConsent(false); });
    o.consent->hide();

    o.purchase = makeBox(world, "Purchase", o.root.get(), stretch());
    addImage(o.purchase, Color{0.0f, 0.0f, 0.0f, 0.6f});
    Ref<SceneObject> confirm =
        makeBox(world, "Dialog", o.purchase.get(),
                Box{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 380}});
    addImage(confirm, card);
    addText(world, confirm, "Title", Box{{0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-80, 70}},
            "Confirm your purchase", 40, ink);
    o.purchaseBody =
        addText(world, confirm, "Body",
                Box{{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 30}, {-100, 140}}, "", 28, ink);
    addButton(world, confirm, "Buy", Box{{0.5f, 0}, {0.5f, 0}, {0, 0}, {20, 40}, {300, 80}}, "Buy",
              accent, [] { answerPurchase(true); });
    addButton(world, confirm, "Cancel", Box{{0.5f, 0}, {0.5f, 0}, {1, 0}, {-20, 40}, {300, 80}},
              "Cancel", Color{0.4f, 0.42f, 0.46f, 1.0f}, [] { answerPurchase(false); });
    o.purchase->hide();

    // The overlay must be stored before the sync, which works on the state's copy and returns
    // early when that has no root.
    s.overlay = o;
    s.syncOverlay();
}

// Redraws the overlay from the state alone, so it can be called after any change and repeated
// without harm. Code that changes banners, dialogs or the full-screen ad calls it instead of
// touching the drawn objects.
void LocalAdNetwork::State::syncOverlay() {
    Overlay& o = overlay;
    // The SDKs also work with no overlay installed. Their state is kept, and installAdNetwork
    // draws it when it runs its own sync.
    if (!o.root) {
        return;
    }
    const BannerView* top = nullptr;
    const BannerView* rect = nullptr;
    // There is one slot per banner shape, but the game may have several views. The map runs in
    // ascending serial order and later views overwrite earlier ones, so with serials 3 and 7 both
    // on screen in the same shape, 7 is drawn.
    for (const auto& [serial, view] : banners) {
        if (!view->onScreen()) {
            continue;
        }
        // The same limit of 250 decides the ad kind in BannerView::loadAd. The two must agree, or
        // a view would be filled as one kind and drawn in the other's slot.
        const bool isRect = view->size().height >= 250;
        (isRect ? rect : top) = view;
    }
    placeBanner(o.banner, o.bannerLabel, top, "Banner");
    placeBanner(o.rectBanner, o.rectLabel, rect, "Rectangle banner");

    if (o.fullScreen) {
        o.fullScreen->setActive(showing.has_value());
    }
    // Checking `title` stands for body and countdown too, since the three are built together.
    if (showing && o.title) {
        const bool rewarded =
            showing->kind == AdKind::Rewarded || showing->kind == AdKind::VideoRewarded;
        o.title->text = std::string(fullScreenTitle(showing->kind, showing->test));
        o.body->text = rewarded ? "Watch to the end to earn your reward."
                                : "A word from our sponsors. Close it whenever you like.";
        const double left = network().countdownLeft();
        // Rounding up keeps the count at 1 until the time has really run out: 4.2 seconds left
        // reads 5, and 0.3 reads 1.
        const int seconds = static_cast<int>(std::ceil(left));
        // For a rewarded ad the text follows the `earned` flag, not the time left, so it promises
        // the reward only once the network has recorded it.
        if (rewarded) {
            o.countdown->text = showing->earned ? "Reward earned - close to collect"
                                                : fmt::format("Reward in {} s", seconds);
        } else {
            o.countdown->text =
                left > 0.0 ? fmt::format("Ad ends in {} s", seconds) : "Ad finished";
        }
    }
    if (o.consent) {
        o.consent->setActive(formShowing);
    }
    // The body text is written even while the dialog is hidden, so it is already right when the
    // dialog opens. It keeps the last request's text after an answer.
    if (o.purchase) {
        o.purchase->setActive(purchaseShowing);
        o.purchaseBody->text = purchaseText;
    }
}

}  // namespace engine::adsdk
