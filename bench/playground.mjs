// Times the playground in headless Chromium, opened from file://:
//   ready    from the start of navigation to window.zolPlayground being there
//            (performance.now() at that moment), median of ROUNDS fresh pages;
//   format   window.zolPlayground.format of FILE with the default settings
//            (the Object Pascal layout) and with the classic layout, median
//            of ROUNDS calls after one warm-up call.
//
//   node bench/playground.mjs --page build/web/index.html --file FILE \
//     --modules build/web-test/node_modules [--rounds 20]
// Chromium is the one on PATH, or $CHROMIUM.
import { readFileSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { createRequire } from "node:module";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => {
    if (arg.startsWith("--")) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []));
const require = createRequire(resolve(args.modules ?? "build/web-test/node_modules") + "/");
const { chromium } = require("playwright-core");
const rounds = Number(args.rounds ?? 20);
const url = pathToFileURL(resolve(args.page ?? "build/web/index.html")).href;
const source = readFileSync(args.file);

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(":")) {
    try {
      if (statSync(join(dir, "chromium")).isFile()) return join(dir, "chromium");
    } catch (e) {
      // not in this folder
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: ["--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"],
});
try {
  const ready = [];
  let page;
  for (let i = 0; i < rounds; i++) {
    if (page) await page.close();
    page = await browser.newPage();
    // The moment the page sets window.zolPlayground, on the page's clock,
    // which starts with the navigation.
    await page.addInitScript(() => {
      Object.defineProperty(window, "zolPlayground", {
        configurable: true,
        set(value) {
          Object.defineProperty(window, "zolPlayground", { value, writable: true, configurable: true });
          window.zolReadyAt = performance.now();
        },
      });
    });
    await page.goto(url);
    await page.waitForFunction(() => window.zolReadyAt !== undefined);
    ready.push(await page.evaluate(() => window.zolReadyAt));
  }
  const timed = (settings) => page.evaluate(({ text, rounds, settings }) => {
    const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    window.zolPlayground.format(bytes, settings);
    const taken = [];
    for (let i = 0; i < rounds; i++) {
      const started = performance.now();
      window.zolPlayground.format(bytes, settings);
      taken.push(performance.now() - started);
    }
    return taken;
  }, { text: source.toString("base64"), rounds, settings });
  console.log(`page ready: median ${median(ready).toFixed(1)} ms (${rounds} fresh pages from file://)`);
  for (const [name, settings] of [["default settings", {}], ["the classic layout", { style: "classic" }]]) {
    const times = await timed(settings);
    console.log(`format ${args.file} (${source.length} bytes, ${name}): ` +
      `median ${median(times).toFixed(2)} ms, slowest ${Math.max(...times).toFixed(2)} ms (${rounds} calls)`);
  }
} finally {
  await browser.close();
}
