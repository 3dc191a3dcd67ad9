// The saver view: the scene drawn with WebGL 1 from the numbers the WebAssembly core gives for
// each frame (saver_api.cpp): two layers of the texture over the 8-triangle mesh, lit by one
// colour, the second blended at the texel's alpha; then the text line, flat, on its tumbling plane.
//   const v = new SaverView(canvas, settingsForm, core, {initial, onSetting});  v.start(program) / v.use(program) / v.stop()
// program: {bytes, width, height, wrap, patch, tick, fullness}; the settings form is built from
// the core's settings table, with the values in `initial` ({name: value}) where they are valid;
// onSetting(name, value) hears every change. The canvas is drawn at its size in device pixels.

// Indices into the core's frame block (FrameSlot in saver_api.cpp).
const F = { layerColour: 0, layer1: 3, layer2: 5, textMatrix: 7, textColour: 23, textShown: 24, textBlend: 25,
            fade: 26, newTexture: 30 };

const kLayerVS = `
attribute vec4 a_vertex;           // x, y on screen; u, v on the texture
uniform vec2 u_turn;               // (a, b): (u, v) -> (a u - b v, a v + b u)
uniform float u_depth;
varying vec2 v_tex;
void main() {
  v_tex = vec2(u_turn.x * a_vertex.z - u_turn.y * a_vertex.w, u_turn.x * a_vertex.w + u_turn.y * a_vertex.z);
  gl_Position = vec4(a_vertex.xy, u_depth, 1.0);
}`;
const kLayerFS = `
precision mediump float;
uniform sampler2D u_texture;       // the ImageBuffer's bytes as they are: blue, green, red, alpha
uniform vec3 u_colour;             // the lit colour of every vertex
varying vec2 v_tex;
void main() {
  vec4 texel = texture2D(u_texture, v_tex).bgra;
  gl_FragColor = vec4(u_colour * texel.rgb, texel.a);
}`;
const kTextVS = `
attribute vec4 a_vertex;           // x, y in outline units; u, v on the line's picture
uniform mat4 u_matrix;
varying vec2 v_tex;
void main() {
  v_tex = a_vertex.zw;
  gl_Position = u_matrix * vec4(a_vertex.xy, 0.0, 1.0);
}`;
const kTextFS = `
precision mediump float;
uniform sampler2D u_glyphs;
uniform float u_grey;
varying vec2 v_tex;
void main() {
  if (texture2D(u_glyphs, v_tex).a < 0.5) discard;
  gl_FragColor = vec4(u_grey, u_grey, u_grey, 1.0);
}`;

// The bold face the Windows saver asks for, or the nearest this browser has.
const kTextFont = 'bold 96px Verdana, "DejaVu Sans", "Liberation Sans", Arial, sans-serif';
const kFontPixels = 96;

function compile(gl, vs, fs) {
  const program = gl.createProgram();
  for (const [type, source] of [[gl.VERTEX_SHADER, vs], [gl.FRAGMENT_SHADER, fs]]) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
    gl.attachShader(program, shader);
  }
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  const loc = (name) => gl.getUniformLocation(program, name);
  return { program, attribute: gl.getAttribLocation(program, "a_vertex"), loc };
}

const isPowerOfTwo = (n) => (n & (n - 1)) === 0;

export class SaverView {
  constructor(canvas, form, core, { initial = {}, onSetting = () => {} } = {}) {
    this.canvas = canvas;
    this.core = core;
    this.M = core.module;
    this.running = false;
    this.frames = 0;
    const gl = canvas.getContext("webgl", { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true });
    if (!gl) throw new Error("WebGL is not available");
    this.gl = gl;
    this.layer = compile(gl, kLayerVS, kLayerFS);
    this.text = compile(gl, kTextVS, kTextFS);

    const meshPtr = this.M._orv_saver_mesh() >> 2;
    this.mesh = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, this.mesh);
    gl.bufferData(gl.ARRAY_BUFFER, this.M.HEAPF32.slice(meshPtr, meshPtr + 96), gl.STATIC_DRAW);
    this.quad = gl.createBuffer();
    this.sceneTexture = gl.createTexture();
    this.glyphTexture = gl.createTexture();
    this.glyphCanvas = document.createElement("canvas");
    this.glyphLine = null;
    this.glyphBox = null;
    this.initial = initial;
    this.onSetting = onSetting;
    this.buildSettings(form);
  }

  // The saver's settings, from the rows of the core's settings table that the web offers, each as
  // its kind asks: a slider with its value, a checkbox, a text field. Fullness is the page's own
  // control (the first record's patch), so it is not repeated here.
  buildSettings(form) {
    const M = this.M;
    const str = (p) => M.UTF8ToString(p);
    form.replaceChildren();
    for (let i = 0; i < M._orv_setting_count(); i++) {
      const name = str(M._orv_setting_name(i));
      if (name === "Fullness") continue;
      const kind = M._orv_setting_kind(i);
      const label = document.createElement("label");
      label.title = str(M._orv_setting_description(i));
      const input = document.createElement("input");
      input.name = name;
      if (kind === 1) {
        input.type = "checkbox";
        input.checked = M._orv_setting_default(i) !== 0;
        if (this.initial[name] === 0 || this.initial[name] === 1) input.checked = this.initial[name] === 1;
        input.addEventListener("change", () => this.setSetting(name, input.checked ? 1 : 0));
        if (input.checked !== (M._orv_setting_default(i) !== 0)) this.setSetting(name, input.checked ? 1 : 0);
        label.append(input, ` ${str(M._orv_setting_title(i))}`);
      } else if (kind === 0) {
        input.type = "range";
        input.min = String(M._orv_setting_min(i));
        input.max = String(M._orv_setting_max(i));
        input.value = String(M._orv_setting_default(i));
        if (Number.isInteger(this.initial[name])) {
          input.value = String(this.initial[name]);
          this.setSetting(name, Number(input.value));
        }
        const shown = document.createElement("output");
        shown.textContent = input.value;
        input.addEventListener("input", () => {
          shown.textContent = input.value;
          this.setSetting(name, Number(input.value));
        });
        label.append(`${str(M._orv_setting_title(i))} `, input, " ", shown);
      } else {
        input.type = "text";
        input.maxLength = M._orv_setting_max(i);
        input.value = str(M._orv_setting_default_text(i));
        if (typeof this.initial[name] === "string") {
          input.value = this.initial[name].slice(0, input.maxLength);
          this.setText(name, input.value);
        }
        input.addEventListener("input", () => this.setText(name, input.value));
        label.append(`${str(M._orv_setting_title(i))} `, input);
      }
      form.append(label);
    }
  }

  setSetting(name, value) {
    const p = this.putString(name);
    this.M._orv_saver_set(p, value);
    this.M._orv_free(p);
    this.onSetting(name, value);
  }

  setText(name, text) {
    // Kept as UTF-8 bytes: this view draws the line with the browser's fonts, not code-page glyphs.
    const n = this.putString(name);
    const p = this.putString(text);
    this.M._orv_saver_set_text(n, p);
    this.M._orv_free(p);
    this.M._orv_free(n);
    this.onSetting(name, text);
  }

  putString(s) {
    const n = this.M.lengthBytesUTF8(s) + 1;
    const p = this.M._orv_alloc(n);
    this.M.stringToUTF8(s, p, n);
    return p;
  }

  withProgram(program, call) {
    const p = this.M._orv_alloc(program.bytes.length);
    this.M.HEAPU8.set(program.bytes, p);
    try {
      return call(p, program.bytes.length);
    } finally {
      this.M._orv_free(p);
    }
  }

  // The millisecond tick count, as the saver's loop reads it. A test may stand in its own clock
  // (self.orvaneTestClock) to draw a chosen moment of the scene.
  static tick() {
    return (self.orvaneTestClock ? self.orvaneTestClock() : Math.floor(performance.now())) >>> 0;
  }

  // A new saver run from this program; its first scene shows the program's image for its tick.
  start(program) {
    this.program = program;
    const failed = this.withProgram(program, (p, n) =>
      this.M._orv_saver_start(p, n, program.width, program.height, program.wrap ? 1 : 0, program.patch ? 1 : 0,
                              program.tick >>> 0, program.fullness | 0, SaverView.tick()));
    if (failed) return;
    this.uploadSceneTexture();
    this.frames = 0;
    if (!this.running) {
      this.running = true;
      this.canvas.dataset.state = "running";
      requestAnimationFrame((t) => this.frame(t));
    }
  }

  // The program changed while the saver runs: later scenes run the new one, and its image (already
  // made by the page's worker) replaces the texture at once.
  use(program, image) {
    this.program = program;
    this.withProgram(program, (p, n) =>
      this.M._orv_saver_program(p, n, program.width, program.height, program.wrap ? 1 : 0, program.patch ? 1 : 0,
                                program.fullness | 0));
    this.upload(image.raw, image.width, image.height);
  }

  stop() {
    this.running = false;
    this.canvas.dataset.state = "stopped";
  }

  uploadSceneTexture() {
    const ptr = this.M._orv_saver_texture();
    if (!ptr) return;
    const w = this.M._orv_saver_width();
    const h = this.M._orv_saver_height();
    this.upload(this.M.HEAPU8.slice(ptr, ptr + w * h * 4), w, h);
  }

  // The image's bytes as they are (the shader reads blue, green, red, alpha), with mipmaps and
  // repeat; WebGL 1 wants powers of two for both, so other sizes are first resampled to the
  // nearest, as the mipmap builder of OpenGL 1.1 does.
  upload(raw, width, height) {
    const gl = this.gl;
    let bytes = raw;
    let w = width;
    let h = height;
    if (!isPowerOfTwo(w) || !isPowerOfTwo(h)) {
      const p2 = (n) => 2 ** Math.round(Math.log2(n));
      [w, h] = [p2(width), p2(height)];
      bytes = new Uint8Array(w * h * 4);
      for (let y = 0; y < h; y++) {
        const sy = Math.min(height - 1, Math.floor(((y + 0.5) * height) / h));
        for (let x = 0; x < w; x++) {
          const sx = Math.min(width - 1, Math.floor(((x + 0.5) * width) / w));
          bytes.set(raw.subarray((sy * width + sx) * 4, (sy * width + sx) * 4 + 4), (y * w + x) * 4);
        }
      }
    }
    gl.bindTexture(gl.TEXTURE_2D, this.sceneTexture);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
    gl.generateMipmap(gl.TEXTURE_2D);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
    this.hasTexture = true;
  }

  // The line's picture: white glyphs on nothing, measured in outline units (em height 1). The
  // line is centred on the origin by its advance, its baseline on y = 0.
  glyphsFor(line) {
    if (line === this.glyphLine) return this.glyphBox;
    const c = this.glyphCanvas;
    const ctx = c.getContext("2d");
    ctx.font = kTextFont;
    const advance = ctx.measureText(line).width;
    const ascent = kFontPixels;
    const descent = Math.ceil(kFontPixels * 0.25);
    c.width = Math.max(1, Math.ceil(advance) + 8);
    c.height = ascent + descent;
    ctx.font = kTextFont;
    ctx.clearRect(0, 0, c.width, c.height);
    ctx.fillStyle = "#fff";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(line, 4, ascent);
    const gl = this.gl;
    gl.bindTexture(gl.TEXTURE_2D, this.glyphTexture);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, c);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    const em = kFontPixels;
    const left = -advance / 2 / em - 4 / em;
    const right = left + c.width / em;
    const top = ascent / em;
    const bottom = -descent / em;
    const quad = new Float32Array([left, bottom, 0, 1, right, bottom, 1, 1, left, top, 0, 0, right, top, 1, 0]);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.quad);
    gl.bufferData(gl.ARRAY_BUFFER, quad, gl.DYNAMIC_DRAW);
    this.glyphLine = line;
    this.glyphBox = quad;
    return quad;
  }

  frame() {
    if (!this.running) return;
    const M = this.M;
    const now = new Date();
    const ptr = M._orv_saver_frame(SaverView.tick(), now.getHours(), now.getMinutes(), now.getSeconds()) >> 2;
    const f = M.HEAPF32.slice(ptr, ptr + 32);
    this.draw(f, M.UTF8ToString(M._orv_saver_line()));
    if (f[F.newTexture]) this.uploadSceneTexture();
    this.frames++;
    this.canvas.dataset.frames = String(this.frames);
    this.canvas.dataset.fadeLevel = f[F.fade].toFixed(3);
    requestAnimationFrame(() => this.frame());
  }

  draw(f, line) {
    const gl = this.gl;
    const scale = Math.min(self.devicePixelRatio || 1, 2);
    const w = Math.min(4096, Math.round(this.canvas.clientWidth * scale));
    const h = Math.min(4096, Math.round(this.canvas.clientHeight * scale));
    if (w > 0 && h > 0 && (this.canvas.width !== w || this.canvas.height !== h)) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
    gl.viewport(0, 0, this.canvas.width, this.canvas.height);
    gl.disable(gl.DEPTH_TEST);

    // The two layers: layer 1 opaque, layer 2 over it at the texel's alpha.
    const L = this.layer;
    gl.useProgram(L.program);
    gl.bindBuffer(gl.ARRAY_BUFFER, this.mesh);
    gl.enableVertexAttribArray(L.attribute);
    gl.vertexAttribPointer(L.attribute, 4, gl.FLOAT, false, 0, 0);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, this.sceneTexture);
    gl.uniform1i(L.loc("u_texture"), 0);
    gl.uniform3f(L.loc("u_colour"), f[F.layerColour], f[F.layerColour + 1], f[F.layerColour + 2]);
    gl.disable(gl.BLEND);
    gl.uniform2f(L.loc("u_turn"), f[F.layer1], f[F.layer1 + 1]);
    gl.uniform1f(L.loc("u_depth"), 0.0);
    gl.drawArrays(gl.TRIANGLES, 0, 24);
    gl.enable(gl.BLEND);
    gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
    gl.uniform2f(L.loc("u_turn"), f[F.layer2], f[F.layer2 + 1]);
    gl.uniform1f(L.loc("u_depth"), -0.5);
    gl.drawArrays(gl.TRIANGLES, 0, 24);
    gl.disable(gl.BLEND);

    // The text line on its plane.
    if (f[F.textShown] && line.length > 0) {
      const T = this.text;
      this.glyphsFor(line);
      gl.useProgram(T.program);
      gl.bindBuffer(gl.ARRAY_BUFFER, this.quad);
      gl.enableVertexAttribArray(T.attribute);
      gl.vertexAttribPointer(T.attribute, 4, gl.FLOAT, false, 0, 0);
      gl.bindTexture(gl.TEXTURE_2D, this.glyphTexture);
      gl.uniform1i(T.loc("u_glyphs"), 0);
      gl.uniformMatrix4fv(T.loc("u_matrix"), false, f.subarray(F.textMatrix, F.textMatrix + 16));
      gl.uniform1f(T.loc("u_grey"), f[F.textColour]);
      if (f[F.textBlend]) {
        gl.enable(gl.BLEND);
        gl.blendFunc(gl.ONE, gl.DST_COLOR);
      }
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      gl.disable(gl.BLEND);
    }
  }
}
