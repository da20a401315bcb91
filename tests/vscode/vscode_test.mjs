// The VS Code extension in a real VS Code: code-server (VS Code for the
// browser, the desktop editor's extension host and API), driven through
// Debian's Chromium by playwright-core, with the platform .vsix installed
// and no zol setting at all. Every file formatted in VS Code is then, on
// disk, byte for byte what zolfmt writes for it.
//
//   node tests/vscode/vscode_test.mjs --modules PLAYWRIGHT_NODE_MODULES \
//     --code-server ENTRY.js --vsix FILE --zolfmt ZOLFMT --zol-lsp ZOL_LSP \
//     --root FOLDER [--screenshot FILE] [--auth none|password]
//
// --auth none only where the caller made a network namespace that has
// nothing but loopback (tests/vscode/run); otherwise a random password.
// Checked: the packaged settings against the table of the server; the
// carried server's executable bit, removed, restored at start; Format
// Document from the command palette and by key, Format Selection (only the
// selected lines change), format on save, a CR LF file with a character
// outside the BMP, a zol.* setting changed while the page is open (only the
// keys set are sent, as the server's log shows, and the next format follows
// it), a .zolfmt.toml that outranks it, and a zol.serverPath that names no
// program (the message is shown). Exit status 0 when all passed.
import { execFileSync, spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import {
  chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync,
} from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => {
    if (arg.startsWith("--")) pairs.push([arg.slice(2), all[i + 1]]);
    return pairs;
  }, []));
const require = createRequire(resolve(args.modules) + "/");
const { chromium } = require("playwright-core");
const codeServer = resolve(args["code-server"]);
const vsix = resolve(args.vsix);
const zolfmt = resolve(args.zolfmt);
const zolLsp = resolve(args["zol-lsp"]);
const root = resolve(args.root);
const auth = args.auth === "none" ? "none" : "password";
const started = Date.now();

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok" : "FAIL"}: ${what}`);
  if (!ok) failures++;
  return ok;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function until(what, probe, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// --- The folders: everything of code-server, its HOME and XDG folders
// included, under the root, which starts empty.
rmSync(root, { recursive: true, force: true });
const dirs = {};
for (const name of ["user-data", "extensions", "home", "config", "data", "cache", "tmp", "workspace"]) {
  dirs[name] = join(root, name);
  mkdirSync(dirs[name], { recursive: true });
}
const env = {
  ...process.env,
  HOME: dirs.home,
  XDG_CONFIG_HOME: dirs.config,
  XDG_DATA_HOME: dirs.data,
  XDG_CACHE_HOME: dirs.cache,
  TMPDIR: dirs.tmp,
  // No gallery: the extension comes from the .vsix alone.
  EXTENSIONS_GALLERY: "{}",
};
const password = randomBytes(12).toString("hex");
if (auth === "password") env.PASSWORD = password;
else delete env.PASSWORD;

// VS Code's own settings: a quiet workbench. No zol setting.
const userSettings = join(dirs["user-data"], "User", "settings.json");
const quiet = {
  "workbench.startupEditor": "none",
  "workbench.tips.enabled": false,
  "workbench.enableExperiments": false,
  "security.workspace.trust.enabled": false,
  "telemetry.telemetryLevel": "off",
  "update.mode": "none",
  "extensions.autoCheckUpdates": false,
  "extensions.autoUpdate": false,
  "chat.commandCenter.enabled": false,
  "window.restoreWindows": "none",
  "git.enabled": false,
  "git.openRepositoryInParentFolders": "never",
};
mkdirSync(join(dirs["user-data"], "User"), { recursive: true });
writeFileSync(userSettings, JSON.stringify(quiet, null, 2));

const serverArgs = ["--user-data-dir", dirs["user-data"], "--extensions-dir", dirs.extensions];
execFileSync(process.execPath, [codeServer, ...serverArgs, "--install-extension", vsix], {
  env, stdio: ["ignore", "pipe", "inherit"],
});
const installed = readdirSync(dirs.extensions).find((name) => name.startsWith("zol.zol-"));
const extensionDir = join(dirs.extensions, installed ?? "none");
check(installed !== undefined, `the .vsix installs (${installed})`);
const carried = join(extensionDir, "server", "zol-lsp");

// --- The packaged settings are the table's, as the server lists it.
{
  const table = JSON.parse(execFileSync(zolLsp, ["--list-settings"], { encoding: "utf8" }));
  const properties = JSON.parse(readFileSync(join(extensionDir, "package.json"), "utf8"))
    .contributes.configuration.properties;
  const expected = table.filter((s) => s.client)
    .map((s) => "zol." + s.name.replace(/-([a-z])/g, (_, c) => c.toUpperCase()));
  const packaged = Object.keys(properties).filter((key) => key !== "zol.serverPath");
  check(JSON.stringify(packaged) === JSON.stringify(expected),
    `the packaged settings are the table's: ${packaged.join(" ")}`);
  for (const setting of table.filter((s) => s.client)) {
    const key = "zol." + setting.name.replace(/-([a-z])/g, (_, c) => c.toUpperCase());
    const p = properties[key] ?? {};
    const type = { choice: "string", number: "integer", flag: "boolean", pair: "array" }[setting.kind];
    let same = p.type === type;
    if (setting.kind === "choice") same &&= JSON.stringify(p.enum) === JSON.stringify(setting.choices);
    if (setting.kind === "number")
      same &&= p.minimum === (setting.zeroIsOff ? 0 : setting.low) && p.maximum === setting.high &&
        p.default === setting.default;
    check(same, `${key} takes what ${setting.name} takes`);
  }
  check(!("zol.lineEnds" in properties), "line ends are no setting of the extension");
  const serverPath = properties["zol.serverPath"] ?? {};
  const manifest = JSON.parse(readFileSync(join(extensionDir, "package.json"), "utf8"));
  check(serverPath.scope === "machine" &&
    manifest.capabilities.untrustedWorkspaces.restrictedConfigurations.includes("zol.serverPath"),
  "zol.serverPath is a machine setting, restricted in untrusted workspaces");
}

// The server must be able to start though its package lost the executable bit.
chmodSync(carried, 0o644);

// --- The workspace.
const ws = dirs.workspace;
const sample = readFileSync(new URL("../../samples/shapes.pas", import.meta.url), "latin1");
const files = {
  "palette.pas": sample,
  "key.pas": "program key;\nvar i:integer;\nbegin\nfor i:=1 to 3 do\nif i>1 then writeln(i)\nend.\n",
  "selection.pas": "program p;\nbegin\na:=1;\nb:=2;\nc:=3;\nend.\n",
  "onsave.pas": "unit onsave;\ninterface\nprocedure p;\nimplementation\nprocedure p;\nbegin\nx:=1\nend;\nend.\n",
  "crlf.pas": "program wide;\r\nvar s:string;\r\nbegin\r\n  s:='\u{1D11E} clef';writeln(s); { \u{1D11E} }  writeln(s,s)\r\nend.\r\n",
  "setting.pas": "program setting;\nbegin\nif true then writeln('x')\nend.\n",
  "project/.zolfmt.toml": 'keyword-case = "lower"\n',
  "project/ranked.pas": "PROGRAM ranked;\nBEGIN\nIF TRUE THEN WRITELN('x')\nEND.\n",
};
for (const [name, text] of Object.entries(files)) {
  mkdirSync(join(ws, name, ".."), { recursive: true });
  writeFileSync(join(ws, name), text, name === "palette.pas" ? "latin1" : "utf8");
}
const workspaceSettings = join(ws, ".vscode", "settings.json");
mkdirSync(join(ws, ".vscode"));
writeFileSync(workspaceSettings, JSON.stringify({ "[pascal]": { "editor.formatOnSave": true } }));

// What zolfmt writes for `text` as the file `name` of the workspace (its
// settings file included), with `options`.
function zolfmtOf(name, text, options = []) {
  return execFileSync(zolfmt, [...options, "--assume-filename", join(ws, name)], {
    input: Buffer.from(text, name === "palette.pas" ? "latin1" : "utf8"),
  });
}

// --- code-server and the page.
let server;
let browser;
let page;
let serverOutput = "";

async function startEditor() {
  const port = 20000 + Math.floor(Math.random() * 20000);
  serverOutput = "";
  server = spawn(process.execPath, [codeServer, ...serverArgs, "--bind-addr", `127.0.0.1:${port}`,
    "--auth", auth, "--disable-telemetry", "--disable-update-check", "--disable-workspace-trust",
    "--disable-getting-started-override", "--ignore-last-opened", ws],
  { env, stdio: ["ignore", "pipe", "pipe"] });
  server.stdout.on("data", (data) => { serverOutput += data; });
  server.stderr.on("data", (data) => { serverOutput += data; });
  await until("code-server to listen", () => serverOutput.includes("HTTP server listening"));
  browser = await chromium.launch({ executablePath: args.chromium ?? "/usr/bin/chromium" });
  page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  const base = `http://127.0.0.1:${port}`;
  if (auth === "password") {
    await page.goto(`${base}/login`);
    await page.fill("input[type=password]", password);
    await page.press("input[type=password]", "Enter");
    await page.waitForURL((url) => !url.pathname.startsWith("/login"));
  }
  await page.goto(`${base}/?folder=${encodeURIComponent(ws)}`);
  await page.waitForSelector(".monaco-workbench", { timeout: 30000 });
  await page.waitForSelector(".explorer-folders-view", { timeout: 30000 });
}

async function stopEditor() {
  await browser?.close();
  if (server && server.exitCode === null) {
    server.kill("SIGTERM");
    await new Promise((done) => server.once("exit", done));
  }
}

// The zol output channel as VS Code writes it to its log folder: the
// extension's lines and the server's log.
function zolLog() {
  const found = [];
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (/-zol\.log$/.test(entry.name)) found.push(path);
    }
  };
  walk(join(dirs["user-data"], "logs"));
  return found.map((path) => readFileSync(path, "utf8")).join("");
}

const count = (text, part) => text.split(part).length - 1;

async function command(name) {
  await page.keyboard.press("F1");
  await page.waitForSelector(".quick-input-widget:not([style*='display: none']) input");
  await page.keyboard.type(name);
  await sleep(300);
  await page.keyboard.press("Enter");
}

async function openFile(name) {
  await page.keyboard.press("Control+P");
  await page.waitForSelector(".quick-input-widget:not([style*='display: none']) input");
  await page.keyboard.type(name);
  const base = name.split("/").pop();
  await page.waitForSelector(`.quick-input-list .monaco-list-row[aria-label*="${base}"]`);
  await sleep(200);
  await page.keyboard.press("Enter");
  await page.waitForSelector(`.tab.active[data-resource-name="${base}"]`, { timeout: 15000 });
  await page.click(".editor-group-container.active .monaco-editor .view-lines");
}

// Runs `act` and waits for the server to log one more formatting of `name`.
async function formatting(name, act, kind = "formatted") {
  const uri = "file://" + join(ws, name).split("/").map(encodeURIComponent).join("/");
  const marker = `zol-lsp: ${kind} ${uri}:`;
  const before = count(zolLog(), marker);
  await act();
  await until(`zol-lsp to log "${marker}"`, () => count(zolLog(), marker) > before);
  await sleep(300);  // the edits reach the editor
}

async function saveWithoutFormatting() {
  await page.keyboard.press("Control+K");
  await page.keyboard.press("S");
}

async function onDisk(name, expected, what) {
  const path = join(ws, name);
  const same = () => Buffer.compare(readFileSync(path), Buffer.from(expected)) === 0;
  try {
    await until(`${name} to be saved`, same, 10000);
  } catch {
    // reported below
  }
  if (!check(same(), what)) {
    console.error(`  expected:\n${Buffer.from(expected).toString()}\n  found:\n${readFileSync(path)}`);
  }
}

try {
  const startedEditor = Date.now();
  await startEditor();
  console.log(`code-server and the page ready in ${((Date.now() - startedEditor) / 1000).toFixed(1)} s`);

  // Format Document from the command palette, once the server is up.
  await openFile("palette.pas");
  await until("the extension to start zol-lsp", () => zolLog().includes("zol-lsp: client settings:"), 30000);
  await sleep(500);  // the formatter registers after the server's answer
  check(statSync(carried).mode & 0o100, "the carried zol-lsp has its executable bit back");
  check(zolLog().includes("made " + carried + " executable again"), "the log says the bit was restored");
  check(zolLog().includes("zol-lsp: client settings: {}\n"), "no setting is sent when none is set");
  await formatting("palette.pas", () => command("Format Document"));
  await saveWithoutFormatting();
  await onDisk("palette.pas", zolfmtOf("palette.pas", files["palette.pas"]), "Format Document from the palette");
  if (args.screenshot) await page.screenshot({ path: args.screenshot });

  // Format Document by key.
  await openFile("key.pas");
  await formatting("key.pas", () => page.keyboard.press("Control+Shift+I"));
  await saveWithoutFormatting();
  await onDisk("key.pas", zolfmtOf("key.pas", files["key.pas"]), "Format Document by key");

  // Format Selection: lines 3 and 4 alone.
  {
    await openFile("selection.pas");
    await page.keyboard.press("Control+G");
    await page.keyboard.type("3");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Home");
    await page.keyboard.press("Shift+ArrowDown");
    await page.keyboard.press("Shift+ArrowDown");
    await formatting("selection.pas", async () => {
      await page.keyboard.press("Control+K");
      await page.keyboard.press("Control+F");
    }, "range-formatted");
    await saveWithoutFormatting();
    const original = files["selection.pas"].split("\n");
    const whole = zolfmtOf("selection.pas", files["selection.pas"]).toString().split("\n");
    check(whole.length === original.length && whole[4] !== original[4],
      "the selection fixture formats line by line, a line after the selection too");
    const expected = [...original.slice(0, 2), ...whole.slice(2, 4), ...original.slice(4)].join("\n");
    await onDisk("selection.pas", expected, "Format Selection changes the selected lines only");
  }

  // Format on save, after an edit.
  await openFile("onsave.pas");
  await page.keyboard.press("Control+Home");
  await page.keyboard.type("{ saved }");
  await page.keyboard.press("Enter");
  await formatting("onsave.pas", () => page.keyboard.press("Control+S"));
  await onDisk("onsave.pas", zolfmtOf("onsave.pas", "{ saved }\n" + files["onsave.pas"]), "format on save");

  // CR LF, with a character outside the BMP before the edits on its line.
  await openFile("crlf.pas");
  await formatting("crlf.pas", () => page.keyboard.press("Control+Shift+I"));
  await saveWithoutFormatting();
  await onDisk("crlf.pas", zolfmtOf("crlf.pas", files["crlf.pas"]), "a CR LF file with U+1D11E");

  // A zol setting set in the workspace while the page is open: sent alone,
  // and followed by the next format.
  writeFileSync(workspaceSettings, JSON.stringify({
    "[pascal]": { "editor.formatOnSave": true }, "zol.keywordCase": "upper",
  }));
  await until("the changed setting to reach zol-lsp",
    () => zolLog().includes('zol-lsp: client settings: {"keyword-case":"upper"}\n'), 15000)
    .catch(() => {});
  check(zolLog().includes('zol-lsp: client settings: {"keyword-case":"upper"}\n'),
    "a changed setting is sent, and only the key set");
  await openFile("setting.pas");
  await formatting("setting.pas", () => page.keyboard.press("Control+Shift+I"));
  await saveWithoutFormatting();
  await onDisk("setting.pas", zolfmtOf("setting.pas", files["setting.pas"], ["--keyword-case=upper"]),
    "the next format follows zol.keywordCase");

  // The project's .zolfmt.toml outranks zol.keywordCase.
  {
    const byFile = zolfmtOf("project/ranked.pas", files["project/ranked.pas"]);
    const bySetting = zolfmtOf("project/ranked.pas", files["project/ranked.pas"], ["--keyword-case=upper"]);
    check(Buffer.compare(byFile, bySetting) !== 0, "the settings file and the setting differ here");
    await openFile("project/ranked.pas");
    await formatting("project/ranked.pas", () => page.keyboard.press("Control+Shift+I"));
    await saveWithoutFormatting();
    await onDisk("project/ranked.pas", byFile, "a .zolfmt.toml outranks a zol.* setting");
  }
  await stopEditor();

  // A zol.serverPath that names no program: one clear message.
  const wrong = join(root, "no-such-folder", "zol-lsp");
  writeFileSync(userSettings, JSON.stringify({ ...quiet, "zol.serverPath": wrong }, null, 2));
  await startEditor();
  await openFile("key.pas");
  const message = await until("the message of a server that cannot start", async () => {
    const text = await page.locator(".notifications-toasts").innerText().catch(() => "");
    return text.includes("zol") ? text : "";
  }, 30000).catch(() => "");
  check(message.includes("cannot be started") && message.includes(wrong) &&
    message.includes("zol.serverPath"), `a wrong zol.serverPath is shown: ${message.replace(/\s+/g, " ")}`);
} catch (error) {
  check(false, String(error && error.stack ? error.stack : error));
  if (page) await page.screenshot({ path: join(root, "failure.png") }).catch(() => {});
  console.error("the extension's log:\n" + (existsSync(join(dirs["user-data"], "logs")) ? zolLog() : ""));
  console.error("code-server's output:\n" + serverOutput.slice(-4000));
} finally {
  await stopEditor();
}
console.log(`vscode: ${failures === 0 ? "passed" : failures + " failed"} in ` +
  `${((Date.now() - started) / 1000).toFixed(1)} s`);
process.exit(failures === 0 ? 0 : 1);
