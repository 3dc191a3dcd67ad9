// The playground's JavaScript face of the WebAssembly core (orvane-core.js): bytes and strings in
// and out of the module's memory. A classic script, shared by the page and its worker:
//   const core = await OrvaneApi.load();   core.run({...}) -> {raw, width, height}
// The page loads the core only when its saver view needs it; the worker has it from the start.
"use strict";

self.OrvaneApi = (() => {
  // Copies bytes into module memory for one call; the caller frees them.
  function put(M, bytes) {
    const p = M._orv_alloc(bytes.length);
    M.HEAPU8.set(bytes, p);
    return p;
  }
  function putString(M, text) {
    const n = M.lengthBytesUTF8(text) + 1;
    const p = M._orv_alloc(n);
    M.stringToUTF8(text, p, n);
    return p;
  }
  function copyOut(M, ptr, count) {
    return M.HEAPU8.slice(ptr, ptr + count);
  }

  function wrap(M) {
    return {
      module: M,
      embeddedProgram() {
        return copyOut(M, M._orv_embedded_program(), M._orv_embedded_program_size());
      },
      // The most threads run() uses: 1 unless this is the threaded core.
      maxThreads() {
        return M._orv_max_threads();
      },
      // Runs program bytes as orvane-gen does; the ImageBuffer's bytes, or null when the canvas
      // cannot be allocated.
      // threads: how many share the work (the same bytes for any count; 1 without the threaded core).
      run({ program, tick, fullness, patch, width, height, wrap, threads = 1 }) {
        const p = put(M, program);
        try {
          if (M._orv_run(p, program.length, tick >>> 0, fullness | 0, patch ? 1 : 0, width, height, wrap ? 1 : 0,
                         threads | 0) !== 0)
            return null;
        } finally {
          M._orv_free(p);
        }
        return { raw: copyOut(M, M._orv_image(), M._orv_image_bytes()), width: M._orv_image_width(), height: M._orv_image_height() };
      },
      // An image's bytes (blue, green, red, alpha) as orvane-gen --png writes them.
      png(raw, width, height) {
        const p = put(M, raw);
        try {
          if (M._orv_encode_png(p, width, height) !== 0) return null;
        } finally {
          M._orv_free(p);
        }
        return copyOut(M, M._orv_png(), M._orv_png_bytes());
      },
      // The program bytes of a text, or the error at its line (1 the first line).
      assemble(text) {
        const t = putString(M, text);
        try {
          if (M._orv_assemble(t) !== 0)
            return { error: { line: M._orv_error_line(), message: M.UTF8ToString(M._orv_error_message()) } };
          return { bytes: copyOut(M, M._orv_program(), M._orv_program_bytes()) };
        } finally {
          M._orv_free(t);
        }
      },
      // The text line of record i (0 the header) of the program assembled last; 0 when unknown.
      recordLine(i) {
        return M._orv_record_line(i);
      },
      // The text form of program bytes, or why there is none.
      disassemble(bytes) {
        const p = put(M, bytes);
        try {
          const text = M.UTF8ToString(M._orv_disassemble(p, bytes.length));
          const why = M.UTF8ToString(M._orv_error_message());
          return why ? { error: { line: 0, message: why } } : { text };
        } finally {
          M._orv_free(p);
        }
      },
      // The text form's keywords, header fields and every operator with its words (for completion).
      catalogue() {
        return JSON.parse(M.UTF8ToString(M._orv_catalogue()));
      },
      // null or the one-line error orvane-gen gives for this program file (patched from tick and
      // Fullness when patch is given); record: which record it refused (0 the header).
      checkProgram(name, bytes, width, height, patch = null) {
        const n = putString(M, name);
        const p = put(M, bytes);
        try {
          const message = M.UTF8ToString(M._orv_check_program(n, p, bytes.length, width, height,
            patch ? patch.tick >>> 0 : 0, patch ? patch.fullness | 0 : 0, patch ? 1 : 0));
          return message ? { message, record: M._orv_check_record() } : null;
        } finally {
          M._orv_free(p);
          M._orv_free(n);
        }
      },
    };
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`cannot load ${src}`));
      document.head.append(script);
    });
  }

  let loading = null;
  return {
    // threaded: the core on threads (orvane-core-threads.js, which the caller has loaded), for a
    // cross-origin isolated page; its thread workers load the same script again.
    load(threaded = false) {
      if (!loading) {
        loading = (async () => {
          if (threaded) {
            const script = new URL("orvane-core-threads.js", self.location.href).href;
            return wrap(await self.OrvaneCoreThreads({ mainScriptUrlOrBlob: script }));
          }
          if (!self.OrvaneCore) await loadScript("orvane-core.js");
          return wrap(await self.OrvaneCore());
        })();
        loading.catch(() => {
          loading = null;
        });
      }
      return loading;
    },
  };
})();
