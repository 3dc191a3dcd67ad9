// The README's picture of the playground: the page served as the browser tests serve it
// (tests/web/lib.mjs: build/web/site, Debian's Chromium through playwright-core), a program of the
// collection loaded from the gallery, photographed at 1200 x 800.
//   node scripts/playground-screenshot.mjs OUT.png [PROGRAM]
import { openEnv, loadExample } from "../tests/web/lib.mjs";

const [out, program = "Galaxy"] = process.argv.slice(2);
if (!out) {
  console.error("usage: node scripts/playground-screenshot.mjs OUT.png [PROGRAM]");
  process.exit(2);
}
const env = await openEnv();
try {
  const page = await env.page("index.html?tick=1", { viewport: { width: 1200, height: 800 } });
  await loadExample(page, program);
  await page.screenshot({ path: out });
} finally {
  await env.close();
}
