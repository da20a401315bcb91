// What the playground's browser scripts share (playground_test.mjs and
// playground_hostile.mjs): their arguments, headless Chromium with the page
// opened from file://, and the native zolfmt to compare the page with.
//
//   node SCRIPT --page build/web/index.html --modules DIR --zolfmt PATH ...
import { spawnSync } from "node:child_process";
import { mkdtempSync, realpathSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

// --name value pairs of the command line.
export const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => {
    if (arg.startsWith("--")) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []));
export const pageUrl = pathToFileURL(resolve(args.page ?? "build/web/index.html")).href;
export const zolfmt = resolve(args.zolfmt ?? "build/release/zolfmt");

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      try {
        const path = join(dir, name);
        if (statSync(path).isFile()) return path;
      } catch (e) {
        // not in this folder
      }
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

// Chromium (the one on PATH, or $CHROMIUM), headless and asking nothing of
// the network.
export async function launchBrowser() {
  const require = createRequire(resolve(args.modules ?? "build/web-test/node_modules") + "/");
  const { chromium } = require("playwright-core");
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
}

// The page at `url` in a context of its own, once it says it is ready;
// `pageError` hears every error the page throws. `requests` collects any
// request to anywhere but the page itself.
export async function openPage(browser, url, pageError) {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  const requests = [];
  page.on("request", (request) => {
    const at = request.url();
    if (!/^(file|data|blob):/.test(at)) requests.push(at);
  });
  page.on("pageerror", (error) => pageError(error.message));
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
  return { context, page, requests };
}

// The command-line options that stand for a settings object.
function optionsOf(settings) {
  const options = [];
  for (const [name, value] of Object.entries(settings)) {
    if (value === true) options.push("--" + name);
    else if (value === false) options.push("--" + name + "=false");
    else if (Array.isArray(value)) options.push("--" + name, ...value.map(String));
    else options.push("--" + name + "=" + value);
  }
  return options;
}

function answer(run, folder) {
  const stderr = run.stderr.toString("latin1");
  const line = stderr.length ? stderr.split("\n")[0] : "";
  return {
    output: run.stdout,
    status: run.status,
    message: folder ? line.split(folder + "/").join("") : line,
  };
}

// `zolfmt --no-config OPTIONS -` for `bytes`: its output, exit status and
// the first line of its standard error.
export function native(bytes, settings, extra = []) {
  return answer(spawnSync(zolfmt, ["--no-config", ...extra, ...optionsOf(settings), "-"], {
    input: bytes,
    maxBuffer: 1 << 30,
  }));
}

// zolfmt on standard input in a folder whose .zolfmt.toml is `toml`; the
// folder's name is taken out of the message, which then names the file as
// the page does (".zolfmt.toml:LINE: ...").
export function nativeWithToml(bytes, toml) {
  const folder = realpathSync(mkdtempSync(join(tmpdir(), "zol-toml-")));
  try {
    writeFileSync(join(folder, ".zolfmt.toml"), toml);
    return answer(spawnSync(zolfmt, ["-"], { input: bytes, cwd: folder, maxBuffer: 1 << 30 }), folder);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
