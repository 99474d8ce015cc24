// The page around the game: the canvas's size, the saved record in the browser's storage, the
// first touch that unlocks sound, the back gesture, and window.posewall for tests and tools.
"use strict";

(function () {
  const DATA_DIR = "/save";
  const PORTRAIT = 9 / 16;
  // The game's screens are laid out for this size, scaled as its canvases are.
  const REFERENCE = { w: 1080, h: 1920 };
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const notice = document.getElementById("notice");

  function referenceUnit(w, h) {
    const byWidth = w / REFERENCE.w;
    return Math.min(Math.sqrt(byWidth * (h / REFERENCE.h)), byWidth);
  }

  // Fills the viewport in portrait; in landscape a portrait box in the middle, bars beside it.
  // The page's loading screen takes the same box.
  function fitCanvas() {
    const vw = window.innerWidth;
    const vh = window.innerHeight;
    const w = vw > vh ? Math.round(vh * PORTRAIT) : vw;
    for (const element of [canvas, loading]) {
      element.style.width = w + "px";
      element.style.height = vh + "px";
      element.style.left = Math.round((vw - w) / 2) + "px";
      element.style.top = "0px";
    }
    loading.style.setProperty("--unit", referenceUnit(w, vh) + "px");
    return { w: w, h: vh };
  }
  const box = fitCanvas();
  const ratio = window.devicePixelRatio || 1;
  const screenSize = Math.round(box.w * ratio) + "x" + Math.round(box.h * ratio);
  window.addEventListener("resize", fitCanvas);

  function tellOnce(text) {
    if (notice.dataset.shown) return;
    notice.dataset.shown = "1";
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(() => { notice.hidden = true; }, 8000);
  }
  function storageFailed(what, error) {
    console.warn("posewall: " + what + ": " + (error && error.message ? error.message : error));
    tellOnce("This browser is not keeping your progress (" + what +
             "). You can play on; progress made now may be lost.");
  }

  // The data folder is copied to IndexedDB after every save; a copy asked for while another is
  // on its way follows it, so the last save always lands.
  // A copy asked for before the folder is filled from the browser's storage waits for it: made
  // earlier, it would write the empty folder over the stored record.
  let persisting = false;
  let persistAgain = false;
  let storageUsable = true;
  let storageFilled = false;
  let persistWhenFilled = false;
  function persist() {
    if (!storageUsable) return;
    if (!storageFilled) {
      persistWhenFilled = true;
      return;
    }
    if (persisting) {
      persistAgain = true;
      return;
    }
    persisting = true;
    Module.FS.syncfs(false, (error) => {
      persisting = false;
      if (error) storageFailed("saving failed", error);
      if (persistAgain) {
        persistAgain = false;
        persist();
      }
    });
  }

  // The browser's database behind the data folder, opened while the game's code still compiles:
  // the same name, version and layout that Emscripten's IDBFS gives it (one store of files,
  // indexed by time), handed to IDBFS to use. Null when it does not open, and IDBFS tries itself.
  const IDBFS_VERSION = 21;
  const IDBFS_STORE = "FILE_DATA";
  const earlyStore = new Promise((resolve) => {
    try {
      const request = window.indexedDB.open(DATA_DIR, IDBFS_VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(IDBFS_STORE)
          ? request.transaction.objectStore(IDBFS_STORE)
          : db.createObjectStore(IDBFS_STORE);
        if (!store.indexNames.contains("timestamp")) {
          store.createIndex("timestamp", "timestamp", { unique: false });
        }
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = (event) => {
        event.preventDefault();
        resolve(null);
      };
      request.onblocked = () => resolve(null);
    } catch (error) {
      resolve(null);
    }
  });

  // A copy the browser's database aborts (a full storage aborts it with QuotaExceededError) gets
  // no answer from Emscripten's IDBFS, which listens only for its errors: the copy would stay on
  // its way for good, no later save would be sent and the player would not hear of it. Each
  // copy's transaction is made to answer with its abort.
  function answerAbortedCopies(idbfs) {
    const reconcile = idbfs.reconcile;
    idbfs.reconcile = (src, dst, callback) => {
      let answered = false;
      const answer = (error) => {
        if (answered) return;
        answered = true;
        callback(error);
      };
      const db = src.type === "remote" ? src.db : dst.db;
      db.transaction = function (...args) {
        const transaction = IDBDatabase.prototype.transaction.apply(this, args);
        transaction.addEventListener("abort", () =>
          answer(transaction.error || new Error("the browser's storage refused the copy")));
        return transaction;
      };
      try {
        reconcile(src, dst, answer);
      } finally {
        delete db.transaction;
      }
    };
  }

  // The game starts without waiting for the folder: it reads the saved record only once the
  // folder is filled (Module.posewallPage.storageReady), a dozen frames into its loading screen.
  function folderFilled() {
    storageFilled = true;
    if (persistWhenFilled) {
      persistWhenFilled = false;
      persist();
    }
  }
  // Settled once the game's code has been made into the running game (instantiateWasm below).
  let codeRuns;
  const codeRunning = new Promise((resolve) => { codeRuns = resolve; });
  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir(DATA_DIR);
    try {
      if (!window.indexedDB) throw new Error("no IndexedDB");
      FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
      answerAbortedCopies(FS.filesystems.IDBFS);
    } catch (error) {
      storageUsable = false;
      storageFailed("no storage", error);
      folderFilled();
      return;
    }
    // The files are written into the game's memory, which exists only once its code runs: read
    // before that, every stored file would fail to land and the game would start without them.
    Promise.all([earlyStore, codeRunning]).then(([db]) => {
      const idbfs = FS.filesystems.IDBFS;
      if (db && idbfs.dbs && !idbfs.dbs[DATA_DIR]) idbfs.dbs[DATA_DIR] = db;
      FS.syncfs(true, (error) => {
        if (error) {
          storageUsable = false;
          storageFailed("storage unavailable", error);
        }
        folderFilled();
      });
    });
  }

  const stopped = document.getElementById("stopped");
  function gameStopped() {
    audio.suspend();
    loading.hidden = true;
    canvas.style.opacity = "0.3";
    stopped.hidden = false;
    // The page's own history entry is no longer needed: the next step back leaves the page.
    if (history.state && history.state.posewall) history.back();
  }

  // Browsers start sound only after a gesture: the first touch, click or key resumes the audio
  // context, which until then has not advanced, so the music starts from its beginning. A hidden
  // tab pauses it, as a window losing focus does on the desktop.
  const audio = {
    unlocked: false,
    context() { return Module.SDL2 && Module.SDL2.audioContext; },
    unlock() {
      const context = audio.context();
      if (!context) return;
      if (context.state === "suspended" && !document.hidden) context.resume();
      audio.unlocked = true;
    },
    suspend() {
      const context = audio.context();
      if (context && context.state === "running") context.suspend();
    },
  };
  document.addEventListener("visibilitychange", () => {
    // The page has no frames while hidden: the game hears of it at once, not at its next frame.
    if (running) Module._posewall_hidden(document.hidden ? 1 : 0);
    if (document.hidden) {
      audio.suspend();
      persist();
    } else if (audio.unlocked && stopped.hidden) {
      audio.unlock();
    }
  });
  window.addEventListener("pagehide", persist);

  // The phone's back gesture walks back through history: the page keeps one entry of its own
  // on top and, while the game runs, turns each step back into the game's back key.
  function guardHistory() {
    if (!history.state || !history.state.posewall) history.pushState({ posewall: true }, "");
  }
  window.addEventListener("popstate", () => {
    // Once the game has stopped, back is the browser's own again.
    if (!stopped.hidden) return;
    guardHistory();
    if (running) Module._posewall_back();
  });

  let firstGesture = true;
  function onGesture() {
    audio.unlock();
    if (!firstGesture) return;
    firstGesture = false;
    guardHistory();
    const standalone = window.matchMedia && window.matchMedia("(display-mode: standalone)").matches;
    const root = document.documentElement;
    if (!standalone && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    }
    if (screen.orientation && screen.orientation.lock) {
      screen.orientation.lock("portrait").catch(() => {});
    }
  }
  for (const type of ["touchend", "mouseup", "keydown"]) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  }
  for (const type of ["contextmenu", "selectstart", "gesturestart", "dblclick"]) {
    document.addEventListener(type, (e) => e.preventDefault());
  }
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

  // The compiled code from the page's head (index.html), made into the running game.
  function instantiateWasm(imports, receive) {
    window.posewallCode
      .then((module) => WebAssembly.instantiate(module, imports).then((instance) => {
        receive(instance, module);
        codeRuns();
      }))
      .catch((error) => {
        console.error("posewall: the game's code cannot start: " + (error && error.message ? error.message : error));
        gameStopped();
      });
    return {};
  }

  let running = false;
  window.Module = {
    canvas: canvas,
    arguments: ["--data-dir", DATA_DIR, "--assets", "/assets", "--size", screenSize],
    instantiateWasm: instantiateWasm,
    // The game decodes its own sounds and images: the browser's decoding of each packed file
    // as it is unpacked would only hold up the start.
    noAudioDecoding: true,
    noImageDecoding: true,
    // The browser's database opens while the code compiles; the saved record is read from it
    // once the code runs, while the game starts.
    preInit: [mountStorage],
    print: (text) => console.log(text),
    // The game's warnings are for the log, not errors of the page.
    printErr: (text) => (text.startsWith("[error]") ? console.error(text) : console.warn(text)),
    // The game's functions can be called only once its WebAssembly is running.
    onRuntimeInitialized: () => { running = true; },
    posewallPage: { persist: persist, stopped: gameStopped, storageReady: () => storageFilled },
  };
  guardHistory();

  window.posewall = {
    // The same JSON text that --dump writes on the desktop.
    dump() {
      return running ? Module.UTF8ToString(Module._posewall_dump()) : null;
    },
    // Of that dump only the clock, the screen state and which screens show.
    screens() {
      return running ? Module.UTF8ToString(Module._posewall_screens()) : null;
    },
    frames() {
      return running ? Module._posewall_frames() : 0;
    },
  };

  // The offline copy fetches every file of the build once more: it waits for the game's first
  // frame, so that it does not hold up the start.
  function keepOfflineCopy() {
    navigator.serviceWorker.register("sw.js").catch((error) => {
      console.warn("posewall: no offline copy: " + error.message);
    });
  }
  // Once the game has drawn its first frame, its own loading screen takes over from the page's.
  const offline = "serviceWorker" in navigator && window.isSecureContext;
  const afterFirstFrame = () => {
    if (!running || Module._posewall_frames() === 0) {
      requestAnimationFrame(afterFirstFrame);
      return;
    }
    loading.hidden = true;
    if (offline) keepOfflineCopy();
  };
  requestAnimationFrame(afterFirstFrame);
})();
