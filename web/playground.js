// The zol playground: formats the source pane with the engine built to
// WebAssembly, as zolfmt would with the settings chosen and no settings file.
//
// window.zolPlayground.format(source, settings) is the page's own entry and
// the one the tests and embedding pages call: `source` a string or a
// Uint8Array of raw bytes, `settings` an object with the keys of
// .zolfmt.toml; it returns {output, status, message}, output of the same kind
// as source.
//
// Text and bytes: a source that is valid UTF-8 is shown decoded as UTF-8; any
// other is shown decoded as Latin-1 (one character a byte), so its bytes come
// back unchanged when the text is encoded again. The engine always works on
// the bytes: those of the file opened or the link followed, as they are,
// until the text is edited; then the text, encoded as it is shown, with the
// line ends the source had (a text box shows and gives every line end as LF).
"use strict";

(() => {
  const SHARED_SOURCE_LIMIT = 64 * 1024;
  const KIND = ["flag", "choice", "number", "pair"];
  const LAYOUT = ["both", "classic", "classic", "object-pascal"];

  const utf8 = new TextEncoder();
  const strictUtf8 = new TextDecoder("utf-8", { fatal: true });

  function latin1Decode(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return text;
  }

  function latin1Encode(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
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

    // The text of a setting's value as the binding reads it.
    function valueTexts(value) {
      if (Array.isArray(value)) {
        return [String(value[0] ?? ""), value.length === 2 ? String(value[1]) : null];
      }
      return [String(value), null];
    }

    function formatBytes(bytes, settings) {
      const handle = m._zol_settings_new();
      if (!handle) throw new Error("out of memory");
      try {
        for (const [name, value] of Object.entries(settings || {})) {
          const [text, second] = valueTexts(value);
          withString(name, (n) =>
            withString(text, (t) =>
              second === null
                ? m._zol_settings_set(handle, n, t, 0)
                : withString(second, (s) => m._zol_settings_set(handle, n, t, s))));
        }
        return withBytes(bytes, (at) => take(m._zol_format(handle, at, bytes.length)));
      } finally {
        m._zol_settings_free(handle);
      }
    }

    function diffBytes(name, before, after) {
      return withString(name, (n) =>
        withBytes(before, (b) =>
          withBytes(after, (a) =>
            take(m._zol_diff(n, b, before.length, a, after.length)))));
    }

    return { table, formatBytes, diffBytes };
  }

  // ---- The page -----------------------------------------------------------

  const state = {
    engine: null,
    settings: {},     // the settings the user changed, by name
    name: "",         // the opened file's name
    latin1: false,    // the source is shown as Latin-1
    crlf: false,      // the source's lines end in CR LF
    bytes: new Uint8Array(0),  // the source
    output: new Uint8Array(0),
  };

  const $ = (id) => document.getElementById(id);

  // The text box's text as the source's bytes.
  function takeText() {
    let text = $("source").value;
    if (state.crlf) text = text.replace(/\r?\n/g, "\r\n");
    state.bytes = state.latin1 ? latin1Encode(text) : utf8.encode(text);
  }

  // The engine's result, or the error it threw as zolfmt would report it.
  function formatOrError(bytes, settings) {
    try {
      return state.engine.formatBytes(bytes, settings);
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

  function tomlValue(value) {
    if (Array.isArray(value)) return "[" + value.map((v) => JSON.stringify(v)).join(", ") + "]";
    if (typeof value === "string") return JSON.stringify(value);
    return String(value);
  }

  function showMessage(text) {
    $("message").textContent = text;
    $("message").hidden = !text;
  }

  function render() {
    if (!state.engine) return;
    const settings = effectiveSettings();
    const bytes = state.bytes;
    const started = performance.now();
    const result = formatOrError(bytes, settings);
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
    // The layout is always named, since it decides what the others mean.
    $("toml").value = Object.entries({ style: style(), ...settings })
      .map(([name, value]) => `${name} = ${tomlValue(value)}`)
      .join("\n");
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
    // The line ends of the first line decide those of the edited text.
    const lf = bytes.indexOf(10);
    state.crlf = lf > 0 && bytes[lf - 1] === 13;
    state.name = name || "";
    $("source-name").textContent = state.name + (state.latin1 ? " (shown as Latin-1)" : "");
    $("source").value = shown.text;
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

  function readLink() {
    const params = new URLSearchParams(location.hash.replace(/^#/, ""));
    try {
      if (params.has("settings")) {
        const settings = JSON.parse(new TextDecoder().decode(fromBase64url(params.get("settings"))));
        if (settings && typeof settings === "object" && !Array.isArray(settings)) state.settings = settings;
      }
      if (params.has("source")) setSource(fromBase64url(params.get("source")), params.get("name") || "");
    } catch (e) {
      showMessage("The link could not be read: " + e.message);
    }
  }

  function wire() {
    $("source").addEventListener("input", () => {
      takeText();
      schedule();
    });
    $("open").addEventListener("change", async () => {
      const file = $("open").files[0];
      if (!file) return;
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
        const result = formatOrError(bytes, settings);
        return {
          output: isBytes ? result.bytes : new TextDecoder().decode(result.bytes),
          status: result.status,
          message: result.message,
        };
      },
      settingsTable: () => state.engine.table.map((s) => ({ ...s })),
    };
    wire();
    setSource(utf8.encode(SAMPLE), "");
    readLink();
    buildControls();
    render();
    document.documentElement.dataset.ready = "true";
  }

  // The engine's module factory (zol_wasm.js, built with MODULARIZE).
  ZolEngine().then(start, (e) => showMessage("The engine could not start: " + e));
})();
