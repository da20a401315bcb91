// The zol playground: formats the source pane with the engine built to
// WebAssembly, as zolfmt would with the settings chosen and no settings file.
//
// window.zolPlayground.format(source, settings) is the page's own entry and
// the one the tests and embedding pages call: `source` a string or a
// Uint8Array of raw bytes, `settings` an object with the keys of
// .zolfmt.toml; it returns {output, status, message}, output of the same kind
// as source. The settings are written as the text of a .zolfmt.toml
// (window.zolPlayground.toml(settings) gives it), one key a line, and the
// engine reads that text as zolfmt reads the file: a value is taken or
// refused, with the same message, as the same value in the file would be.
//
// Text and bytes: a source that is valid UTF-8 is shown decoded as UTF-8; any
// other is shown decoded as Latin-1 (one character a byte), so its bytes come
// back unchanged when the text is encoded again. The engine always works on
// the bytes: those of the file opened or the link followed, as they are,
// until the text is edited; then the text, encoded as it is shown, each line
// with the line end it had in the source (a text box shows and gives every
// line end as LF). A character that Latin-1 cannot hold is refused in a text
// shown as Latin-1, never cut to a byte.
"use strict";

(() => {
  const SHARED_SOURCE_LIMIT = 64 * 1024;
  const KIND = ["flag", "choice", "number", "pair"];
  const LAYOUT = ["both", "classic", "classic", "object-pascal"];

  const utf8 = new TextEncoder();
  // A byte-order mark stays in the text, so that it stays in the bytes.
  const strictUtf8 = new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
  const lenientUtf8 = new TextDecoder("utf-8", { ignoreBOM: true });
  // Arrays and tables deeper than the settings reader takes (64) are written
  // this far and no further, which it refuses as it would the whole value.
  const TOML_DEPTH = 66;

  function latin1Decode(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return text;
  }

  // Only for text that holds no character above U+00FF (see takeText).
  function latin1Encode(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // {text, latin1}: the bytes shown as text, and whether that took Latin-1.
  function decode(bytes) {
    try {
      return { text: strictUtf8.decode(bytes), latin1: false };
    } catch (e) {
      return { text: latin1Decode(bytes), latin1: true };
    }
  }

  function base64url(bytes) {
    return btoa(latin1Decode(bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // ---- Settings as .zolfmt.toml text ---------------------------------------

  // A TOML basic string. Control characters and unpaired surrogates are
  // escaped, so that the reader sees (and refuses) what was given.
  function tomlString(text) {
    return '"' + text.replace(
      /["\\\u0000-\u001f\u007f]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g,
      (c) => c === '"' ? '\\"' : c === "\\" ? "\\\\" :
        "\\u" + c.charCodeAt(0).toString(16).padStart(4, "0")) + '"';
  }

  function tomlNumber(n) {
    if (Number.isNaN(n)) return "nan";
    if (!Number.isFinite(n)) return n > 0 ? "inf" : "-inf";
    return Object.is(n, -0) ? "0" : String(n);
  }

  // A value as TOML writes it: null as the word null (which TOML has not),
  // an object as an inline table; undefined, functions and symbols are no
  // value at all (as in JSON).
  function tomlValue(value, depth = 0) {
    if (value === null) return "null";
    switch (typeof value) {
      case "boolean": return String(value);
      case "number": return tomlNumber(value);
      case "bigint": return String(value);
      case "string": return tomlString(value);
      case "object": break;
      default: return undefined;
    }
    if (depth >= TOML_DEPTH) return Array.isArray(value) ? "[]" : "{}";
    if (Array.isArray(value)) {
      const items = [];
      for (let i = 0; i < value.length; i++) items.push(tomlValue(value[i], depth + 1) ?? "null");
      return "[" + items.join(", ") + "]";
    }
    const pairs = [];
    for (const [key, item] of Object.entries(value)) {
      const text = tomlValue(item, depth + 1);
      if (text !== undefined) pairs.push(tomlString(key) + " = " + text);
    }
    return pairs.length ? "{ " + pairs.join(", ") + " }" : "{}";
  }

  // The text of a .zolfmt.toml that holds `settings`, one key a line.
  function tomlText(settings) {
    const lines = [];
    for (const [name, value] of Object.entries(settings || {})) {
      const text = tomlValue(value);
      if (text === undefined) continue;
      const key = /^[A-Za-z0-9_-]+$/.test(name) ? name : tomlString(name);
      lines.push(key + " = " + text);
    }
    return lines.join("\n");
  }

  // ---- The engine ---------------------------------------------------------

  function makeEngine(module) {
    const m = module;
    const table = [];
    const count = m._zol_setting_count();
    for (let i = 0; i < count; i++) {
      const choices = [];
      for (let k = 0; ; k++) {
        const word = m._zol_setting_choice(i, k);
        if (!word) break;
        choices.push(m.UTF8ToString(word));
      }
      table.push({
        name: m.UTF8ToString(m._zol_setting_name(i)),
        kind: KIND[m._zol_setting_kind(i)],
        layout: LAYOUT[m._zol_setting_layout(i)],
        choices,
        low: m._zol_setting_low(i),
        high: m._zol_setting_high(i),
        number: m._zol_setting_default(i),
        help: m.UTF8ToString(m._zol_setting_help(i)),
      });
    }

    function withBytes(bytes, use) {
      const at = m._malloc(Math.max(bytes.length, 1));
      if (!at) throw new Error("out of memory");
      try {
        m.HEAPU8.set(bytes, at);
        return use(at);
      } finally {
        m._free(at);
      }
    }

    function withString(text, use) {
      return withBytes(utf8.encode(text + "\0"), use);
    }

    // Reads and frees a result.
    function take(result) {
      if (!result) throw new Error("out of memory");
      try {
        const at = m._zol_result_output(result);
        const size = m._zol_result_output_size(result);
        return {
          bytes: m.HEAPU8.slice(at, at + size),
          status: m._zol_result_status(result),
          message: m.UTF8ToString(m._zol_result_message(result)),
        };
      } finally {
        m._zol_result_free(result);
      }
    }

    // Settings read from `toml` (a .zolfmt.toml's text), handed to `use`
    // with what was wrong with them ("" when nothing was).
    function withSettings(toml, use) {
      const handle = m._zol_settings_new();
      if (!handle) throw new Error("out of memory");
      try {
        const text = utf8.encode(toml);
        if (withBytes(text, (at) => m._zol_settings_read(handle, at, text.length)) === 2) {
          throw new Error("out of memory");
        }
        return use(handle, m.UTF8ToString(m._zol_settings_error(handle)));
      } finally {
        m._zol_settings_free(handle);
      }
    }

    function formatBytes(bytes, toml) {
      return withSettings(toml, (handle) =>
        withBytes(bytes, (at) => take(m._zol_format(handle, at, bytes.length))));
    }

    // What the settings reader says of `toml`, before any layout is chosen:
    // "" when it takes every value.
    function settingsError(toml) {
      return withSettings(toml, (handle, error) => error);
    }

    function diffBytes(name, before, after) {
      return withString(name, (n) =>
        withBytes(before, (b) =>
          withBytes(after, (a) =>
            take(m._zol_diff(n, b, before.length, a, after.length)))));
    }

    return { table, formatBytes, settingsError, diffBytes };
  }

  // ---- The page -----------------------------------------------------------

  const state = {
    engine: null,
    settings: {},     // the settings the user changed, by name
    name: "",         // the opened file's name
    latin1: false,    // the source is shown as Latin-1
    text: "",         // the source as the text box last gave it
    ends: [],         // the line end ("\n", "\r\n" or "\r") of each of its lines
    bytes: new Uint8Array(0),  // the source
    output: new Uint8Array(0),
    notice: "",       // what the page says of the link or of a refused character
    typingKeeps: false,  // the notice stays while the user types (a refused character's)
    refused: [],      // the characters it names
  };

  const $ = (id) => document.getElementById(id);

  // A notice stays until the user next changes something; one that
  // `typingKeeps` (a refused character's) stays while the user types on.
  function showNotice(text, typingKeeps = false) {
    state.notice = text;
    state.typingKeeps = typingKeeps;
    if (!typingKeeps) state.refused = [];
    $("notice").textContent = text;
    $("notice").hidden = !text;
  }

  // The line ends of `bytes`, one a line: CR LF, a lone CR and LF each end one.
  function lineEnds(bytes) {
    const ends = [];
    for (let i = 0; i < bytes.length; i++) {
      if (bytes[i] === 10) ends.push("\n");
      else if (bytes[i] === 13) {
        if (bytes[i + 1] === 10) i++, ends.push("\r\n");
        else ends.push("\r");
      }
    }
    return ends;
  }

  function countLines(text, from, to) {
    let n = 0;
    for (let i = from; i < to; i++) if (text.charCodeAt(i) === 10) n++;
    return n;
  }

  // The line ends after an edit from `before` to `after`, the caret at
  // `caret` after it: the lines before and after the changed stretch keep
  // theirs; the lines it holds take that of the line the change began in.
  // The text after the caret is what the edit left alone, which settles
  // where the stretch lies when the edit could have been made in more than
  // one place (a line end typed or deleted beside another).
  function endsAfterEdit(before, after, ends, caret) {
    const shorter = Math.min(before.length, after.length);
    let tail = 0;
    const tailLimit = Math.min(shorter, after.length - caret);
    while (tail < tailLimit &&
      before.charCodeAt(before.length - 1 - tail) === after.charCodeAt(after.length - 1 - tail)) tail++;
    let head = 0;
    while (head < shorter - tail && before.charCodeAt(head) === after.charCodeAt(head)) head++;
    const kept = countLines(before, 0, head);
    const keptAfter = countLines(before, before.length - tail, before.length);
    const added = countLines(after, head, after.length - tail);
    const fill = ends[kept] ?? ends[kept - 1] ?? "\n";
    return ends.slice(0, kept).concat(new Array(added).fill(fill), ends.slice(ends.length - keptAfter));
  }

  // Characters above U+00FF, which a text shown as Latin-1 cannot hold: the
  // ones typed or pasted are taken out again, and the notice names them (the
  // first few refused since the notice began).
  function refuseWide(box) {
    const wide = /[^\u0000-\u00ff]/g;
    const text = box.value;
    if (!wide.test(text)) return;
    const caret = box.selectionStart;
    state.refused = [...new Set(state.refused.concat(text.match(wide)))].slice(0, 8);
    const refused = state.refused.join(" ");
    box.value = text.replace(wide, "");
    const before = text.slice(0, caret).replace(wide, "").length;
    box.setSelectionRange(before, before);
    showNotice(`Not added: ${refused}. This file is shown as Latin-1 (one byte a character), ` +
      "which cannot hold it; open a UTF-8 copy of the file to write it.", true);
  }

  // The text box's text as the source's bytes.
  function takeText() {
    const box = $("source");
    if (state.latin1) refuseWide(box);
    const text = box.value;
    state.ends = endsAfterEdit(state.text, text, state.ends, box.selectionStart);
    state.text = text;
    let line = 0;
    const joined = text.replace(/\n/g, () => state.ends[line++] ?? "\n");
    state.bytes = state.latin1 ? latin1Encode(joined) : utf8.encode(joined);
  }

  // The engine's result for `bytes` under the settings of `toml`, or the
  // error it threw as zolfmt would report it.
  function formatOrError(bytes, toml) {
    try {
      return state.engine.formatBytes(bytes, toml);
    } catch (e) {
      return { bytes: new Uint8Array(0), status: 2, message: "zolfmt: -: " + e.message };
    }
  }

  function style() {
    return state.settings.style || state.engine.table.find((s) => s.name === "style").choices[0];
  }

  // The settings that apply to the chosen layout, as an object for the engine.
  function effectiveSettings() {
    const chosen = style();
    const out = {};
    for (const setting of state.engine.table) {
      if (!(setting.name in state.settings)) continue;
      if (setting.layout !== "both" && setting.layout !== chosen) continue;
      out[setting.name] = state.settings[setting.name];
    }
    return out;
  }

  function showMessage(text) {
    $("message").textContent = text;
    $("message").hidden = !text;
  }

  function render() {
    if (!state.engine) return;
    // The layout is always named, since it decides what the others mean.
    const toml = tomlText({ style: style(), ...effectiveSettings() });
    const bytes = state.bytes;
    const started = performance.now();
    const result = formatOrError(bytes, toml);
    const took = performance.now() - started;
    $("timing").textContent = `formatted ${bytes.length.toLocaleString("en")} bytes in ${took.toFixed(1)} ms`;
    showMessage(result.message);
    state.output = result.bytes;
    $("output").textContent = state.latin1 ? latin1Decode(result.bytes) : decode(result.bytes).text;
    let diff = "";
    if (result.status === 0) {
      try {
        diff = decode(state.engine.diffBytes(state.name || "-", bytes, result.bytes).bytes).text;
      } catch (e) {
        diff = "";
        showMessage("zolfmt: -: " + e.message);
      }
    }
    $("diff").textContent = diff || (result.status === 0 ? "No change." : "");
    $("toml").value = toml;
    for (const row of document.querySelectorAll("[data-layout]")) {
      const layout = row.dataset.layout;
      row.hidden = layout !== "both" && layout !== style();
    }
  }

  let pending = 0;
  function schedule() {
    if (pending) return;
    pending = requestAnimationFrame(() => {
      pending = 0;
      render();
    });
  }

  function setSetting(name, value) {
    showNotice("");
    if (value === undefined) delete state.settings[name];
    else state.settings[name] = value;
    schedule();
  }

  function buildControls() {
    const box = $("controls");
    box.textContent = "";
    for (const setting of state.engine.table) {
      const row = document.createElement("div");
      row.className = "control";
      row.dataset.layout = setting.layout;
      const id = "setting-" + setting.name;
      const label = document.createElement("label");
      label.htmlFor = id;
      label.textContent = setting.name;
      label.title = setting.help;
      let input;
      const given = state.settings[setting.name];
      if (setting.kind === "flag") {
        input = document.createElement("input");
        input.type = "checkbox";
        input.checked = given === true;
        input.addEventListener("change", () => setSetting(setting.name, input.checked || undefined));
        row.append(input, label);
      } else if (setting.kind === "choice") {
        input = document.createElement("select");
        for (const word of setting.choices) input.add(new Option(word, word));
        input.value = given ?? setting.choices[0];
        input.addEventListener("change", () =>
          setSetting(setting.name, input.value === setting.choices[0] ? undefined : input.value));
        row.append(label, input);
      } else if (setting.kind === "number") {
        input = document.createElement("input");
        input.type = "number";
        input.min = setting.low;
        input.max = setting.high;
        input.value = given ?? setting.number;
        input.addEventListener("input", () => {
          const n = Number(input.value);
          setSetting(setting.name, n === setting.number ? undefined : n);
        });
        row.append(label, input);
      } else {
        input = document.createElement("input");
        input.type = "text";
        input.placeholder = "FROM TO";
        input.value = Array.isArray(given) ? given.join(" ") : "";
        input.addEventListener("input", () => {
          const words = input.value.trim().split(/\s+/).filter(Boolean);
          setSetting(setting.name, words.length === 2 ? words : undefined);
        });
        row.append(label, input);
      }
      input.id = id;
      input.title = setting.help;
      box.append(row);
    }
  }

  function setSource(bytes, name) {
    const shown = decode(bytes);
    state.bytes = bytes;
    state.latin1 = shown.latin1;
    state.ends = lineEnds(bytes);
    state.name = name || "";
    $("source-name").textContent = state.name + (state.latin1 ? " (shown as Latin-1)" : "");
    $("source").value = shown.text;
    // The text box's own form of the text: every line end an LF.
    state.text = $("source").value;
    schedule();
  }

  function shareLink() {
    const params = new URLSearchParams();
    params.set("settings", base64url(utf8.encode(JSON.stringify(state.settings))));
    const bytes = state.bytes;
    if (bytes.length <= SHARED_SOURCE_LIMIT) params.set("source", base64url(bytes));
    if (state.name) params.set("name", state.name);
    return location.href.replace(/#.*$/, "") + "#" + params.toString();
  }

  // A name or value of a link as the notice shows it: at most 40 characters.
  function shown(text) {
    const line = String(text).replace(/[\u0000-\u001f\u007f]/g, "?");
    return line.length > 40 ? line.slice(0, 40) + "…" : line;
  }

  // The settings of a link, `encoded` as the link holds them: the ones the
  // settings table takes, and a sentence naming the rest ("" when none).
  function linkSettings(encoded) {
    let parsed;
    try {
      parsed = JSON.parse(strictUtf8.decode(fromBase64url(encoded)));
    } catch (e) {
      return { settings: {}, trouble: "its settings could not be read (not base64url UTF-8 JSON)" };
    }
    if (!parsed || typeof parsed !== "object" || Array.isArray(parsed)) {
      return { settings: {}, trouble: "its settings are not a JSON object" };
    }
    const settings = {};
    const refused = [];
    for (const [name, value] of Object.entries(parsed)) {
      const setting = state.engine.table.find((s) => s.name === name);
      const error = setting ? state.engine.settingsError(tomlText({ [name]: value })) : "unknown";
      if (error) refused.push(setting ? error.replace(/^[^:]*:\d+: /, "") : `unknown setting "${shown(name)}"`);
      else settings[name] = value;
    }
    const named = refused.slice(0, 3).join("; ") + (refused.length > 3 ? `; and ${refused.length - 3} more` : "");
    return { settings, trouble: refused.length ? "settings not used: " + named : "" };
  }

  // Takes what the link in the address holds. What cannot be used is named
  // in the notice; a source that can be read is used even when the
  // settings cannot.
  function readLink() {
    const params = new URLSearchParams(location.hash.replace(/^#/, ""));
    const troubles = [];
    if (params.has("settings")) {
      const { settings, trouble } = linkSettings(params.get("settings"));
      state.settings = settings;
      if (trouble) troubles.push(trouble);
    }
    if (params.has("source")) {
      let bytes = null;
      try {
        bytes = fromBase64url(params.get("source"));
      } catch (e) {
        troubles.push("its source could not be read (not base64url)");
      }
      if (bytes) setSource(bytes, params.get("name") || "");
    }
    if (troubles.length) showNotice("The link could not be used in full: " + troubles.join("; ") + ".");
  }

  function wire() {
    $("source").addEventListener("input", () => {
      if (!state.typingKeeps) showNotice("");
      takeText();
      schedule();
    });
    $("open").addEventListener("change", async () => {
      const file = $("open").files[0];
      if (!file) return;
      showNotice("");
      setSource(new Uint8Array(await file.arrayBuffer()), file.name);
    });
    $("save").addEventListener("click", () => {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([state.output], { type: "application/octet-stream" }));
      link.download = state.name || "formatted.pas";
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    });
    $("share").addEventListener("click", async () => {
      const link = shareLink();
      history.replaceState(null, "", link);
      try {
        await navigator.clipboard.writeText(link);
        $("timing").textContent = "link copied";
      } catch (e) {
        $("timing").textContent = "link in the address bar";
      }
    });
    const tabs = [["show-output", "output"], ["show-diff", "diff"]];
    for (const [tab, pane] of tabs) {
      $(tab).addEventListener("click", () => {
        for (const [otherTab, otherPane] of tabs) {
          $(otherTab).setAttribute("aria-selected", String(otherTab === tab));
          $(otherPane).hidden = otherPane !== pane;
        }
      });
    }
  }

  const SAMPLE =
    "unit Shapes;\ninterface\nuses Classes,SysUtils;\ntype\nTShape=class(TObject)\nprivate\n" +
    "FName:string;\npublic\nconstructor Create(const AName:string);\nend;\nimplementation\n" +
    "constructor TShape.Create(const AName:string);\nbegin\ninherited Create;FName:=AName;\nend;\nend.\n";

  function start(module) {
    state.engine = makeEngine(module);
    window.zolPlayground = {
      format(source, settings) {
        const isBytes = source instanceof Uint8Array;
        const bytes = isBytes ? source : utf8.encode(String(source));
        let toml;
        try {
          toml = tomlText(settings);
        } catch (e) {
          return { output: isBytes ? new Uint8Array(0) : "", status: 2, message: "zolfmt: -: " + e.message };
        }
        const result = formatOrError(bytes, toml);
        return {
          output: isBytes ? result.bytes : lenientUtf8.decode(result.bytes),
          status: result.status,
          message: result.message,
        };
      },
      toml: (settings) => tomlText(settings),
      settingsTable: () => state.engine.table.map((s) => ({ ...s })),
    };
    wire();
    setSource(utf8.encode(SAMPLE), "");
    try {
      readLink();
    } catch (e) {
      state.settings = {};
      showNotice("The link could not be used: " + e.message);
    }
    buildControls();
    render();
    document.documentElement.dataset.ready = "true";
  }

  // The engine's module factory (zol_wasm.js, built with MODULARIZE).
  ZolEngine().then(start, (e) => showMessage("The engine could not start: " + e));
})();
