// The playground in a real browser: Chromium, driven by playwright-core, opens
// build/web/index.html from file:// and is checked against the native zolfmt.
//
//   node tests/web/playground_test.mjs --page build/web/index.html \
//     --zolfmt build/release/zolfmt --sources DIR [--screenshot FILE]
//
// 1. window.zolPlayground.format gives byte for byte what `zolfmt --no-config
//    OPTIONS -` gives (output, exit status, first line of standard error), on
//    real files under many option sets, with LF and CR LF line ends; settings
//    zolfmt refuses are refused with the message zolfmt gives for the same
//    keys in a .zolfmt.toml; text that is not Pascal is refused;
// 2. the page as a user drives it: typing, the controls, opening a file (one
//    that is not UTF-8 among them), saving, the diff pane, the shared link;
//    links that cannot be used in full; edits that keep the file's bytes;
// 3. the page makes no request to anywhere.
// Chromium is the one on PATH, or $CHROMIUM. Exit status 0 when all passed.
import { spawnSync } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  args, launchBrowser, native, nativeWithToml, openPage as openPageWith, pageUrl, zolfmt,
} from "./page_support.mjs";

const sourcesDir = args.sources;

let failures = 0;
function check(ok, what) {
  if (!ok) {
    failures++;
    console.error("FAIL: " + what);
  }
  return ok;
}

// Real files: every Pascal file below the sources folder, a fixed sample of
// `count` spread over the sorted list.
function sampleFiles(dir, count) {
  const found = [];
  const walk = (at) => {
    for (const entry of readdirSync(at, { withFileTypes: true }).sort((a, b) =>
      a.name < b.name ? -1 : 1)) {
      const path = join(at, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (/\.(pas|pp|inc|lpr|dpr)$/i.test(entry.name)) found.push(path);
    }
  };
  walk(dir);
  const step = Math.max(1, Math.floor(found.length / count));
  return found.filter((_, i) => i % step === 0).slice(0, count);
}

const OPTION_SETS = [
  {},
  { style: "classic" },
  { style: "classic", "mixed-case": true },
  { style: "classic", "drop-brace-comments": true, "drop-paren-comments": true },
  { style: "classic", dialect: "tp", "line-ends": "crlf" },
  { style: "classic", substitute: ["Result", "Res"], "line-ends": "lf" },
  { style: "object-pascal" },
  { style: "object-pascal", "keyword-case": "upper", indent: 4 },
  { style: "object-pascal", "keyword-case": "keep", "line-ends": "crlf" },
  { style: "object-pascal", continuation: "fixed", indent: 4 },
  { style: "object-pascal", "max-line-length": 80 },
  { style: "object-pascal", continuation: "fixed", "max-line-length": 120, indent: 4 },
];

// Settings the page must refuse as zolfmt refuses the same keys in a
// .zolfmt.toml, each with that file's text: out of range, of the wrong type,
// cut short by a NUL, nested past what the reader takes, of the other layout.
const deep = (n) => "[".repeat(n) + '"a"' + "]".repeat(n);
const BAD_SETTINGS = [
  [{ indent: 9 }, "indent = 9"],
  [{ style: "modern" }, 'style = "modern"'],
  [{ style: "object-pascal", "mixed-case": true }, 'style = "object-pascal"\nmixed-case = true'],
  [{ style: "object-pascal", substitute: ["a", "b"] }, 'style = "object-pascal"\nsubstitute = ["a", "b"]'],
  [{ style: "classic\u0000junk" }, 'style = "classic\\u0000junk"'],
  [{ "sty\u0000le": "classic" }, '"sty\\u0000le" = "classic"'],
  [{ style: "classic", "line-ends": "lf\u0000" }, 'style = "classic"\nline-ends = "lf\\u0000"'],
  [{ indent: [3] }, "indent = [3]"],
  [{ indent: "3" }, 'indent = "3"'],
  [{ indent: 3.5 }, "indent = 3.5"],
  [{ indent: 1e20 }, "indent = 100000000000000000000"],
  [{ indent: { toString: 1 } }, 'indent = { "toString" = 1 }'],
  [{ indent: null }, "indent = null"],
  [{ style: "classic", "mixed-case": "true" }, 'style = "classic"\nmixed-case = "true"'],
  [{ style: "classic", "mixed-case": [true] }, 'style = "classic"\nmixed-case = [true]'],
  [{ style: "classic", substitute: ["a"] }, 'style = "classic"\nsubstitute = ["a"]'],
  [{ style: "classic", substitute: ["a", "b", "c"] }, 'style = "classic"\nsubstitute = ["a", "b", "c"]'],
  [{ style: "classic", substitute: "a b" }, 'style = "classic"\nsubstitute = "a b"'],
  ['{"style": "classic", "substitute": ' + deep(5000) + "}", 'style = "classic"\nsubstitute = ' + "[".repeat(66) + "[]" + "]".repeat(66)],
  [{ style: "\ud800" }, 'style = "\\ud800"'],
];

// Text that is not Pascal, refused before it is formatted.
const NOT_PASCAL = [
  ["\xff\xfeb\x00e\x00", "UTF-16 LE"],
  ["\xfe\xff\x00b\x00e", "UTF-16 BE"],
  ["\xff\xfe\x00\x00b\x00\x00\x00", "UTF-32 LE"],
  ["\x00\x00\xfe\xff\x00\x00\x00b", "UTF-32 BE"],
  ["\x00begin end.\n", "a NUL byte at offset 0"],
  ["begin x:=1\x00; end.\n", "a NUL byte at offset 10"],
  ["b\x00e\x00g\x00i\x00n\x00", "a NUL byte at offset 1"],
];

// Settings as JSON text; a value too deep for JSON.stringify is given as its text.
const asJson = (settings) => typeof settings === "string" ? settings : JSON.stringify(settings);
const b64 = (bytes) => Buffer.from(bytes).toString("base64");

async function formatInPage(page, cases) {
  return page.evaluate((cases) => {
    const decode = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const encode = (bytes) => {
      let binary = "";
      for (let i = 0; i < bytes.length; i += 8192)
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      return btoa(binary);
    };
    return cases.map((c) => {
      const result = window.zolPlayground.format(decode(c.input), JSON.parse(c.settings));
      return { output: encode(result.output), status: result.status, message: result.message };
    });
  }, cases.map((c) => ({ ...c, settings: asJson(c.settings) })));
}

const openPage = (browser, url) => openPageWith(browser, url, (error) => check(false, "page error: " + error));

async function sameAsZolfmt(browser, url) {
  const { context, page, requests } = await openPage(browser, url);
  const files = sampleFiles(sourcesDir, 32);
  check(files.length >= 30, `only ${files.length} real files found below ${sourcesDir}`);
  let compared = 0;
  for (const file of files) {
    const lf = readFileSync(file);
    const crlf = Buffer.from(lf.toString("latin1").replace(/\r?\n/g, "\r\n"), "latin1");
    const cases = [];
    for (const input of [lf, crlf]) {
      for (const settings of OPTION_SETS) cases.push({ input, settings });
    }
    const got = await formatInPage(page, cases.map((c) => ({ input: b64(c.input), settings: c.settings })));
    cases.forEach((c, i) => {
      const want = native(c.input, c.settings);
      const same = got[i].output === b64(want.output) && got[i].status === want.status &&
        got[i].message === want.message;
      check(same, `${file} with ${JSON.stringify(c.settings)}${c.input === crlf ? " (CR LF)" : ""}: ` +
        `page status ${got[i].status} "${got[i].message}", zolfmt status ${want.status} "${want.message}"`);
      compared++;
    });
  }
  const input = Buffer.from("begin x:=1 end.\n");
  const bad = await formatInPage(page, BAD_SETTINGS.map(([settings]) => ({ input: b64(input), settings })));
  // As JSON: the page's evaluate cannot carry a value thousands deep.
  const written = await page.evaluate((all) => all.map((s) => window.zolPlayground.toml(JSON.parse(s))),
    BAD_SETTINGS.map(([settings]) => asJson(settings)));
  BAD_SETTINGS.forEach(([settings, toml], i) => {
    const want = nativeWithToml(input, toml);
    check(want.status === 2, `zolfmt takes ${toml}`);
    check(written[i] === toml, `settings ${asJson(settings).slice(0, 80)} written as ${written[i]}, not ${toml}`);
    check(bad[i].status === want.status && bad[i].message === want.message && bad[i].output === "",
      `bad settings ${asJson(settings).slice(0, 80)}: page ${bad[i].status} "${bad[i].message}", ` +
      `zolfmt with ${JSON.stringify(toml.slice(0, 80))} ${want.status} "${want.message}"`);
  });
  // The page writes what it takes as zolfmt reads it.
  for (const settings of OPTION_SETS) {
    const toml = await page.evaluate((s) => window.zolPlayground.toml(s), settings);
    const want = nativeWithToml(input, toml);
    const [got] = await formatInPage(page, [{ input: b64(input), settings }]);
    check(want.status === 0 && got.status === 0 && got.output === b64(want.output),
      `settings ${JSON.stringify(settings)} as ${JSON.stringify(toml)}: page ${got.status} "${got.message}", ` +
      `zolfmt ${want.status} "${want.message}"`);
  }
  const refused = await formatInPage(page, NOT_PASCAL.map(([text]) => ({
    input: b64(Buffer.from(text, "latin1")), settings: {} })));
  NOT_PASCAL.forEach(([text, what], i) => {
    check(refused[i].status === 2 && refused[i].output === "" &&
      refused[i].message === "zolfmt: -: not Pascal text: " + what,
      `${JSON.stringify(text)}: page ${refused[i].status} "${refused[i].message}", want "${what}"`);
  });
  // A string in, a string out; the empty input ends at once, as a run does.
  const text = await page.evaluate(() => [
    window.zolPlayground.format("begin end.\n", { style: "classic" }),
    window.zolPlayground.format("", {}),
  ]);
  check(text[0].output === native(Buffer.from("begin end.\n"), { style: "classic" }).output.toString() &&
    text[0].status === 0, "a string source: " + JSON.stringify(text[0]));
  check(text[1].output === "" && text[1].status === 0, "the empty source: " + JSON.stringify(text[1]));
  check(requests.length === 0, "requests made: " + requests.join(", "));
  await context.close();
  console.log(`same as zolfmt: ${files.length} files, ${OPTION_SETS.length} option sets, LF and CR LF: ` +
    `${compared} compared, ${BAD_SETTINGS.length} bad settings, ${NOT_PASCAL.length} texts not Pascal`);
}

async function asAUserDrivesIt(browser, url, screenshot) {
  const { context, page, requests } = await openPage(browser, url);
  const output = () => page.locator("#output").textContent();
  // Typing formats without a button, with zolfmt's default layout.
  const typed = Buffer.from("program p;begin writeln(1) end.");
  await page.fill("#source", "");
  await page.locator("#source").pressSequentially(typed.toString());
  await page.waitForFunction(() => /end\./.test(document.getElementById("output").textContent));
  check((await output()) === native(typed, {}).output.toString(),
    "typed source, the default layout: " + (await output()));
  check((await page.locator("#toml").inputValue()) === 'style = "object-pascal"',
    "the default layout is named: " + (await page.locator("#toml").inputValue()));
  await page.selectOption("#setting-style", "classic");
  await page.waitForFunction(() => /WRITELN/.test(document.getElementById("output").textContent));
  check((await output()) === native(typed, { style: "classic" }).output.toString(),
    "typed source, classic: " + (await output()));
  check(/formatted \d+ bytes in [0-9.]+ ms/.test(await page.locator("#timing").textContent()),
    "the time it took is shown");
  // A classic control shows with the classic layout and changes the output.
  await page.check("#setting-mixed-case");
  await page.waitForFunction(() => /WriteLn/.test(document.getElementById("output").textContent));
  check((await output()) === native(typed, { style: "classic", "mixed-case": true }).output.toString(),
    "mixed case: " + (await output()));
  check((await page.locator("#toml").inputValue()) === 'style = "classic"\nmixed-case = true',
    "the settings block: " + (await page.locator("#toml").inputValue()));

  // A file that is not UTF-8 keeps its bytes: shown as Latin-1, formatted
  // from its bytes, saved as the formatted bytes.
  const latin1 = Buffer.from("program caf\xe9;\r\nbegin writeln('\xe9t\xe9') end.\r\n", "latin1");
  const scratch = mkdtempSync(join(tmpdir(), "zol-web-"));
  try {
    const named = join(scratch, "cafe.pas");
    writeFileSync(named, latin1);
    await page.setInputFiles("#open", named);
    await page.waitForFunction(() => document.getElementById("source-name").textContent.includes("cafe.pas"));
    const want = native(latin1, { style: "classic", "mixed-case": true }).output;
    // The page formats on the next frame after the file is read.
    await page.waitForFunction((text) => document.getElementById("output").textContent === text,
      want.toString("latin1"), { timeout: 5000 }).catch(() => {});
    const shown = latin1.toString("latin1").replace(/\r\n/g, "\n");
    check((await page.locator("#source").inputValue()) === shown, "the file shown as Latin-1");
    check((await output()) === want.toString("latin1"), "the opened file's output");
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
    const saved = join(scratch, "saved.pas");
    await download.saveAs(saved);
    check(Buffer.compare(readFileSync(saved), want) === 0, "the saved output is zolfmt's bytes");
    check(download.suggestedFilename() === "cafe.pas", "saved under " + download.suggestedFilename());

    // The diff pane shows what zolfmt -d shows.
    await page.click("#show-diff");
    check(await page.locator("#diff").isVisible(), "the diff pane shows");
    const diff = spawnSync(zolfmt, ["--no-config", "-d", "--style=classic", "--mixed-case",
      "--assume-filename", "cafe.pas", "-"], { input: latin1 }).stdout.toString("latin1");
    check((await page.locator("#diff").textContent()) === diff,
      "the diff pane: " + (await page.locator("#diff").textContent()));
    await page.click("#show-output");
    check(await page.locator("#output").isVisible(), "the formatted pane shows again");

    // Edited, the text keeps the file's line ends and bytes.
    await page.locator("#source").focus();
    await page.keyboard.press("Control+End");
    await page.keyboard.type("x:=1;");
    const edited = Buffer.concat([latin1, Buffer.from("x:=1;")]);
    const editedWant = native(edited, { style: "classic", "mixed-case": true }).output.toString("latin1");
    await page.waitForFunction((text) => document.getElementById("output").textContent === text,
      editedWant, { timeout: 5000 }).catch(() => {});
    check((await output()) === editedWant,
      "the edited file keeps its CR LF and Latin-1 bytes");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Backspace");

    // The shared link holds the source and the settings.
    await context.grantPermissions(["clipboard-read", "clipboard-write"]).catch(() => {});
    await page.click("#share");
    await page.waitForFunction(() => location.hash.includes("source="));
    const link = page.url();
    check(link.startsWith("file://") && link.includes("#"), "the link stays in the page: " + link);
    const other = await openPage(browser, link);
    await other.page.waitForFunction((text) => document.getElementById("output").textContent === text,
      want.toString("latin1"), { timeout: 5000 }).catch(() => {});
    check((await other.page.locator("#source").inputValue()) === shown,
      "the link brings the source back");
    check((await other.page.locator("#output").textContent()) === want.toString("latin1"),
      "the link brings the settings back");
    check(await other.page.isChecked("#setting-mixed-case"), "the link's settings show in the controls");
    check(other.requests.length === 0, "requests made by the linked page: " + other.requests.join(", "));
    await other.context.close();
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }

  // An error shows in the page, and the page goes on working.
  await page.click("#show-output");
  await page.uncheck("#setting-mixed-case");
  await page.selectOption("#setting-style", "object-pascal");
  await page.fill("#setting-indent", "9");
  await page.waitForFunction(() => !document.getElementById("message").hidden);
  check(/indent must be a whole number from 1 to 8/.test(await page.locator("#message").textContent()),
    "the error shows: " + (await page.locator("#message").textContent()));
  await page.fill("#setting-indent", "4");
  await page.waitForFunction(() => document.getElementById("message").hidden);
  check((await output()).length > 0, "after the error the page formats again");
  // The continuation control: a continuation line the author indented moves to two levels.
  const continued = Buffer.from("begin\nX := A +\n      B;\nend.\n");
  await page.fill("#source", continued.toString());
  await page.selectOption("#setting-continuation", "fixed");
  const fixed = native(continued, { style: "object-pascal", indent: 4, continuation: "fixed" }).output.toString();
  await page.waitForFunction(() => / {12}B;/.test(document.getElementById("output").textContent));
  // (an edit keeps the line ends the text had, so they are set aside here)
  check((await output()).replace(/\r\n/g, "\n") === fixed, "continuation fixed: " + (await output()));
  check((await page.locator("#toml").inputValue()).includes('continuation = "fixed"'),
    "the continuation setting: " + (await page.locator("#toml").inputValue()));
  await page.selectOption("#setting-continuation", "keep");
  // The max-line-length control: out of range it is refused; at 40 a long line is broken.
  const long = Buffer.from("begin\nX := Compute(FirstArgument, SecondArgument, Third);\nend.\n");
  await page.fill("#source", long.toString());
  await page.fill("#setting-max-line-length", "20");
  await page.waitForFunction(() => !document.getElementById("message").hidden);
  check(/max-line-length must be 0 \(off\) or a whole number from 40 to 1000/.test(
    await page.locator("#message").textContent()),
    "the max-line-length error: " + (await page.locator("#message").textContent()));
  await page.fill("#setting-max-line-length", "40");
  await page.waitForFunction(() => document.getElementById("message").hidden);
  const wrapped = native(long, { style: "object-pascal", indent: 4, "max-line-length": 40 }).output.toString();
  check(wrapped.split("\n").length > 4, "the native run breaks the line: " + wrapped);
  await page.waitForFunction(() => / {12}SecondArgument/.test(document.getElementById("output").textContent));
  check((await output()).replace(/\r\n/g, "\n") === wrapped, "max-line-length 40: " + (await output()));
  check((await page.locator("#toml").inputValue()).includes("max-line-length = 40"),
    "the max-line-length setting: " + (await page.locator("#toml").inputValue()));
  await page.fill("#setting-max-line-length", "0");

  if (screenshot) {
    // The README's picture: a fresh page, the default settings, a unit as typed.
    const fresh = await context.newPage();
    await fresh.goto(url);
    await fresh.waitForFunction(() => window.zolPlayground !== undefined);
    await fresh.fill("#source", readFileSync(new URL("../../samples/shapes.pas", import.meta.url), "latin1"));
    await fresh.evaluate(() => { document.getElementById("source").scrollTop = 0; });
    await fresh.waitForTimeout(100);
    await fresh.screenshot({ path: screenshot, fullPage: false });
  }
  check(requests.length === 0, "requests made: " + requests.join(", "));
  await context.close();
  console.log("as a user drives it: typing, controls, open, save, diff, link, errors");
}

// Links that cannot be used in full: the page still starts, names what it
// could not use in a notice that stays until the user changes something,
// and uses the source when only the settings are bad.
const SOURCE = "program p;begin writeln(1) end.\n";
const b64url = (bytes) => Buffer.from(bytes).toString("base64url");
const settingsPart = (json) => b64url(Buffer.from(json));
const BAD_LINKS = [
  // [what, fragment, the notice, the source shown (null: the sample stays)]
  ["an object for a number", `settings=${settingsPart('{"indent": {"toString": 1}}')}&source=${b64url(SOURCE)}`,
    /indent must be a whole number from 1 to 8/, SOURCE],
  ["substitute 5,000 deep",
    `settings=${settingsPart('{"style": "classic", "substitute": ' + deep(5000) + "}")}&source=${b64url(SOURCE)}`,
    /nested more than 64 deep/, SOURCE],
  ["settings not base64", `settings=!!!&source=${b64url(SOURCE)}`, /its settings could not be read/, SOURCE],
  ["a bad %", `settings=%zz%&source=${b64url(SOURCE)}`, /its settings could not be read/, SOURCE],
  ["settings not JSON", `settings=${settingsPart("{not json")}&source=${b64url(SOURCE)}`,
    /its settings could not be read/, SOURCE],
  ["settings not UTF-8", `settings=${b64url([0x7b, 0x22, 0xff, 0x22, 0x3a, 0x31, 0x7d])}&source=${b64url(SOURCE)}`,
    /its settings could not be read/, SOURCE],
  ["settings a JSON array", `settings=${settingsPart("[1]")}&source=${b64url(SOURCE)}`,
    /its settings are not a JSON object/, SOURCE],
  ["unknown keys", `settings=${settingsPart('{"__proto__": {"x": 1}, "tabs\\u0000": 1, "indent": 4}')}` +
    `&source=${b64url(SOURCE)}`, /unknown setting "__proto__"; unknown setting "tabs\?"/, SOURCE],
  ["source not base64", `settings=${settingsPart('{"style": "classic"}')}&source=@@`,
    /its source could not be read/, null],
];

async function linksThatCannotBeUsed(browser, url) {
  for (const [what, fragment, notice, source] of BAD_LINKS) {
    const { context, page } = await openPage(browser, url + "#" + fragment);
    const text = (id) => page.locator("#" + id).textContent();
    // A few frames on, after the page has formatted, the notice is still there.
    await page.waitForTimeout(200);
    check(await page.locator("#notice").isVisible() && notice.test(await text("notice")),
      `link with ${what}: the notice is "${await text("notice")}"`);
    check(await page.locator("#message").isHidden(), `link with ${what}: message "${await text("message")}"`);
    check((await page.locator("#controls .control").count()) === 11, `link with ${what}: controls missing`);
    const shown = await page.locator("#source").inputValue();
    check(source === null ? shown.length > 0 : shown === source, `link with ${what}: source "${shown}"`);
    // The user's next change ends the notice, and the page formats.
    await page.locator("#source").focus();
    await page.keyboard.press("Control+End");
    await page.keyboard.type("{}");
    await page.waitForFunction(() => document.getElementById("output").textContent.includes("{}"),
      null, { timeout: 5000 }).catch(() => {});
    check(await page.locator("#notice").isHidden(), `link with ${what}: the notice stays after an edit`);
    check(await page.locator("#message").isHidden() && (await text("output")).includes("{}"),
      `link with ${what}, edited: message "${await text("message")}", output "${await text("output")}"`);
    await context.close();
  }
  // Good settings of a link are used beside the bad ones.
  const { context, page } = await openPage(browser, url + "#" + BAD_LINKS[7][1]);
  check((await page.locator("#setting-indent").inputValue()) === "4", "the link's good setting is used");
  await context.close();
  console.log(`links that cannot be used in full: ${BAD_LINKS.length}`);
}

// Edits keep the bytes the user did not type: each line's end (CR, CR LF,
// LF, mixed), a byte-order mark, and in a file shown as Latin-1 every byte,
// a character Latin-1 cannot hold being refused.
const EDITS = [
  // [file, caret (in the text shown), keys typed (or "Backspace"), the bytes after]
  ["program p;\rbegin\rwriteln(1)\rend.\r", 16, "\nx;", "program p;\rbegin\rx;\rwriteln(1)\rend.\r"],
  ["program p;\r\nbegin\r\nwriteln(1)\r\nend.\r\n", 16, "\nx;",
    "program p;\r\nbegin\r\nx;\r\nwriteln(1)\r\nend.\r\n"],
  ["program p;\nbegin\nwriteln(1)\nend.\n", 16, "\nx;", "program p;\nbegin\nx;\nwriteln(1)\nend.\n"],
  ["program p;\r\nbegin\rwriteln(1)\nend.\r\n", 16, "\nx;", "program p;\r\nbegin\rx;\rwriteln(1)\nend.\r\n"],
  ["program p;\r\nbegin\rwriteln(1)\nend.\r\n", 17, "Backspace", "program p;\r\nbeginwriteln(1)\nend.\r\n"],
  // A line end typed or deleted beside another: the caret says which.
  ["program p;\r\n\nbegin end.\n", 11, "Backspace", "program p;\nbegin end.\n"],
  ["program p;\r\n\nbegin end.\n", 10, "\n", "program p;\r\n\r\n\nbegin end.\n"],
  ["\xef\xbb\xbfprogram p;\nbegin end.\n", 23, "x;", "\xef\xbb\xbfprogram p;\nbegin end.\nx;"],
  ["program caf\xe9;\r\nbegin writeln('\xe9t\xe9') end.\r\n", 41, "{\u20ac \u4e2d}",
    "program caf\xe9;\r\nbegin writeln('\xe9t\xe9') end.\r\n{ }"],
];

async function editsKeepTheBytes(browser, url) {
  const { context, page } = await openPage(browser, url);
  const scratch = mkdtempSync(join(tmpdir(), "zol-web-"));
  try {
    for (const [file, caret, keys, after] of EDITS) {
      const bytes = Buffer.from(file, "latin1");
      const what = JSON.stringify(file) + " edited";
      await page.setInputFiles("#open", { name: "edit.pas", mimeType: "text/plain", buffer: bytes });
      await page.waitForFunction((n) => document.getElementById("timing").textContent.includes(` ${n} bytes`),
        bytes.length, { timeout: 5000 }).catch(() => {});
      await page.locator("#source").focus();
      await page.evaluate((at) => document.getElementById("source").setSelectionRange(at, at), caret);
      if (keys === "Backspace") await page.keyboard.press("Backspace");
      else await page.keyboard.type(keys);
      const want = native(Buffer.from(after, "latin1"), {}).output;
      await page.waitForFunction((n) => document.getElementById("timing").textContent.includes(` ${n} bytes`),
        Buffer.from(after, "latin1").length, { timeout: 5000 }).catch(() => {});
      const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save")]);
      const saved = join(scratch, "saved.pas");
      await download.saveAs(saved);
      check(Buffer.compare(readFileSync(saved), want) === 0,
        `${what}: saved ${JSON.stringify(readFileSync(saved).toString("latin1"))}, ` +
        `want ${JSON.stringify(want.toString("latin1"))}`);
      // The diff shows every line of the edited text with its end.
      const diff = spawnSync(zolfmt, ["--no-config", "-d", "--assume-filename", "edit.pas", "-"],
        { input: Buffer.from(after, "latin1") }).stdout;
      const shownDiff = await page.locator("#diff").textContent();
      const latin1Shown = (await page.locator("#source-name").textContent()).includes("Latin-1");
      const wantDiff = diff.length ? diff.toString(latin1Shown ? "latin1" : "utf8") : "No change.";
      check(shownDiff === wantDiff, `${what}: diff ${JSON.stringify(shownDiff)}, want ${JSON.stringify(wantDiff)}`);
      if (/[^\u0000-\u00ff]/.test(keys)) {
        check(/Not added: \u20ac \u4e2d\. This file is shown as Latin-1/.test(
          await page.locator("#notice").textContent()), `${what}: notice "${await page.locator("#notice").textContent()}"`);
      }
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
  await context.close();
  console.log(`edits that keep the file's bytes: ${EDITS.length}`);
}

const browser = await launchBrowser();
try {
  const url = pageUrl;
  await sameAsZolfmt(browser, url);
  await asAUserDrivesIt(browser, url, args.screenshot);
  await linksThatCannotBeUsed(browser, url);
  await editsKeepTheBytes(browser, url);
} finally {
  await browser.close();
}
if (failures > 0) {
  console.error(`${failures} checks failed`);
  process.exit(1);
}
console.log("playground: all checks passed");
