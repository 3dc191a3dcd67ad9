// The playground's JavaScript face of the WebAssembly core (orvane-core.js): bytes and strings in
// and out of the module's memory. A classic script, shared by the page and its worker:
//   const core = await OrvaneApi.load();   core.run({...}) -> {raw, width, height}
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
      // Runs program bytes as orvane-gen does; the ImageBuffer's bytes, or null when the canvas
      // cannot be allocated.
      run({ program, tick, fullness, patch, width, height, wrap }) {
        const p = put(M, program);
        try {
          if (M._orv_run(p, program.length, tick >>> 0, fullness | 0, patch ? 1 : 0, width, height, wrap ? 1 : 0) !== 0)
            return null;
        } finally {
          M._orv_free(p);
        }
        return { raw: copyOut(M, M._orv_image(), M._orv_image_bytes()), width: M._orv_image_width(), height: M._orv_image_height() };
      },
      // The last run's image as orvane-gen --png writes it.
      png() {
        if (M._orv_encode_png() !== 0) return null;
        return copyOut(M, M._orv_png(), M._orv_png_bytes());
      },
      // The program bytes of a text, or the error at its line (1-based; 0: the whole program).
      assemble(text, width, height) {
        const t = putString(M, text);
        try {
          if (M._orv_assemble(t, width, height) !== 0)
            return { error: { line: M._orv_error_line(), message: M.UTF8ToString(M._orv_error_message()) } };
          return { bytes: copyOut(M, M._orv_program(), M._orv_program_bytes()) };
        } finally {
          M._orv_free(t);
        }
      },
      // The text form of program bytes.
      disassemble(bytes) {
        const p = put(M, bytes);
        try {
          const text = M.UTF8ToString(M._orv_disassemble(p, bytes.length));
          return { text };
        } finally {
          M._orv_free(p);
        }
      },
      // Every operator with its words, for completion: [{name, opcode, words: [{name, domain}], data}].
      catalogue() {
        return JSON.parse(M.UTF8ToString(M._orv_catalogue()));
      },
      // "" or the one-line error orvane-gen gives for this program file.
      checkProgram(name, bytes, width, height) {
        const n = putString(M, name);
        const p = put(M, bytes);
        try {
          return M.UTF8ToString(M._orv_check_program(n, p, bytes.length, width, height));
        } finally {
          M._orv_free(p);
          M._orv_free(n);
        }
      },
    };
  }

  return {
    async load() {
      return wrap(await self.OrvaneCore());
    },
  };
})();
