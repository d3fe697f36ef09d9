// The page around the game: what a phone's browser needs that the game's own code does not
// do. Full screen in landscape on the first tap, a turn-your-phone overlay in portrait, tilt
// from device motion (behind a button where the browser asks permission), sound unlocked on
// the first touch, the back gesture as the game's back key, saves kept in the browser's
// storage, the drawing resolution capped, and the offline cache. Loaded before contrail.js.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);

  // --- Drawing resolution -----------------------------------------------------------------
  // SDL sizes the drawing buffer by the device pixel ratio. Past 2 a phone's GPU fills up to
  // 2.25 times the pixels for a sharpness few can see, and the lowest preset loses its frame
  // rate; ?dpr=N overrides the cap for measurements.
  const dprCap = Number(params.get("dpr")) > 0 ? Number(params.get("dpr")) : 2;
  const deviceRatio = Object.getOwnPropertyDescriptor(Window.prototype, "devicePixelRatio") ||
                      Object.getOwnPropertyDescriptor(window, "devicePixelRatio");
  Object.defineProperty(window, "devicePixelRatio", {
    configurable: true,
    get: () => Math.min(deviceRatio ? deviceRatio.get.call(window) : 1, dprCap),
  });

  // --- Sound ------------------------------------------------------------------------------
  // Browsers start audio suspended until the player touches the page; the game's OpenAL runs
  // on Web Audio contexts made inside contrail.js, which are resumed on the first touch.
  const audioContexts = [];
  const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    const Tracked = class extends NativeAudioContext {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
      }
    };
    window.AudioContext = Tracked;
    window.webkitAudioContext = Tracked;
  }

  // --- Saves ------------------------------------------------------------------------------
  // The data directory /data is the browser's IndexedDB storage, held in memory while the game
  // runs. Each committed write asks for a copy; one copy runs at a time, and another follows
  // when writes came meanwhile. A failed copy (storage full, private mode) is shown and tried
  // again with the next write: the progress stays in memory meanwhile.
  const storageBar = document.getElementById("storage");
  let copying = false;
  let copyAgain = false;
  function reportStorage(error) {
    if (!error) {
      storageBar.hidden = true;
      return;
    }
    const full = error.name === "QuotaExceededError" || /quota/i.test(String(error.message || error));
    storageBar.textContent = full
      ? "Progress cannot be saved: the browser's storage for this site is full. Free some space; the game keeps trying."
      : "Progress cannot be saved: the browser refused its storage (" +
        (error.errno !== undefined ? "file error " + error.errno : error.message || error) +
        "). The game keeps trying.";
    storageBar.hidden = false;
    console.error("contrail: saving to the browser's storage failed:", error);
  }
  // A file the game closes or removes while a copy reads the folder (SQLite's journal at the
  // end of a run) fails that copy with a file-system error: the next copy sees the folder as
  // it is now. Only repeated failures, or the browser refusing the storage, are reported.
  let fileErrors = 0;
  function persist() {
    if (!window.Module.FS) {
      return;
    }
    if (copying) {
      copyAgain = true;
      return;
    }
    copying = true;
    Module.FS.syncfs(false, (error) => {
      copying = false;
      const changedMeanwhile = error && error.errno !== undefined && ++fileErrors < 3;
      if (!changedMeanwhile) {
        reportStorage(error);
        fileErrors = 0;
      }
      if (copyAgain || changedMeanwhile) {
        copyAgain = false;
        persist();
      }
    });
  }

  // --- What the game starts with ----------------------------------------------------------
  // Only these page parameters reach the game, each checked: a link must not choose files or
  // paths inside the game. ?script= names an automation script on this same site.
  const args = ["--gles"];
  const plane = params.get("plane");
  if (plane !== null && /^[0-4]$/.test(plane)) {
    args.push("--plane", plane);
  }
  // A scene by its name alone: no slash or dot, so it cannot name a path.
  const scene = params.get("scene");
  if (scene !== null && /^[A-Za-z][A-Za-z0-9 ]{0,31}$/.test(scene)) {
    args.push("--scene", scene);
  }
  const frameDelta = params.get("frame-delta");
  if (frameDelta !== null && /^0?\.[0-9]+$/.test(frameDelta)) {
    args.push("--frame-delta", frameDelta);
  }
  let scriptUrl = null;
  if (params.get("script")) {
    const url = new URL(params.get("script"), location.href);
    if (url.origin === location.origin) {
      scriptUrl = url;
      args.push("--script", "/tmp/contrail-script.txt");
    } else {
      console.warn("contrail: a script from another site is ignored:", url.href);
    }
  }

  const statusText = document.getElementById("status");
  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    print: (line) => console.log(line),
    // The engine writes warnings and errors to stderr with their level first.
    printErr: (line) => (/^warning:/.test(line) ? console.warn(line) : console.error(line)),
    setStatus: (text) => {
      if (text) {
        statusText.textContent = text.replace(/\(([0-9]+)\/([0-9]+)\)/, (_, done, all) =>
          Math.round((100 * done) / all) + "%");
      }
    },
    preRun: [() => {
      const FS = Module.FS;
      FS.mkdir("/data");
      FS.mount(FS.filesystems.IDBFS, {}, "/data");
      Module.addRunDependency("contrail-saves");
      FS.syncfs(true, (error) => {
        if (error) {
          reportStorage(error);
        }
        Module.removeRunDependency("contrail-saves");
      });
      // The game's assets are packed at /assets (contrail.data).
      Module.ENV.CONTRAIL_ASSET_DIR = "/assets";
      if (scriptUrl) {
        Module.addRunDependency("contrail-script");
        fetch(scriptUrl).then((response) => {
          if (!response.ok) {
            throw new Error(response.status + " " + response.statusText);
          }
          return response.text();
        }).then((text) => {
          FS.writeFile("/tmp/contrail-script.txt", text);
          Module.removeRunDependency("contrail-script");
        }).catch((error) => {
          console.error("contrail: cannot load the script " + scriptUrl.href + ": " + error.message);
        });
      }
    }],
    onRuntimeInitialized: () => {
      document.getElementById("loading").hidden = true;
    },
    contrailPersist: persist,
    contrailAudioContexts: audioContexts,
    contrailMotion: null,
  };

  // A hidden page may be closed without another word: its saves go out now. (The game pauses
  // by itself, through SDL's visibility events.)
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") {
      persist();
    }
  });
  window.addEventListener("pagehide", persist);

  // --- Landscape, full screen -------------------------------------------------------------
  const turn = document.getElementById("turn");
  const portrait = window.matchMedia("(orientation: portrait)");
  const showTurn = () => { turn.hidden = !portrait.matches; };
  portrait.addEventListener("change", showTurn);
  showTurn();

  let firstTouch = true;
  function onFirstTouch() {
    for (const context of audioContexts) {
      if (context.state === "suspended") {
        context.resume();
      }
    }
    if (!firstTouch) {
      return;
    }
    firstTouch = false;
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (request && !document.fullscreenElement) {
      Promise.resolve(request.call(root, { navigationUI: "hide" }))
        .then(() => screen.orientation && screen.orientation.lock
          ? screen.orientation.lock("landscape") : null)
        .catch(() => {});  // a browser without either still plays, in its own frame
    }
  }
  document.addEventListener("pointerdown", onFirstTouch, true);
  document.addEventListener("touchend", onFirstTouch, true);

  // --- Tilt -------------------------------------------------------------------------------
  // The device's push against gravity in m/s², turned from the device's natural axes to the
  // screen's by the screen's angle, so the game reads it as SDL's sensor on a phone in
  // portrait (its +z face up, x right, y up the screen).
  function onMotion(event) {
    const a = event.accelerationIncludingGravity;
    if (!a || a.x === null) {
      return;
    }
    const angle = ((screen.orientation ? screen.orientation.angle : window.orientation) || 0) *
                  Math.PI / 180;
    const c = Math.cos(angle);
    const s = Math.sin(angle);
    Module.contrailMotion = [a.x * c - a.y * s, a.x * s + a.y * c, a.z];
  }
  const tiltButton = document.getElementById("tilt");
  const touchScreen = window.matchMedia("(pointer: coarse)").matches;
  if (window.DeviceMotionEvent && typeof DeviceMotionEvent.requestPermission === "function" &&
      touchScreen) {
    // This browser shows its motion only after the player allows it, asked from a tap (a
    // desktop browser that asks the same has no tilt to give).
    tiltButton.hidden = false;
    tiltButton.addEventListener("click", () => {
      DeviceMotionEvent.requestPermission().then((answer) => {
        if (answer === "granted") {
          window.addEventListener("devicemotion", onMotion);
        }
        tiltButton.hidden = true;
      }).catch(() => { tiltButton.hidden = true; });
      onFirstTouch();
    });
  } else if (window.DeviceMotionEvent) {
    window.addEventListener("devicemotion", onMotion);
  }

  // --- Back -------------------------------------------------------------------------------
  // The back gesture or button leaves the page unless an entry of our own is on the history;
  // each back takes it off, and becomes the game's back key (Escape), and it is put back.
  const backState = { contrail: "back" };
  history.pushState(backState, "");
  window.addEventListener("popstate", () => {
    history.pushState(backState, "");
    for (const type of ["keydown", "keyup"]) {
      const key = new KeyboardEvent(type, { key: "Escape", code: "Escape", bubbles: true });
      // SDL reads the legacy key code, which a made event leaves at 0.
      Object.defineProperty(key, "keyCode", { get: () => 27 });
      Object.defineProperty(key, "which", { get: () => 27 });
      window.dispatchEvent(key);
    }
  });

  // --- Offline ----------------------------------------------------------------------------
  if ("serviceWorker" in navigator && params.get("offline") !== "0") {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch((error) =>
        console.warn("contrail: no offline copy:", error.message));
    });
  }
})();
