// The zol extension: starts zol-lsp for Pascal documents, so that Format
// Document, Format Selection and format on save write what zolfmt writes.
//
// The server is the zol-lsp this package carries (server/zol-lsp, in the
// linux-x64 build) unless zol.serverPath names another. Of the zol.*
// formatting settings only those the user set are sent, as the server's own
// keys (zol.keywordCase as "keyword-case"); a project's .zolfmt.toml still
// decides for the files below it, which the server sees to.
'use strict';

const fs = require('fs');
const path = require('path');
const vscode = require('vscode');
const { LanguageClient, RevealOutputChannelOn } = require('vscode-languageclient/node');

const kServerPathKey = 'serverPath';

// One activation's state: the output channel, the running client and the
// settings it was started with.
const state = {
  context: undefined,
  output: undefined,
  client: undefined,
  startedWith: {},
};

// The formatting settings this package contributes, as VS Code names them
// (keywordCase), from its own manifest: the list scripts/vscode generated.
function formattingKeys() {
  const properties = state.context.extension.packageJSON.contributes.configuration.properties;
  return Object.keys(properties)
    .map((name) => name.slice('zol.'.length))
    .filter((key) => key !== kServerPathKey);
}

// "keywordCase" -> "keyword-case": the key of .zolfmt.toml and of zol-lsp.
function serverKey(key) {
  return key.replace(/[A-Z]/g, (letter) => '-' + letter.toLowerCase());
}

// The formatting settings the user set anywhere (user, workspace, folder,
// for Pascal or for every language), at their effective value. VS Code
// answers every contributed key at its default otherwise, and a default
// sent would outrank nothing but still read as a choice in the server's log.
function settingsSet() {
  const config = vscode.workspace.getConfiguration('zol', { languageId: 'pascal' });
  const set = {};
  for (const key of formattingKeys()) {
    const seen = config.inspect(key);
    if (!seen) continue;
    const given = [
      seen.globalValue,
      seen.workspaceValue,
      seen.workspaceFolderValue,
      seen.globalLanguageValue,
      seen.workspaceLanguageValue,
      seen.workspaceFolderLanguageValue,
    ].some((value) => value !== undefined);
    if (given) set[serverKey(key)] = config.get(key);
  }
  return set;
}

function isExecutableFile(file) {
  try {
    fs.accessSync(file, fs.constants.X_OK);
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

// The first executable `name` in the folders of PATH, or undefined.
function onPath(name) {
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    if (folder && isExecutableFile(path.join(folder, name))) return path.join(folder, name);
  }
  return undefined;
}

// A packed file can lose its executable bit on the way (an archive tool, a
// copy through another system): give it back to the carried server.
function restoreExecutableBit(file) {
  const mode = fs.statSync(file).mode;
  if ((mode & 0o100) !== 0) return;
  fs.chmodSync(file, mode | 0o555);
  state.output.appendLine(`zol: made ${file} executable again`);
}

// The program to start: {command} when there is one, else {problem}, what
// was tried and what to set, for the one message the user sees.
function serverCommand() {
  const configured = vscode.workspace.getConfiguration('zol').get(kServerPathKey, '').trim();
  const advice =
    'Set zol.serverPath in your user settings to the zol-lsp program: a name on PATH or a full path.';
  if (configured) {
    const found = configured.includes('/') || configured.includes('\\')
      ? (isExecutableFile(configured) ? configured : undefined)
      : onPath(configured);
    if (found) return { command: found };
    return {
      problem: `zol.serverPath is "${configured}", which is not an executable program` +
        (configured.includes('/') ? '.' : ' on PATH.') + ' ' + advice,
    };
  }
  const carried = state.context.asAbsolutePath(path.join('server', 'zol-lsp'));
  if (fs.existsSync(carried)) {
    try {
      restoreExecutableBit(carried);
    } catch (error) {
      return { problem: `The zol-lsp this extension carries (${carried}) cannot be made executable: ${error.message}. ${advice}` };
    }
    return { command: carried };
  }
  const found = onPath('zol-lsp');
  if (found) return { command: found };
  return {
    problem: 'This build of the extension carries no zol-lsp, and there is none on PATH. ' + advice,
  };
}

function showProblem(problem) {
  state.output.appendLine(`zol: ${problem}`);
  vscode.window
    .showErrorMessage(`zol: the language server cannot be started. ${problem}`, 'Open Settings', 'Show Log')
    .then((choice) => {
      if (choice === 'Open Settings')
        vscode.commands.executeCommand('workbench.action.openSettings', 'zol.serverPath');
      if (choice === 'Show Log') state.output.show();
    });
}

async function start() {
  const { command, problem } = serverCommand();
  if (!command) {
    showProblem(problem);
    return;
  }
  state.startedWith = settingsSet();
  state.output.appendLine(`zol: starting ${command}`);
  const client = new LanguageClient(
    'zol',
    'zol',
    { command, args: [] },
    {
      documentSelector: [
        { language: 'pascal', scheme: 'file' },
        { language: 'pascal', scheme: 'untitled' },
      ],
      initializationOptions: { zol: state.startedWith },
      outputChannel: state.output,
      revealOutputChannelOn: RevealOutputChannelOn.Never,
      // A server that stops at start (a loader that refuses the program,
      // say) is said once, below, and not restarted in a loop.
      connectionOptions: { maxRestartCount: 2 },
    },
  );
  state.client = client;
  try {
    await client.start();
  } catch (error) {
    state.client = undefined;
    showProblem(`${command} did not start: ${error && error.message ? error.message : error}` +
      ' (its own words, if any, are in the log).');
  }
}

async function stop() {
  const client = state.client;
  state.client = undefined;
  if (client) {
    try {
      await client.stop();
    } catch (error) {
      state.output.appendLine(`zol: stopping the server: ${error.message}`);
    }
  }
}

async function restart() {
  await stop();
  await start();
}

// A changed formatting setting goes to the running server; a setting taken
// away that the server was started with needs a new start, since the server
// keeps its start settings under the later ones; a new serverPath too.
async function configurationChanged(event) {
  if (!event.affectsConfiguration('zol')) return;
  if (event.affectsConfiguration('zol.serverPath') || !state.client) {
    await restart();
    return;
  }
  const set = settingsSet();
  if (Object.keys(state.startedWith).some((key) => !(key in set))) {
    await restart();
    return;
  }
  await state.client.sendNotification('workspace/didChangeConfiguration', { settings: { zol: set } });
}

async function activate(context) {
  state.context = context;
  state.output = vscode.window.createOutputChannel('zol');
  context.subscriptions.push(
    state.output,
    vscode.commands.registerCommand('zol.restartServer', restart),
    vscode.commands.registerCommand('zol.showLog', () => state.output.show()),
    vscode.workspace.onDidChangeConfiguration(configurationChanged),
  );
  await start();
}

function deactivate() {
  return stop();
}

module.exports = { activate, deactivate };
