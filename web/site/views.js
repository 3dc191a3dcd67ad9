// The saver view's full-screen mode (the view's box over the whole screen, Escape leaves) and its
// clip recorder (a few seconds of the canvas to a WebM file, with the browser's MediaRecorder).
//   const full = new FullScreen(box, {onLeave});  full.enter() / full.leave() / full.active
//   const clip = new ClipRecorder(canvas, button, {onClip(blob), onError(message)});  clip.toggle()

export class FullScreen {
  constructor(box, { onLeave }) {
    this.box = box;
    this.onLeave = onLeave;
    this.active = false;
    document.addEventListener("fullscreenchange", () => {
      if (!document.fullscreenElement && this.active) this.leave();
    });
    // Without the browser's full screen (refused, or not offered) the box still covers the page.
    document.addEventListener("keydown", (e) => {
      if (this.active && e.key === "Escape") {
        e.preventDefault();
        this.leave();
      }
    });
  }

  enter() {
    if (this.active) return;
    this.active = true;
    this.returnFocus = document.activeElement;
    this.box.classList.add("full");
    this.box.dataset.full = "1";
    if (this.box.requestFullscreen) this.box.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    const first = this.box.querySelector("button");
    if (first) first.focus({ preventScroll: true });
  }

  leave() {
    if (!this.active) return;
    this.active = false;
    this.box.classList.remove("full");
    delete this.box.dataset.full;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    if (this.returnFocus instanceof HTMLElement) this.returnFocus.focus({ preventScroll: true });
    this.onLeave();
  }
}

// How long a clip runs unless stopped sooner, and its frame rate.
const kClipSeconds = 5;
const kClipFps = 30;

export class ClipRecorder {
  constructor(canvas, button, { onClip, onError }) {
    this.canvas = canvas;
    this.button = button;
    this.onClip = onClip;
    this.onError = onError;
    this.recorder = null;
    this.label = button.textContent;
    button.addEventListener("click", () => this.toggle());
  }

  static type() {
    if (typeof MediaRecorder === "undefined") return null;
    return ["video/webm;codecs=vp9", "video/webm;codecs=vp8", "video/webm"].find((t) => MediaRecorder.isTypeSupported(t)) || null;
  }

  toggle() {
    if (this.recorder) this.stop();
    else this.start();
  }

  start() {
    const type = ClipRecorder.type();
    if (!type || !this.canvas.captureStream) {
      this.onError("This browser cannot record the canvas to WebM.");
      return;
    }
    const stream = this.canvas.captureStream(kClipFps);
    const chunks = [];
    let recorder;
    try {
      recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: 6000000 });
    } catch (e) {
      this.onError(`Cannot record: ${e.message}`);
      return;
    }
    this.recorder = recorder;
    recorder.ondataavailable = (e) => {
      if (e.data && e.data.size > 0) chunks.push(e.data);
    };
    recorder.onstop = () => {
      for (const track of stream.getTracks()) track.stop();
      clearInterval(this.ticker);
      this.recorder = null;
      this.button.textContent = this.label;
      this.button.setAttribute("aria-pressed", "false");
      if (chunks.length > 0) this.onClip(new Blob(chunks, { type: "video/webm" }));
    };
    recorder.start(250);
    const started = performance.now();
    this.button.setAttribute("aria-pressed", "true");
    const show = () => {
      const left = kClipSeconds - (performance.now() - started) / 1000;
      if (left <= 0) this.stop();
      else this.button.textContent = `Stop recording (${Math.ceil(left)} s)`;
    };
    show();
    this.ticker = setInterval(show, 200);
  }

  stop() {
    if (this.recorder && this.recorder.state !== "inactive") this.recorder.stop();
  }
}
