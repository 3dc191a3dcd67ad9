// The page's side of the generator worker: one request in flight at a time, runs coalesced so
// that only the newest edit waits, and a worker that is cancelled, fails or takes too long
// replaced by a fresh one (so the page itself never waits on the generator).
//   const r = new Runner(onRunDone, onBusy);  r.run(params);  await r.request({kind: "png", ...});  r.cancel()
// onRunDone(reply, params) sees every finished run (ok or with an error); onBusy(current) is told
// when a request starts ({kind, started}) and when the worker falls idle (null).

// A run still going after this long is abandoned when a newer one waits (typing goes on) ...
const kSupersedeMs = 1000;
// ... and after this long in any case, with an error in place of the image.
const kGiveUpMs = 30000;

export class Runner {
  constructor(onRunDone, onBusy = () => {}) {
    this.onRunDone = onRunDone;
    this.onBusy = onBusy;
    this.nextId = 1;
    this.current = null;   // {id, msg, resolve, started, isRun}
    this.pendingRun = null;  // the newest run not yet sent
    this.queue = [];       // other requests, in order
    this.timer = null;
    this.startWorker();
  }

  startWorker() {
    if (this.worker) this.worker.terminate();
    this.worker = new Worker("worker.js");
    this.worker.onmessage = (e) => this.finish(e.data);
    // The worker itself failed (its WebAssembly ran out of memory, say): a fresh one takes over.
    this.worker.onerror = (e) => {
      e.preventDefault();
      this.abandon(`the generator stopped: ${e.message || "it failed"}`);
    };
  }

  get busy() {
    return this.current !== null || this.pendingRun !== null || this.queue.length > 0;
  }

  // Asks for a run; an earlier run that has not started yet is dropped.
  run(params) {
    this.pendingRun = { msg: { kind: "run", ...params }, resolve: null, isRun: true };
    if (this.current && this.current.isRun && performance.now() - this.current.started > kSupersedeMs) {
      this.abandon(null);
    }
    this.pump();
  }

  // Any other request; resolves with the worker's reply.
  request(msg) {
    return new Promise((resolve) => {
      this.queue.push({ msg, resolve, isRun: false });
      this.pump();
    });
  }

  // Stops what the worker is doing now (a run, or opening a file) and drops the run that waits.
  cancel() {
    if (!this.current) return;
    this.pendingRun = null;
    const seconds = ((performance.now() - this.current.started) / 1000).toFixed(1);
    this.abandon(`cancelled after ${seconds} s`);
  }

  pump() {
    if (this.current) return;
    let next = null;
    if (this.queue.length > 0) next = this.queue.shift();
    else if (this.pendingRun) {
      next = this.pendingRun;
      this.pendingRun = null;
    }
    if (!next) {
      this.onBusy(null);
      return;
    }
    next.id = this.nextId++;
    next.started = performance.now();
    this.current = next;
    this.worker.postMessage({ id: next.id, ...next.msg });
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.abandon(`stopped: the program ran longer than ${kGiveUpMs / 1000} s`), kGiveUpMs);
    this.onBusy({ kind: next.msg.kind, started: next.started });
  }

  // Ends the worker's current request by replacing the worker; message: the error to report,
  // or null when a newer run takes its place silently.
  abandon(message) {
    const c = this.current;
    if (!c) return;
    this.startWorker();
    this.current = null;
    clearTimeout(this.timer);
    const reply = { id: c.id, ok: false, error: { line: 0, message: message || "superseded" }, superseded: !message };
    this.pump();
    if (c.isRun) {
      if (message) this.onRunDone(reply, c.msg);
    } else {
      c.resolve(reply);
    }
  }

  finish(reply) {
    const c = this.current;
    if (!c || reply.id !== c.id) return;
    this.current = null;
    clearTimeout(this.timer);
    this.pump();  // first, so that the callback sees whether more work follows
    if (c.isRun) this.onRunDone(reply, c.msg);
    else c.resolve(reply);
  }
}
