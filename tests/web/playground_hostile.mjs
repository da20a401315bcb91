// The playground attacked as a hostile link or caller would, for
// scripts/hostile's playground section (through scripts/web-browser):
//
//   values  random settings objects (wrong types, NUL inside words, arrays,
//           tables, nesting past the reader's limit, unknown keys) through
//           window.zolPlayground.format: each answer is zolfmt's for the
//           .zolfmt.toml the page wrote, and nothing taken is not a plain
//           value of its setting's type;
//   links   share links with bad settings or sources (random bytes, cut
//           base64, bad %, JSON 5,000 and 100,000 deep): the page starts,
//           names the trouble in a notice, uses the source it can read and
//           formats the user's next edit;
//   edits   random typing (characters Latin-1 cannot hold, line ends,
//           Backspace) in files with CR, CR LF, LF and mixed line ends,
//           Latin-1 or not: the diff pane shows zolfmt -d of the text a
//           line-based model of the edit gives.
//
//   node tests/web/playground_hostile.mjs ... --seed N --count N
//
// Prints one line per failure ("FAIL: ...") and at the end one JSON line
// {"checks": N, "failures": M, "counts": {...}}.
import { spawnSync } from "node:child_process";
import { args, launchBrowser, nativeWithToml, openPage, pageUrl, zolfmt } from "./page_support.mjs";

const count = Number(args.count ?? 300);
let seed = Number(args.seed ?? 1) >>> 0;
function random() {
  // xorshift32: the same seed, the same attacks.
  seed ^= seed << 13; seed >>>= 0;
  seed ^= seed >>> 17;
  seed ^= seed << 5; seed >>>= 0;
  return seed / 4294967296;
}
const pick = (items) => items[Math.floor(random() * items.length)];
const upTo = (n) => Math.floor(random() * (n + 1));

let checks = 0;
let failures = 0;
function check(ok, what) {
  checks++;
  if (!ok) {
    failures++;
    if (failures <= 20) console.log("FAIL: " + what.slice(0, 400));
  }
  return ok;
}
const counts = {};

const NAMES = ["style", "keyword-case", "indent", "line-ends", "mixed-case", "drop-brace-comments",
  "drop-paren-comments", "substitute", "dialect"];
const JUNK_NAMES = ["tabs", "sty\u0000le", "__proto__", "", "a.b", "INDENT", "x".repeat(300)];
const WORDS = ["classic", "object-pascal", "lower", "upper", "keep", "auto", "crlf", "lf", "fpc", "tp",
  "Result", "Res", ""];

// A JSON text of a random value: what a link or a caller could give.
function randomJson(depth = 0) {
  switch (upTo(depth > 2 ? 5 : 9)) {
    case 0: return pick(["true", "false"]);
    case 1: return String(pick([upTo(12), -upTo(3), 0.5, 3.25, 1e20, -0, 4e-10]));
    case 2: return JSON.stringify(pick(WORDS));
    case 3: return JSON.stringify(pick(WORDS) + pick(["\u0000junk", "\u0000", " ", "\ud800", "\u00e9"]));
    case 4: return "null";
    case 5: return JSON.stringify(pick(WORDS).toUpperCase());
    case 6: { const n = upTo(3); return "[" + Array.from({ length: n }, () => randomJson(depth + 1)).join(", ") + "]"; }
    case 7: return pick(["{}", '{"toString": 1}', '{"valueOf": "3"}', "{\"0\": \"a\", \"1\": \"b\"}"]);
    case 8: { const n = pick([63, 64, 65, 200, 5000]); return "[".repeat(n) + '"a"' + "]".repeat(n); }
    default: return JSON.stringify(pick(WORDS));
  }
}

function randomSettings() {
  const keys = Array.from({ length: upTo(4) }, () => (random() < 0.9 ? pick(NAMES) : pick(JUNK_NAMES)));
  const pairs = keys.map((k) => JSON.stringify(k) + ": " + randomJson());
  if (random() < 0.5) pairs.unshift('"style": ' + JSON.stringify(pick(["classic", "object-pascal"])));
  return "{" + pairs.join(", ") + "}";
}

const SOURCE = "program p;var i:integer;begin for i:=1 to 3 do writeln(i) end.\n";

async function values(browser) {
  const { context, page } = await openPage(browser, pageUrl, (e) => check(false, "page error: " + e));
  const cases = Array.from({ length: count }, randomSettings);
  const answers = await page.evaluate(([cases, source]) => {
    const table = window.zolPlayground.settingsTable();
    const plain = (setting, v) =>
      setting.kind === "flag" ? typeof v === "boolean"
        : setting.kind === "choice" ? typeof v === "string" && setting.choices.includes(v)
          : setting.kind === "number" ? Number.isInteger(v)
            : Array.isArray(v) && v.length === 2 && v.every((w) => typeof w === "string");
    return cases.map((text) => {
      const settings = JSON.parse(text);
      const result = window.zolPlayground.format(source, settings);
      const notPlain = Object.entries(settings).filter(([name, v]) => {
        const setting = table.find((s) => s.name === name);
        return !setting || !plain(setting, v);
      }).map(([name]) => name);
      return { toml: window.zolPlayground.toml(settings), status: result.status, message: result.message,
        output: result.output, notPlain };
    });
  }, [cases, SOURCE]);
  answers.forEach((got, i) => {
    const want = nativeWithToml(Buffer.from(SOURCE), got.toml);
    check(got.status === want.status && got.message === want.message &&
      got.output === want.output.toString(),
      `settings ${cases[i].slice(0, 120)} written as ${JSON.stringify(got.toml.slice(0, 120))}: ` +
      `page ${got.status} "${got.message}", zolfmt ${want.status} "${want.message}"`);
    check(got.status !== 0 || got.notPlain.length === 0,
      `settings ${cases[i].slice(0, 120)} taken, though ${got.notPlain.join(", ")} is not plain`);
  });
  counts.values = cases.length;
  await context.close();
}

const b64url = (bytes) => Buffer.from(bytes).toString("base64url");
const randomBytes = (n) => Buffer.from(Array.from({ length: n }, () => upTo(255)));

function randomLink() {
  const source = random() < 0.7 ? Buffer.from(SOURCE) : randomBytes(upTo(40));
  const settings = pick([
    () => b64url(randomSettings()),
    () => b64url(randomBytes(upTo(30))),
    () => b64url(randomSettings()).slice(0, -upTo(3) - 1),
    () => "%" + pick(["", "zz", "e2%82", "ff", "%%"]),
    () => b64url('{"substitute": ' + "[".repeat(100000) + "]".repeat(100000) + "}"),
    () => b64url("[" + randomJson() + "]"),
  ])();
  const sourcePart = random() < 0.8 ? b64url(source) : pick(["@@", "%", "a", "-_-"]);
  return { fragment: `settings=${settings}&source=${sourcePart}&name=${pick(["a.pas", "%00", "x"])}`,
    sourceBytes: sourcePart === b64url(source) ? source : null };
}

async function links(browser) {
  const n = Math.max(8, Math.floor(count / 10));
  for (let i = 0; i < n; i++) {
    const { fragment, sourceBytes } = randomLink();
    const what = "link #" + fragment.slice(0, 100);
    let opened;
    try {
      opened = await openPage(browser, pageUrl + "#" + fragment, (e) => check(false, `${what}: page error ${e}`));
    } catch (e) {
      check(false, `${what}: the page never became ready (${e.message.split("\n")[0]})`);
      continue;
    }
    const { context, page } = opened;
    const text = (id) => page.locator("#" + id).textContent();
    await page.waitForTimeout(50);
    check((await page.locator("#controls .control").count()) === 11, `${what}: controls missing`);
    if (sourceBytes) {
      check((await text("timing")).includes(` ${sourceBytes.length.toLocaleString("en")} bytes`),
        `${what}: the link's source is not the one formatted: ${await text("timing")}`);
    }
    const message = await page.locator("#message").isVisible() ? await text("message") : "";
    check(message === "" || message.startsWith("zolfmt: "), `${what}: message "${message}"`);
    await page.locator("#source").focus();
    await page.keyboard.press("Control+End");
    await page.keyboard.type("{}");
    await page.waitForTimeout(50);
    check(await page.locator("#notice").isHidden(), `${what}: the notice stays after an edit`);
    const after = await page.locator("#message").isVisible() ? await text("message") : "";
    check(!/Cannot convert|undefined|TypeError/.test(after), `${what}, edited: message "${after}"`);
    await context.close();
  }
  counts.links = n;
}

// A line-based model of an edit: lines with their ends, typing at a caret;
// a file that is not UTF-8 is shown as Latin-1, which refuses what it cannot hold.
function modelEdit(bytes, caret, keys) {
  let latin1 = false;
  try {
    new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (e) {
    latin1 = true;
  }
  const text = bytes.toString(latin1 ? "latin1" : "utf8");
  const lines = [];
  let start = 0;
  for (let i = 0; i <= text.length; i++) {
    if (i === text.length) { lines.push({ text: text.slice(start), end: "" }); break; }
    if (text[i] === "\n" || text[i] === "\r") {
      const end = text[i] === "\r" && text[i + 1] === "\n" ? "\r\n" : text[i];
      lines.push({ text: text.slice(start, i), end });
      i += end.length - 1;
      start = i + 1;
    }
  }
  let line = 0;
  let col = caret;
  while (col > lines[line].text.length) { col -= lines[line].text.length + 1; line++; }
  for (const key of keys) {
    const at = lines[line];
    if (key === "Backspace") {
      if (col > 0) { at.text = at.text.slice(0, col - 1) + at.text.slice(col); col--; }
      else if (line > 0) {
        const prev = lines[line - 1];
        col = prev.text.length;
        prev.text += at.text;
        prev.end = at.end;
        lines.splice(line, 1);
        line--;
      }
    } else if (key === "\n") {
      const end = at.end || (lines[line - 1] ? lines[line - 1].end : "\n");
      lines.splice(line + 1, 0, { text: at.text.slice(col), end: at.end });
      at.text = at.text.slice(0, col);
      at.end = end;
      line++;
      col = 0;
    } else if (!latin1 || key.charCodeAt(0) <= 0xff) {
      at.text = at.text.slice(0, col) + key + at.text.slice(col);
      col++;
    }
  }
  return Buffer.from(lines.map((l) => l.text + l.end).join(""), latin1 ? "latin1" : "utf8");
}

async function edits(browser) {
  const { context, page } = await openPage(browser, pageUrl, (e) => check(false, "page error: " + e));
  const n = Math.max(10, Math.floor(count / 10));
  for (let i = 0; i < n; i++) {
    const ends = pick([["\n"], ["\r\n"], ["\r"], ["\n", "\r\n", "\r"]]);
    const body = Array.from({ length: 2 + upTo(5) }, () =>
      pick(["begin", "x:=1;", "writeln('\xe9t\xe9');", "end;", "", "{ caf\xe9 }"]) + pick(ends));
    const file = Buffer.from("program p;" + pick(ends) + body.join("") + "end." + pick([...ends, ""]), "latin1");
    const shownLength = file.toString("latin1").replace(/\r\n?/g, "\n").length;
    const caret = upTo(shownLength);
    const keys = Array.from({ length: 1 + upTo(5) }, () => pick(["a", ";", " ", "\n", "Backspace", "\u20ac", "\u4e2d", "\xe9"]));
    const want = modelEdit(file, caret, keys);
    const what = `${JSON.stringify(file.toString("latin1"))} typed ${JSON.stringify(keys)} at ${caret}`;
    await page.setInputFiles("#open", { name: "edit.pas", mimeType: "text/plain", buffer: file });
    await page.waitForFunction((n) => document.getElementById("timing").textContent.includes(` ${n} bytes`),
      file.length.toLocaleString("en"), { timeout: 5000 }).catch(() => {});
    await page.locator("#source").focus();
    await page.evaluate((at) => document.getElementById("source").setSelectionRange(at, at), caret);
    for (const key of keys) {
      if (key === "Backspace") await page.keyboard.press("Backspace");
      else await page.keyboard.type(key);
    }
    const diff = spawnSync(zolfmt, ["--no-config", "-d", "--assume-filename", "edit.pas", "-"], { input: want }).stdout;
    const latin1Shown = (await page.locator("#source-name").textContent()).includes("Latin-1");
    const wantDiff = diff.length ? diff.toString(latin1Shown ? "latin1" : "utf8") : "No change.";
    // The edit may leave the size as it was: wait for the diff itself.
    await page.waitForFunction((text) => document.getElementById("diff").textContent === text,
      wantDiff, { timeout: 5000 }).catch(() => {});
    const shownDiff = await page.locator("#diff").textContent();
    check(shownDiff === wantDiff, `${what}: diff ${JSON.stringify(shownDiff)}, want ${JSON.stringify(wantDiff)}`);
  }
  counts.edits = n;
  await context.close();
}

const browser = await launchBrowser();
try {
  await values(browser);
  await links(browser);
  await edits(browser);
} finally {
  await browser.close();
}
console.log(JSON.stringify({ checks, failures, counts }));
